/*
 * Signs a returning member in through the phone page and the code page of the running application,
 * with a local server giving the answers. A test starts the application, goes from the landing
 * page to the phone page with openPhonePage(), and then types and clicks as a person would.
 * Results are read from the page's state, the window's toast, the router and the server's request
 * log. Answers arrive later than the click that asks for them, so tests wait for a page or toast
 * before reading further, and a scripted answer is queued before the request it is meant for.
 */
#include "account_app.h"

#include "features/account/sign_in_code_state.h"
#include "features/account/sign_in_phone_state.h"

#include <QJsonObject>

using namespace quorvel;
using namespace quorvel::testing;
using devserver::ScriptedAnswer;

namespace {

// Fixture with lookups by page and item name. The items are searched for on each call, so they
// belong to the page shown at that moment; the page must be open, as the tests use the result
// without a null check.
class SignIn : public AccountApp {
 protected:
  // From the landing page to the phone page.
  SignIn1PhoneState* openPhonePage() {
    // A page that does not appear is recorded and the helper goes on, because a function with a
    // return value cannot use ASSERT. Tests that use the returned state check it for null first.
    EXPECT_TRUE(waitForPage(QStringLiteral("LandingRoute")));

    click(child(page(QStringLiteral("LandingRoute")), QStringLiteral("returningUserButton")));
    EXPECT_TRUE(waitForPage(QStringLiteral("SignIn1PhoneRoute")));
    return state<SignIn1PhoneState>(QStringLiteral("SignIn1PhoneRoute"));
  }
  QQuickItem* phonePageItem(const char* name) {
    return child(page(QStringLiteral("SignIn1PhoneRoute")), QString::fromLatin1(name));
  }
  QQuickItem* codePageItem(const char* name) {
    return child(page(QStringLiteral("SignIn2CodeRoute")), QString::fromLatin1(name));
  }
  // The current toast of the window's snack-bar host, which the page's
  // toasts must go to (the page has no snack-bar view of its own).
  QString toastOf(AccountPageState* pageState) {
    // A wrong host is recorded as a failure but does not stop the test, and the window's toast is
    // returned either way. A null page state skips the comparison.
    if (pageState && pageState->snackBars() != snackBars()) {
      ADD_FAILURE() << "the page's toasts do not go to the window's snack-bar host";
    }
    return toast();
  }
};

TEST_F(SignIn, AReturningMemberSignsInWithPhoneAndCodeAndReachesTheHomeFeed) {
  start();
  SignIn1PhoneState* phone = openPhonePage();
  ASSERT_NE(phone, nullptr);
  EXPECT_EQ(phone->dialCode(), "+1");

  // Three characters keep Next (and Enter) disabled; the fourth enables it.
  type(phonePageItem("phoneField"), QStringLiteral("055"));
  // Both ways to submit are tried with three characters: the button is disabled, and Return must
  // leave the request log empty.
  EXPECT_FALSE(phonePageItem("nextButton")->isEnabled());
  key(Qt::Key_Return);
  EXPECT_EQ(server.requestLog().count("POST", "/api/auth/sms/sign-in/code"), 0);
  // type() adds to what the field holds: "055" and "50100" make "05550100". The request below
  // carries "5550100", without the leading zero.
  type(phonePageItem("phoneField"), QStringLiteral("50100"));
  EXPECT_EQ(phone->phone(), "05550100");
  EXPECT_TRUE(phonePageItem("nextButton")->isEnabled());

  click(phonePageItem("nextButton"));
  ASSERT_TRUE(waitForPage(QStringLiteral("SignIn2CodeRoute")));
  const QJsonObject requested = server.requestLog().matching("POST", "/api/auth/sms/sign-in/code").last().jsonObject();
  EXPECT_EQ(requested.value("country_code").toString(), "+1");
  EXPECT_EQ(requested.value("phone").toString(), "5550100") << "one leading zero is removed";

  // A wrong code: the error toast, the page stays and keeps the six characters.
  auto* code = state<SignIn2CodeState>(QStringLiteral("SignIn2CodeRoute"));
  ASSERT_NE(code, nullptr);
  // No click follows: the sixth character submits the code by itself. The count of 1 further down
  // shows that it was sent once.
  type(codePageItem("codeField"), QStringLiteral("111111"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(code).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(code), tr("2_1_authentication_authentication_verificationCode_errorMessage"));
  // Were the translation missing and tr() gave back its key, the comparison above would still
  // pass; this one would not.
  EXPECT_NE(toastOf(code), "2_1_authentication_authentication_verificationCode_errorMessage") << "translated";
  EXPECT_EQ(shownSnackBarText(), toastOf(code)) << "drawn by the shell's snack-bar host";
  EXPECT_EQ(snackBars()->kindName(), "toast");
  EXPECT_FALSE(code->loading());
  EXPECT_EQ(codePageItem("codeField")->property("text").toString(), "111111");
  EXPECT_TRUE(page(QStringLiteral("SignIn2CodeRoute")));
  EXPECT_EQ(server.requestLog().count("POST", "/api/auth/sms/sign-in"), 1);
  const QJsonObject signIn = server.requestLog().matching("POST", "/api/auth/sms/sign-in").last().jsonObject();
  EXPECT_EQ(signIn.value("phone").toString(), "5550100");
  EXPECT_EQ(signIn.value("sign_in_code").toString(), "111111");
  // A refused code must leave no token in storage; the accepted one below does.
  EXPECT_FALSE(storage->values().contains("token"));

  // The right code, pasted over the old one with a seventh character, signs in at once.
  retype(codePageItem("codeField"), QStringLiteral("1234567"));
  // The home feed is nested, so its name is looked for among all current route names, while the
  // stack itself holds just DashboardRoute. The request log after << is put together only if the
  // wait fails.
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteNames().contains("AllRoute"); }, 10000))
      << routeNames().toStdString() << " " << toastOf(code).toStdString() << " " << [&] {
           QStringList l;
           for (const auto& r : server.requestLog().all()) l << QString::fromUtf8(r.method) + " " + r.path + " " + QString::fromUtf8(r.body) + " auth=" + QString::fromUtf8(r.header("Authorization"));
           return l.join("\n").toStdString();
         }();
  // Seven characters were pasted and six were sent: "1234567" is cut to "123456".
  EXPECT_EQ(server.requestLog().matching("POST", "/api/auth/sms/sign-in").last().jsonObject().value("sign_in_code"),
            "123456");
  EXPECT_TRUE(storage->values().contains("token"));
  EXPECT_EQ(router().stack().size(), 1) << "the whole stack was replaced";
  EXPECT_EQ(router().stack().first()->name(), "DashboardRoute");
}

// Four refusals in a row on one phone page. Each toast is closed before the next request, because
// the waits look for any toast and would be met at once by an old one.
TEST_F(SignIn, APhoneRequestShowsTheAnswersOfTheServer) {
  start();
  SignIn1PhoneState* phone = openPhonePage();
  ASSERT_NE(phone, nullptr);

  // A number the server cannot read.
  type(phonePageItem("phoneField"), QStringLiteral("55x0100"));
  click(phonePageItem("nextButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(phone).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(phone), tr("2_1_authentication_authentication_returningUser_invalidPhoneNumber"));
  EXPECT_FALSE(phone->loading());
  EXPECT_EQ(phone->phone(), "55x0100") << "nothing typed is lost";
  phone->snackBars()->hideCurrent();

  // Any other refusal, a 403 that is not a disabled account among them, shows the network text.
  server.script("POST", "/api/auth/sms/sign-in/code", ScriptedAnswer::errorCode(403, "forbidden"));
  retype(phonePageItem("phoneField"), QStringLiteral("5550100"));
  click(phonePageItem("nextButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(phone).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(phone), tr("3_1_error_network_helptext"));
  phone->snackBars()->hideCurrent();

  // A lost connection (dropped twice: the client re-sends once by itself).
  server.script("POST", "/api/auth/sms/sign-in/code", ScriptedAnswer::drop(), 2);
  // The number from the step before is still in the field, so Next is enough to send it again.
  click(phonePageItem("nextButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(phone).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(phone), tr("3_1_error_network_helptext"));
  EXPECT_FALSE(phone->loading());
  EXPECT_TRUE(page(QStringLiteral("SignIn1PhoneRoute")));
  phone->snackBars()->hideCurrent();

  // A disabled account opens the account-unavailable page and shows no toast.
  retype(phonePageItem("phoneField"), QString::fromLatin1(devserver::kDisabledMemberPhone));
  click(phonePageItem("nextButton"));
  // This answer shows as a change of route and not as a toast, so the route is what the test waits
  // for. The toast is checked after that, when the answer has been handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteName() == "AccountUnavailableRoute"; }, 10000));
  EXPECT_TRUE(toastOf(phone).isEmpty());
}

TEST_F(SignIn, ALostConnectionOnTheCodePageShowsTheNetworkTextAndKeepsTheCode) {
  start();
  openPhonePage();
  type(phonePageItem("phoneField"), QString::fromLatin1(devserver::kReturningMemberPhone));
  click(phonePageItem("nextButton"));
  ASSERT_TRUE(waitForPage(QStringLiteral("SignIn2CodeRoute")));
  auto* code = state<SignIn2CodeState>(QStringLiteral("SignIn2CodeRoute"));
  ASSERT_NE(code, nullptr);

  // Both the first request and the client's own second try must be dropped; with a single drop the
  // second try would get a normal answer and sign the member in.
  server.script("POST", "/api/auth/sms/sign-in", ScriptedAnswer::drop(), 2);
  type(codePageItem("codeField"), QStringLiteral("123456"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(code).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(code), tr("3_1_error_network_helptext"));
  EXPECT_EQ(code->code(), "123456");
  EXPECT_TRUE(codePageItem("nextButton")->isEnabled());

  // The same six characters do not submit again by themselves; Next does
  // (once the toast, which the window shows over the page's bottom, is gone).
  settle();
  snackBars()->hideCurrent();
  // The 2 requests are the submit and the client's own second try. A third would mean that the
  // unchanged code had submitted itself again.
  EXPECT_EQ(server.requestLog().count("POST", "/api/auth/sms/sign-in"), 2);
  // Both scripted drops are used up, so this request gets the server's normal answer.
  click(codePageItem("nextButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteNames().contains("AllRoute"); }, 10000));
}

TEST_F(SignIn, BackFromTheCodePageKeepsThePhoneEntry) {
  start();
  SignIn1PhoneState* phone = openPhonePage();
  type(phonePageItem("phoneField"), QString::fromLatin1(devserver::kReturningMemberPhone));
  click(phonePageItem("nextButton"));
  ASSERT_TRUE(waitForPage(QStringLiteral("SignIn2CodeRoute")));
  click(codePageItem("backButton"));
  ASSERT_TRUE(waitForPage(QStringLiteral("SignIn1PhoneRoute")));
  ASSERT_NE(phone, nullptr);
  // Reads the text from the field as shown and not from the page's state, so an entry kept in the
  // state but missing on screen would fail.
  EXPECT_EQ(phonePageItem("phoneField")->property("text").toString(),
            QString::fromLatin1(devserver::kReturningMemberPhone));
}

}  // namespace
