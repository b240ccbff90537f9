// The routes the backend serves when it runs for the client: one account
// store behind sign-in, registration and everything members send afterwards.

#include "devserver/dev_server.h"
#include "devserver/shell_routes.h"
#include "integration/devserver/http_probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::devserver::DevServer;
using quorvel::devserver::test::HttpProbe;
using quorvel::devserver::test::ProbeResult;

namespace {

class RunRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quorvel::devserver::installRunRoutes(server);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    probe = std::make_unique<HttpProbe>(server.baseUrl());
  }

  ProbeResult post(const QString& path, const QJsonObject& body, const QString& token = {}) {
    QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
    if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toUtf8()});
    return probe->send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
  }
  ProbeResult user(const QString& token) {
    return probe->send("GET", QStringLiteral("/api/auth/user"), {}, {{"Authorization", "Bearer " + token.toUtf8()}});
  }
  static QString tokenOf(const ProbeResult& answer) {
    return answer.json().value("data").toObject().value("access_token").toString();
  }

  DevServer server;
  std::unique_ptr<HttpProbe> probe;
};

TEST_F(RunRoutesTest, ANewNumberRegistersWithoutANameSoRegistrationContinues) {
  const ProbeResult registered = post(QStringLiteral("/api/auth/sms/register"),
                                      {{"country_code", "+1"}, {"phone", "5551234"}, {"sms_code", "123456"},
                                       {"channel_code", "ABCD2345"}});
  ASSERT_EQ(registered.status, 200) << registered.body.toStdString();
  const QString token = tokenOf(registered);
  ASSERT_FALSE(token.isEmpty());
  const ProbeResult me = user(token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.json().value("data").toObject().value("first_name").toString(), QString());
}

TEST_F(RunRoutesTest, TheSeedMembersSignInAndTheirTokensAreAcceptedEverywhere) {
  const ProbeResult signedIn = post(QStringLiteral("/api/auth/sms/sign-in"),
                                    {{"country_code", "+1"}, {"phone", "5550100"}, {"sign_in_code", "123456"}});
  ASSERT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
  const QString token = tokenOf(signedIn);
  EXPECT_EQ(user(token).json().value("data").toObject().value("first_name").toString(), QStringLiteral("Grace"));

  const QJsonObject view{{"id", "p1"}, {"type", "post"}, {"viewed_at", "2025-03-01 10:00:00"}, {"meta", QJsonObject{}}};
  EXPECT_EQ(post(QStringLiteral("/api/views"), {{"data", QJsonArray{view}}}, token).status, 200);
  EXPECT_EQ(post(QStringLiteral("/api/views"), {{"data", QJsonArray{view}}}, QStringLiteral("token-1")).status, 401)
      << "no other sign-in flow hands out tokens here";
  EXPECT_EQ(post(QStringLiteral("/api/views"), {{"data", QJsonArray{view}}}).status, 401);

  const ProbeResult disabled = post(QStringLiteral("/api/auth/sms/sign-in/code"),
                                    {{"country_code", "+1"}, {"phone", "5550199"}});
  EXPECT_EQ(disabled.status, 403);
  EXPECT_EQ(disabled.json().value("error_code").toString(), QStringLiteral("account_disabled"));
}

// `make run` starts the backend anew each time; with the same accounts file
// the member registered in the last run is still known, token and all.
TEST_F(RunRoutesTest, AnAccountsFileCarriesAccountsAndTokensToTheNextServer) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("accounts.json"));
  ASSERT_TRUE(server.keepAccountsIn(file));
  const QString token = tokenOf(post(QStringLiteral("/api/auth/sms/register"),
                                     {{"country_code", "+44"}, {"phone", "7700900"}, {"sms_code", "123456"},
                                      {"channel_code", "ABCD2345"}}));
  ASSERT_FALSE(token.isEmpty());
  ASSERT_EQ(post(QStringLiteral("/api/profiles"),
                 {{"first_name", "Ada"}, {"last_name", "Lovelace"}, {"bio", ""}, {"location_id", 101}}, token)
                .status,
            200);

  DevServer next;
  quorvel::devserver::installRunRoutes(next);
  ASSERT_TRUE(next.keepAccountsIn(file));
  ASSERT_TRUE(next.start());
  HttpProbe nextProbe(next.baseUrl());
  const ProbeResult known =
      nextProbe.send("GET", QStringLiteral("/api/auth/user"), {}, {{"Authorization", "Bearer " + token.toUtf8()}});
  ASSERT_EQ(known.status, 200) << known.body.toStdString();
  EXPECT_EQ(known.json().value("data").toObject().value("first_name"), "Ada");
  // New tokens do not repeat the old ones.
  const QString again = tokenOf(nextProbe.send(
      "POST", QStringLiteral("/api/auth/sms/sign-in"),
      QJsonDocument(QJsonObject{{"country_code", "+44"}, {"phone", "7700900"}, {"sign_in_code", "123456"}})
          .toJson(QJsonDocument::Compact),
      {{"Content-Type", "application/json"}}));
  EXPECT_FALSE(again.isEmpty());
  EXPECT_NE(again, token);

  // A file that is not the server's is refused and left alone.
  const QString foreign = folder.filePath(QStringLiteral("foreign.json"));
  QFile out(foreign);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("not json");
  out.close();
  DevServer refused;
  quorvel::devserver::installRunRoutes(refused);
  EXPECT_FALSE(refused.keepAccountsIn(foreign));
  QFile kept(foreign);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "not json");
}

}  // namespace
