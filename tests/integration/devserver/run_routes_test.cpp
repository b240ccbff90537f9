// The routes the backend serves when it runs for the client: one account
// store behind sign-in, registration and everything members send afterwards.

#include "devserver/dev_server.h"
#include "devserver/shell_routes.h"
#include "integration/devserver/http_probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

}  // namespace
