// The authentication service against the local backend: SMS codes, sign-in,
// registration, recovery codes and the failures its callers interpret.

#include "api_fixture.h"

#include "data/api/api_client.h"
#include "data/services/auth_service.h"
#include "env/app_state_providers.h"

#include <QJsonArray>

namespace quorvel::testing {
namespace {

using devserver::HttpResponse;
using devserver::ScriptedAnswer;

using AuthRequests = ApiFixture;

// Each test gets a fresh server from the fixture, so the token numbers start again at token-1.
TEST_F(AuthRequests, SignInStoresTheTokenAndRaisesTheSignInFlag) {
  auto& c = make();
  // The subscription is held until the end of the test, so the flag raised during sign-in is still
  // there for the last check, whether or not the provider keeps its state without a listener.
  auto keep = c.listen(trackSignInProvider, [](auto, auto&) {});
  wait(c.read(authServiceProvider)->requestSignInCode(QStringLiteral("+44"), QStringLiteral("0771")));
  EXPECT_EQ(server.requestLog().last().jsonObject(),
            (QJsonObject{{QStringLiteral("country_code"), QStringLiteral("+44")},
                         {QStringLiteral("phone"), QStringLiteral("0771")}}))
      << "sign-in sends the phone unchanged";

  const core::HttpReply reply = wait(c.read(authServiceProvider)->signIn(QStringLiteral("+44"), QStringLiteral("0771"),
                                                                        QStringLiteral("123456")));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(server.requestLog().last().jsonObject(),
            (QJsonObject{{QStringLiteral("country_code"), QStringLiteral("+44")},
                         {QStringLiteral("phone"), QStringLiteral("0771")},
                         {QStringLiteral("sign_in_code"), QStringLiteral("123456")}}));
  EXPECT_EQ(currentToken(c.read(tokenProvider)), QStringLiteral("token-1"));
  // Reads the backing store directly: a token held only in the provider's state would pass the
  // check above but fail here.
  EXPECT_EQ(storage->values().value(QStringLiteral("token")), QStringLiteral("token-1"));
  EXPECT_TRUE(c.read(trackSignInProvider));
}

// All cases share one container and one server, so the stored token and the token count carry over
// from case to case.
TEST_F(AuthRequests, RegistrationBodiesAndTheUkTrunkRule) {
  auto& c = make();
  struct Case {
    const char* name;
    // An empty optional means the key is missing from the expected body, not present with a null
    // or empty value.
    std::optional<QString> channelCode;
    QString dialCode;
    std::optional<QString> inviteCode;
    QString phone;
    // The whole body is compared, so an extra key fails the case just as a missing one does. The
    // order of keys does not matter.
    QJsonObject expected;
  };
  const QString code = QStringLiteral("123456");
  // The zero is dropped for +44 only, and only once: 0555 with +1 stays 0555, 0771 becomes 771,
  // and 00771 becomes 0771. Sign-in, by contrast, sends 0771 with +44 as it is.
  const Case cases[] = {
      {"no codes: three keys only", std::nullopt, QStringLiteral("+1"), std::nullopt, QStringLiteral("0555"),
       {{QStringLiteral("country_code"), QStringLiteral("+1")},
        {QStringLiteral("phone"), QStringLiteral("0555")},
        {QStringLiteral("sms_code"), code}}},
      {"+44 loses one leading zero", std::nullopt, QStringLiteral("+44"), std::nullopt, QStringLiteral("0771"),
       {{QStringLiteral("country_code"), QStringLiteral("+44")},
        {QStringLiteral("phone"), QStringLiteral("771")},
        {QStringLiteral("sms_code"), code}}},
      {"invitation and channel code", QStringLiteral("CH-1"), QStringLiteral("+44"), QStringLiteral("INV-9"),
       QStringLiteral("00771"),
       {{QStringLiteral("country_code"), QStringLiteral("+44")},
        {QStringLiteral("phone"), QStringLiteral("0771")},
        {QStringLiteral("sms_code"), code},
        {QStringLiteral("invite_code"), QStringLiteral("INV-9")},
        {QStringLiteral("channel_code"), QStringLiteral("CH-1")}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    wait(c.read(authServiceProvider)->requestRegisterCode(test.dialCode, test.phone));
    EXPECT_EQ(server.requestLog().last().path, QStringLiteral("/api/auth/sms/register/code"));
    // The code request must send the same shortened phone as the registration that follows it, so
    // both are checked against one expected value.
    EXPECT_EQ(server.requestLog().last().jsonObject().value(QStringLiteral("phone")),
              test.expected.value(QStringLiteral("phone")));
    // The two optional codes sit between plain strings that convert to them, so arguments in the
    // wrong order would still compile; the body check below catches that.
    wait(c.read(authServiceProvider)->registerUser(test.channelCode, test.dialCode, test.inviteCode, test.phone, code));
    EXPECT_EQ(server.requestLog().last().jsonObject(), test.expected);
    EXPECT_FALSE(c.read(trackSignInProvider)) << "registration does not raise the sign-in flag";
  }
  // Three registrations ran, each replacing the stored token, which leaves token-3. The code
  // requests in between use up no number.
  EXPECT_EQ(storage->values().value(QStringLiteral("token")), QStringLiteral("token-3"));

  // An answer without a body stores nothing.
  wait(c.notifier(tokenProvider).removeToken());
  // The token left by the loop had to be removed first, or the check below would find it whatever
  // this registration did.
  server.script("POST", QStringLiteral("/api/auth/sms/register"), ScriptedAnswer::status(204));
  wait(c.read(authServiceProvider)->registerUser(std::nullopt, QStringLiteral("+1"), std::nullopt,
                                                 QStringLiteral("5550100"), code));
  EXPECT_FALSE(storage->values().contains(QStringLiteral("token")));
}

// The failures run one after another on the same container, so the checks at the end cover all of
// them. Each scripted answer has to be used by its own sign-in before the next is set up.
TEST_F(AuthRequests, FailuresReachTheCallerAndStoreNothing) {
  auto& c = make();
  auto keep = c.listen(trackSignInProvider, [](auto, auto&) {});
  // Hides the fixture's helper of the same name. It returns the task without waiting, so that the
  // caller can hand it to failure() or wait().
  auto signIn = [&](const char* code) {
    return c.read(authServiceProvider)->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QString::fromLatin1(code));
  };

  // No answer is scripted here; the server's own route rejects the wrong code.
  const core::RequestError invalid = failure(signIn("000000"));
  EXPECT_EQ(invalid.status(), 422);
  EXPECT_TRUE(invalid.data().toObject().value(QStringLiteral("errors")).toObject().contains(QStringLiteral("sign_in_code")));

  server.script("POST", QStringLiteral("/api/auth/sms/sign-in"), ScriptedAnswer::errorCode(403, QStringLiteral("account_disabled")));
  const core::RequestError disabled = failure(signIn("123456"));
  // Status and body must both match. The three checks after this change one part each: the status,
  // the error code, then a bare string in place of the object.
  EXPECT_TRUE(AuthService::isAccountDisabled(disabled.status(), disabled.data()));
  EXPECT_FALSE(AuthService::isAccountDisabled(401, disabled.data()));
  EXPECT_FALSE(AuthService::isAccountDisabled(403, QJsonObject{{QStringLiteral("error_code"), QStringLiteral("other")}}));
  EXPECT_FALSE(AuthService::isAccountDisabled(403, QJsonValue(QStringLiteral("account_disabled"))));

  // Accepted, but without a textual token: a clear error, nothing stored.
  server.script("POST", QStringLiteral("/api/auth/sms/sign-in"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("access_token"), 42}}}}));
  // failure() catches request errors only, and this reply arrives with status 200 but fails while
  // being read, so the exception is caught by hand.
  try {
    wait(signIn("123456"));
    ADD_FAILURE() << "a sign-in without a token must fail";
  } catch (const core::JsonError& error) {
    EXPECT_STREQ(error.what(), "data.access_token: expected a text");
  }

  server.script("POST", QStringLiteral("/api/auth/sms/sign-in"), ScriptedAnswer::drop(), 2);
  const core::RequestError dropped = failure(signIn("123456"));
  // A dropped connection has no status to examine; callers tell it apart by this check.
  EXPECT_TRUE(dropped.isNoAnswer());

  // Store, provider and flag are checked separately, since a failed sign-in could leave a trace in
  // just one of them.
  EXPECT_FALSE(storage->values().contains(QStringLiteral("token")));
  EXPECT_EQ(currentToken(c.read(tokenProvider)), std::nullopt);
  EXPECT_FALSE(c.read(trackSignInProvider));
}

TEST_F(AuthRequests, RecoveryCodesForAProfile) {
  auto& c = make();
  signIn(c);
  const RecoveryCodeModel read = wait(c.read(authServiceProvider)->getRecoveryCode(QStringLiteral("profile-1")));
  EXPECT_EQ(read, (RecoveryCodeModel{.code = QStringLiteral("RC-profile-1"), .expiresAt = QStringLiteral("2030-01-01T00:00:00Z")}));
  // The NEW- prefix, unlike RC- above, shows that the code comes from the create route and not
  // from a second read.
  const RecoveryCodeModel created = wait(c.read(authServiceProvider)->createRecoveryCode(QStringLiteral("profile-1")));
  EXPECT_EQ(created.code(), QStringLiteral("NEW-profile-1"));
  EXPECT_EQ(server.requestLog().last().method, "POST");
  EXPECT_TRUE(server.requestLog().last().body.isEmpty());

  // The script is keyed by the route pattern, not by the path with profile-1 in it. An array under
  // data is not the object the model is read from, so parsing fails.
  server.script("GET", QStringLiteral("/api/recovery-codes/<id>"),
                ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("data"), QJsonArray{}}}));
  EXPECT_THROW(wait(c.read(authServiceProvider)->getRecoveryCode(QStringLiteral("profile-1"))), core::JsonError);
}

}  // namespace
}  // namespace quorvel::testing
