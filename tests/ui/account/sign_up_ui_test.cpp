/*
 * Takes a new person through sign-up in the running application, against a local server: channel
 * code or invitation, phone number, SMS code, welcome page, four registration steps and the home
 * feed. The fixture's helpers cover stretches of that path and end by waiting for the page where
 * the next stretch begins, so they must be called in path order. Tests then check the page's
 * state, the server's request log, the stored configuration values and the draft kept in the
 * database. A state pointer belongs to one opening of a page and is fetched again after going back
 * and forth.
 */
#include "account_app.h"

#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "features/account/register1_channel_code_state.h"
#include "features/account/register2_phone_state.h"
#include "features/account/register_step1_state.h"
#include "features/account/register3_code_state.h"
#include "features/account/register_step2_state.h"
#include "features/account/register_step3_state.h"
#include "features/account/register_step4_state.h"
#include "features/account/registration_age.h"
#include "features/account/sign_up_config.h"
#include "core/async/unawaited.h"
#include "env/app_state_providers.h"
#include "env/navigation/app_routes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMutex>

using namespace quorvel;
using namespace quorvel::testing;
using devserver::ScriptedAnswer;

namespace {

// Runs the event loop until the task has finished and returns its result, so plain test code and
// wait conditions can read values that arrive asynchronously. The task is taken by rvalue because
// it is moved into the wait.
template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

// Fixture with the shared stretches of the sign-up path. Its void helpers use ASSERT, which leaves
// the helper but not the test, so after a failure the test goes on and may report further failures
// that follow from the first.
class SignUp : public AccountApp {
 protected:
  QQuickItem* item(const char* route, const char* name) {
    return child(page(QString::fromLatin1(route)), QString::fromLatin1(name));
  }
  // The current toast of the window's snack-bar host, which the page's
  // toasts must go to (the page has no snack-bar view of its own).
  QString toastOf(AccountPageState* pageState) {
    // A null page state skips this check. A wrong host is recorded as a failure, and the window's
    // toast is still returned.
    if (pageState && pageState->snackBars() != snackBars()) {
      ADD_FAILURE() << "the page's toasts do not go to the window's snack-bar host";
    }
    return toast();
  }
  // Gives nullopt when nothing is stored under the key, which is how a test tells a deleted value
  // from an empty one.
  std::optional<QString> configValue(const QString& key) { return await(readConfigValue(*host->container(), key)); }

  // Landing, the channel-code menu entry and a whole code pasted in lower case.
  void signUpByChannelCode() {
    ASSERT_TRUE(waitForPage("LandingRoute"));
    click(item("LandingRoute", "newAccountButton"));
    auto* menuEntry = findShown(window()->contentItem(), QStringLiteral("channelCodeMenuItem"));

    click(menuEntry);
    ASSERT_TRUE(waitForPage("Register1ChannelCodeRoute"));
    // The method and the pending mark are both set on the way to the channel-code page, before any
    // code is entered. The mark is deleted again after the registration.
    EXPECT_EQ(host->container()->read(signUpMethodProvider), "channel code");
    EXPECT_EQ(configValue(kPendingChannelCodeSignUp), "1");

    // The whole code goes into the first field, with its prefix, dashes and small letters. It is
    // spread over the groups and sent without a click on Next; the request must hold the plain
    // valid code.
    paste(item("Register1ChannelCodeRoute", "groupOneField"), QStringLiteral("c-abcd-2345"));
    ASSERT_TRUE(waitForPage("Register2PhoneRoute"));
    EXPECT_EQ(server.requestLog().matching("POST", "/api/channel-codes/validate").last().jsonObject().value("code"),
              QString::fromLatin1(devserver::kValidChannelCode));

    // The leading zero is typed on purpose: the first test below expects "5550142" in the request.
    type(item("Register2PhoneRoute", "phoneField"), QStringLiteral("05550142"));
    click(item("Register2PhoneRoute", "nextButton"));
    ASSERT_TRUE(waitForPage("Register3CodeRoute"));
  }

  // Opens the phone page from the landing page in one navigation, which
  // builds the sign-up stack around it (as the scanned invitation does), then
  // registers with a phone number and the SMS code.
  void registerFromAPhonePageOpenedWithItsStack(const Register2PhoneRouteArgs& args) {
    ASSERT_TRUE(waitForPage("LandingRoute"));
    // The case under test needs a start without RegisterRoute, so that the single push has to
    // build it. The slash in the names checked after the push shows the phone page nested inside
    // the sign-up stack.
    ASSERT_EQ(routeNames(), "LandingRoute") << "no sign-up stack yet";
    core::unawaited(router().push(Register2PhoneRoute(args)), QStringLiteral("Test: "));
    ASSERT_TRUE(waitForPage("Register2PhoneRoute"));
    ASSERT_EQ(routeNames(), "RegisterRoute/Register2PhoneRoute");
    type(item("Register2PhoneRoute", "phoneField"), QStringLiteral("5550177"));
    click(item("Register2PhoneRoute", "nextButton"));
    ASSERT_TRUE(waitForPage("Register3CodeRoute"));
    // The last character of the code submits it, so there is no click before the welcome page.
    type(item("Register3CodeRoute", "codeField"), QString::fromLatin1(devserver::kAccountSmsCode));
    ASSERT_TRUE(waitForPage("Register4WelcomeRoute")) << routeNames().toStdString();
  }

  // Through the welcome page and steps 1 and 2 (Ada Lovelace) to step 3.
  void goToStep3() {
    // Must be called on the SMS-code page, since registerAndGiveConsent() begins by typing the
    // code there.
    registerAndGiveConsent();
    type(item("RegisterStep2Route", "firstNameField"), QStringLiteral("Ada"));
    type(item("RegisterStep2Route", "lastNameField"), QStringLiteral("Lovelace"));
    click(item("RegisterStep2Route", "forwardButton"));
    ASSERT_TRUE(waitForPage("RegisterStep3Route"));
  }

  // Chooses an entry of one of the date picker's lists, as a person does.
  void chooseInPicker(QQuickItem* list, int index) {
    ASSERT_NE(list, nullptr);
    // Indexes count from 0, so choosing entry 30 needs a list of at least 31 entries.
    ASSERT_LT(index, list->property("count").toInt());
    // Setting currentIndex from code does not send the activated signal that a person's choice
    // sends, so the signal is invoked by name afterwards. The index is set first, so a handler
    // that reads currentIndex finds the new choice.
    list->setProperty("currentIndex", index);
    QMetaObject::invokeMethod(list, "activated", Q_ARG(int, index));
    settle();
  }

  // From the SMS-code page to registration step 2.
  void registerAndGiveConsent() {
    // Needs an empty code field, as type() adds to the text already there. The code submits itself
    // once it is complete.
    type(item("Register3CodeRoute", "codeField"), QString::fromLatin1(devserver::kAccountSmsCode));
    ASSERT_TRUE(waitForPage("Register4WelcomeRoute"));
    click(item("Register4WelcomeRoute", "startButton"));
    ASSERT_TRUE(waitForPage("RegisterStep1Route"));
    click(item("RegisterStep1Route", "consentButton"));
    ASSERT_TRUE(waitForPage("RegisterStep2Route"));
  }
};

TEST_F(SignUp, ANewPersonSignsUpByChannelCodeThroughEveryStepToTheHomeFeed) {
  start();
  signUpByChannelCode();
  // The number was typed as "05550142" in signUpByChannelCode(); the request carries it without
  // the leading zero.
  const QJsonObject codeRequest =
      server.requestLog().matching("POST", "/api/auth/sms/register/code").last().jsonObject();
  EXPECT_EQ(codeRequest.value("phone"), "5550142");

  // A wrong SMS code: the incorrect-code toast; the page and the code stay.
  auto* code = state<Register3CodeState>("Register3CodeRoute");
  ASSERT_NE(code, nullptr);
  type(item("Register3CodeRoute", "codeField"), QStringLiteral("999999"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(code).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(code), tr("11_8_incorrect_verification_code_invite_verificationCode_errorMessage"));
  EXPECT_EQ(code->code(), "999999");
  EXPECT_TRUE(code->canSubmit());
  // The window's toast outlives the page; it is closed before going on.
  snackBars()->hideCurrent();
  retype(item("Register3CodeRoute", "codeField"), QString());
  // The field was emptied just before, because the helper types the right code and would otherwise
  // add it to "999999".
  registerAndGiveConsent();
  const QJsonObject registration = server.requestLog().matching("POST", "/api/auth/sms/register").last().jsonObject();
  EXPECT_EQ(registration.value("channel_code"), QString::fromLatin1(devserver::kValidChannelCode));
  EXPECT_FALSE(registration.contains("invite_code"));
  EXPECT_EQ(configValue(kPendingChannelCodeSignUp), std::nullopt) << "deleted after the registration";
  // Polled, because this mark may be stored a little after the page is shown.
  EXPECT_TRUE(QTest::qWaitFor([&] { return configValue(kWelcomeAnalyticsFired) == QStringLiteral("true"); }, 5000));

  // Step 2: names of spaces keep Next disabled.
  type(item("RegisterStep2Route", "firstNameField"), QStringLiteral("  "));
  type(item("RegisterStep2Route", "lastNameField"), QStringLiteral(" "));
  EXPECT_FALSE(item("RegisterStep2Route", "forwardButton")->isEnabled());
  // retype() replaces the spaces; type() would leave them in front of the names that the profile
  // request is checked for below.
  retype(item("RegisterStep2Route", "firstNameField"), QStringLiteral("Ada"));
  retype(item("RegisterStep2Route", "lastNameField"), QStringLiteral("Lovelace"));
  click(item("RegisterStep2Route", "forwardButton"));
  ASSERT_TRUE(waitForPage("RegisterStep3Route"));

  // Step 3: under 13 gets the access-denied dialog; Go back keeps the page.
  auto* step3 = state<RegisterStep3State>("RegisterStep3Route");
  ASSERT_NE(step3, nullptr);
  const QDate today = QDate::currentDate();
  // One day short of 13 years: on 15 June 2024 this gives 16 June 2011, a person who turns 13
  // tomorrow.
  const QDate tooYoung = today.addYears(-13).addDays(1);
  step3->pickDate(tooYoung.year(), tooYoung.month(), tooYoung.day());
  click(item("RegisterStep3Route", "forwardButton"));
  EXPECT_EQ(step3->dialogKind(), "accessDenied");
  EXPECT_EQ(step3->dialog().value("text").toString(), tr("12_5_too_young_register_dateOfBirthDenied_helpText"));
  // Shown by the window's dialog host, as the application's other dialogs are.
  ASSERT_EQ(dialogs()->openCount(), 1);
  EXPECT_EQ(step3->openDialog(), dialogs()->top());
  ASSERT_NE(dialogButton("infoDialogText"), nullptr);
  EXPECT_EQ(dialogButton("infoDialogText")->property("text").toString(),
            tr("12_5_too_young_register_dateOfBirthDenied_helpText"));
  EXPECT_EQ(dialogButton("infoDialogSecondary")->property("visible"), true);
  // The secondary button goes back to the page. The primary button of the same kind of dialog
  // quits, as the consent test below shows.
  click(dialogButton("infoDialogSecondary"));
  EXPECT_EQ(step3->dialogKind(), "");
  EXPECT_EQ(dialogs()->openCount(), 0);
  EXPECT_TRUE(page("RegisterStep3Route"));

  // The lowest age let through: on 15 June 2024 this is 15 June 2011, a person who turns 13 today.
  // The dialog now asks to confirm the age and does not refuse it.
  const QDate thirteen = today.addYears(-13);
  step3->pickDate(thirteen.year(), thirteen.month(), thirteen.day());
  click(item("RegisterStep3Route", "forwardButton"));
  ASSERT_EQ(step3->dialogKind(), "ageConfirm");
  EXPECT_EQ(step3->dialog().value("title").toString(),
            localization().tr("12_4_date_of_birth_register_checkAge_pageTitle", {{"x", "13"}}));
  ASSERT_NE(dialogButton("confirmDialogTitle"), nullptr);
  EXPECT_EQ(dialogButton("confirmDialogTitle")->property("text").toString(),
            localization().tr("12_4_date_of_birth_register_checkAge_pageTitle", {{"x", "13"}}));
  click(dialogButton("confirmDialogConfirm"));
  ASSERT_TRUE(waitForPage("RegisterStep4Route"));

  // Step 4: a search, one suggestion chosen, Finished.
  auto* step4 = state<RegisterStep4State>("RegisterStep4Route");
  ASSERT_NE(step4, nullptr);
  type(item("RegisterStep4Route", "locationField"), QStringLiteral("Lon"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return step4->suggestions().size() == 2; }, 5000));
  // Three letters were typed but one request was sent, so the search waits for the typing to stop
  // and does not run for each letter.
  EXPECT_EQ(server.requestLog().count("GET", "/api/locations"), 1) << "one search for the last text";
  EXPECT_EQ(server.requestLog().matching("GET", "/api/locations").last().queryItem("query"), "Lon");
  // The click goes to where the row is drawn, so the new list must be laid out first.
  settle();
  click(item("RegisterStep4Route", "suggestion:0"));  // chosen with the pointer, where it is drawn
  EXPECT_TRUE(step4->hasLocation());
  EXPECT_EQ(step4->searchText(), "London, England, United Kingdom");
  click(item("RegisterStep4Route", "forwardButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteNames().contains("AllRoute"); }, 10000))
      << routeNames().toStdString();

  const QJsonObject profile = server.requestLog().matching("POST", "/api/profiles").last().jsonObject();
  EXPECT_EQ(profile.value("first_name"), "Ada");
  EXPECT_EQ(profile.value("last_name"), "Lovelace");
  EXPECT_EQ(profile.value("bio"), "");
  // 101 is the id of the suggestion chosen above, sent as a number.
  EXPECT_EQ(profile.value("location_id").toInt(), 101);
  EXPECT_EQ(profile.value("location_notify"), false);
  const auto dao = host->container()->read(supportDaoProvider);
  // The draft is deleted after the home feed shows, so the table is polled until it is empty.
  EXPECT_TRUE(QTest::qWaitFor([&] { return await(dao->get<NewUsersTableData>()).isEmpty(); }, 5000))
      << "the draft is deleted once the home feed shows";
}

TEST_F(SignUp, ARefusedChannelCodeKeepsTheFieldsAndAFailedPhoneRequestKeepsTheNumber) {
  start();
  ASSERT_TRUE(waitForPage("LandingRoute"));
  click(item("LandingRoute", "newAccountButton"));
  click(waitForItem("channelCodeMenuItem"));
  ASSERT_TRUE(waitForPage("Register1ChannelCodeRoute"));
  auto* channel = state<Register1ChannelCodeState>("Register1ChannelCodeRoute");
  ASSERT_NE(channel, nullptr);

  // Four letters move on to the second group; I, O, 0 and 1 never get in.
  type(item("Register1ChannelCodeRoute", "groupOneField"), QStringLiteral("wxIO01yz"));
  // From "wxIO01yz" the four barred characters drop out and the rest is put in capitals, which
  // leaves exactly one full group.
  EXPECT_EQ(channel->groupOne(), "WXYZ");
  type(item("Register1ChannelCodeRoute", "groupTwoField"), QStringLiteral("22"));
  EXPECT_EQ(channel->groupTwo(), "22");
  // Six of the eight characters are there. The next two complete the second group and send the
  // code without a click, and the server refuses it.
  EXPECT_FALSE(channel->canSubmit());
  type(item("Register1ChannelCodeRoute", "groupTwoField"), QStringLiteral("33"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(channel).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(channel), tr("19_1_signUp_ChannelCode_errorMessage"));
  EXPECT_EQ(channel->groupOne(), "WXYZ");
  EXPECT_EQ(channel->groupTwo(), "2233");
  EXPECT_TRUE(page("Register1ChannelCodeRoute"));
  channel->snackBars()->hideCurrent();

  // A lost connection shows the same text.
  server.script("POST", "/api/channel-codes/validate", ScriptedAnswer::drop(), 2);
    // The fields are full and unchanged, so nothing submits by itself and the code is sent again
    // with Next.
    click(item("Register1ChannelCodeRoute", "nextButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(channel).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(channel), tr("19_1_signUp_ChannelCode_errorMessage"));
  EXPECT_FALSE(channel->busy());
  channel->snackBars()->hideCurrent();

  // The right code leads on; a lost connection on the phone page keeps the number.
  retype(item("Register1ChannelCodeRoute", "groupOneField"), QString());
  // The same code as in signUpByChannelCode(), here in capitals: both spellings must lead on to
  // the phone page.
  paste(item("Register1ChannelCodeRoute", "groupOneField"), QStringLiteral("C-ABCD-2345"));
  ASSERT_TRUE(waitForPage("Register2PhoneRoute"));
  auto* phone = state<Register2PhoneState>("Register2PhoneRoute");
  // Two drops, one for the request and one for the client's own second try, so that the page sees
  // the connection fail.
  server.script("POST", "/api/auth/sms/register/code", ScriptedAnswer::drop(), 2);
  type(item("Register2PhoneRoute", "phoneField"), QStringLiteral("5550143"));
  click(item("Register2PhoneRoute", "nextButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !toastOf(phone).isEmpty(); }, 10000));
  EXPECT_EQ(toastOf(phone), tr("3_1_error_network_helptext"));
  EXPECT_EQ(phone->phone(), "5550143");
  EXPECT_FALSE(phone->busy());
}

// What a restart half way brings back: the route stack built anew from the
// start (the guard sends a member without a name to the welcome page) and
// pages with no state of their own, filled from the stored draft. (One test
// process hosts one application; the draft's survival of closing and
// reopening the database is tested with the draft store.)
TEST_F(SignUp, LeavingRegistrationHalfWayStartsAgainAtTheWelcomePageAndTheDraftRefills) {
  // The first half fills the draft through steps 2 and 3. The second half throws all pages away
  // and checks that new ones show the same names and date.
  start();
  signUpByChannelCode();
  registerAndGiveConsent();
  type(item("RegisterStep2Route", "firstNameField"), QStringLiteral("Grace"));
  type(item("RegisterStep2Route", "lastNameField"), QStringLiteral("Hopper"));
  click(item("RegisterStep2Route", "forwardButton"));
  ASSERT_TRUE(waitForPage("RegisterStep3Route"));
  // The date is set through the page's state, which skips the picker; the picker has a test of its
  // own.
  state<RegisterStep3State>("RegisterStep3Route")->pickDate(1990, 2, 28);
  click(item("RegisterStep3Route", "forwardButton"));
  click(dialogButton("confirmDialogConfirm"));
  ASSERT_TRUE(waitForPage("RegisterStep4Route"));

  // Every page goes; the stack starts again from its first route.
  QList<core::RouteValue> first;
  first.append(core::RouteValue{.name = QStringLiteral("LandingRoute")});
  // The list asks for the landing page, yet the welcome page is expected: the guard sends the
  // signed-in member there.
  QCoro::waitFor(router().replaceAll(std::move(first)));
  ASSERT_TRUE(waitForPage("Register4WelcomeRoute")) << routeNames().toStdString();
  click(item("Register4WelcomeRoute", "startButton"));
  ASSERT_TRUE(waitForPage("RegisterStep1Route"));
  click(item("RegisterStep1Route", "consentButton"));
  ASSERT_TRUE(waitForPage("RegisterStep2Route"));
  auto* step2 = state<RegisterStep2State>("RegisterStep2Route");
  // The draft is read after the page opens, so the name is waited for. Once it is there the last
  // name is checked without another wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return step2->firstName() == "Grace"; }, 5000));
  EXPECT_EQ(step2->lastName(), "Hopper");
  click(item("RegisterStep2Route", "forwardButton"));
  ASSERT_TRUE(waitForPage("RegisterStep3Route"));
  auto* step3 = state<RegisterStep3State>("RegisterStep3Route");
  // The parts picked as 1990, 2 and 28 come back as a text with two digits for month and day.
  ASSERT_TRUE(QTest::qWaitFor([&] { return step3->dateOfBirth() == "1990-02-28"; }, 5000));
  EXPECT_FALSE(step3->dateText().isEmpty());
  EXPECT_TRUE(step3->canContinue());
}

// Consent is given first and refused after going back from step 2, so quitting is tried with a
// member who is already registered.
TEST_F(SignUp, RefusingConsentAndQuittingSignsOutToTheLandingPage) {
  start();
  signUpByChannelCode();
  registerAndGiveConsent();
  click(item("RegisterStep2Route", "backButton"));
  ASSERT_TRUE(waitForPage("RegisterStep1Route"));
  click(item("RegisterStep1Route", "noConsentButton"));
  ASSERT_EQ(state<RegisterStep1State>("RegisterStep1Route")->dialogKind(), "accessDenied");
  click(dialogButton("infoDialogPrimary"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteName() == "LandingRoute"; }, 10000))
      << routeNames().toStdString();
  // The dialog leaves with its page: nothing stays open over the landing page.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs()->openCount() == 0; }, 5000));
  // Quitting is a real sign-out and not just a change of page: the token must be gone from
  // storage.
  EXPECT_FALSE(storage->values().contains("token"));
}

TEST_F(SignUp, SkippingTheLocationAfterALostConnectionRetriesTheWholeFinish) {
  start();
  signUpByChannelCode();
  registerAndGiveConsent();
  type(item("RegisterStep2Route", "firstNameField"), QStringLiteral("Ada"));
  type(item("RegisterStep2Route", "lastNameField"), QStringLiteral("Lovelace"));
  click(item("RegisterStep2Route", "forwardButton"));
  ASSERT_TRUE(waitForPage("RegisterStep3Route"));
  state<RegisterStep3State>("RegisterStep3Route")->pickDate(1990, 1, 1);
  click(item("RegisterStep3Route", "forwardButton"));
  click(dialogButton("confirmDialogConfirm"));
  ASSERT_TRUE(waitForPage("RegisterStep4Route"));
  auto* step4 = state<RegisterStep4State>("RegisterStep4Route");
  ASSERT_NE(step4, nullptr);

  // No place matches: one row that says so and chooses nothing.
  type(item("RegisterStep4Route", "locationField"), QStringLiteral("Zzz"));
  // One row is also what a search with a single match gives, so the row's nothingFound mark is
  // checked as well.
  ASSERT_TRUE(QTest::qWaitFor([&] { return step4->suggestions().size() == 1; }, 5000));
  EXPECT_TRUE(step4->suggestions().first().toMap().value("nothingFound").toBool());
  step4->chooseSuggestion(0);
  EXPECT_FALSE(step4->hasLocation());

  // A chosen place, cleared again: Finished asks whether to skip.
  retype(item("RegisterStep4Route", "locationField"), QStringLiteral("Paris"));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // The old "nothing found" row also makes a list of one, so the size alone would end the wait
    // before the answer for "Paris" has come.
    return step4->suggestions().size() == 1 && !step4->suggestions().first().toMap().value("nothingFound").toBool();
  }, 5000));
  step4->chooseSuggestion(0);
  ASSERT_TRUE(step4->hasLocation());
  click(item("RegisterStep4Route", "clearLocationButton"));
  EXPECT_FALSE(step4->hasLocation());
  EXPECT_EQ(step4->searchText(), "");
  click(item("RegisterStep4Route", "forwardButton"));
  // The dialog appears because no place is left after clearing. Without one, Finished asks first
  // and sends no profile yet.
  ASSERT_EQ(step4->dialogKind(), "skipLocation");

  // Skip while the connection is lost: the retry snack bar; the page stays.
  server.script("POST", "/api/profiles", ScriptedAnswer::drop(), 2);
  EXPECT_EQ(dialogButton("confirmDialogConfirmLabel")->property("text").toString(),
            tr("12_7_skip_location_register_skipLocation_label"));
  click(dialogButton("confirmDialogConfirm"));
  EXPECT_EQ(step4->dialogKind(), "");
  EXPECT_EQ(dialogs()->openCount(), 0);
  // After skipping, the field shows the "not specified" text, although no place is chosen.
  EXPECT_EQ(step4->searchText(), tr("2_2_country_list_not_specified"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return step4->snackBars()->showing(); }, 10000));
  EXPECT_EQ(step4->snackBars()->message(), tr("3_1_error_network_helptext"));
  EXPECT_EQ(step4->snackBars()->actionLabel(), tr("4_1_common_labels_and_buttons_common_retry_buttonText"));
  EXPECT_TRUE(page("RegisterStep4Route"));
  const auto dao = host->container()->read(supportDaoProvider);
  // The failed finish must not delete the draft, since the retry and a later restart still need
  // it.
  EXPECT_FALSE(await(dao->get<NewUsersTableData>()).isEmpty()) << "the draft stays until the home feed shows";

  // Retry repeats the whole finish and reaches the home feed.
  step4->snackBars()->triggerAction();
  // Both drops are used up by now, so the retried request gets a normal answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteNames().contains("AllRoute"); }, 10000))
      << routeNames().toStdString();
  const QJsonObject profile = server.requestLog().matching("POST", "/api/profiles").last().jsonObject();
  // isNull() is true for a null that was sent but not for a key left out, so this shows that the
  // skipped place is sent as null.
  EXPECT_TRUE(profile.value("location_id").isNull());
  EXPECT_EQ(profile.value("location_notify"), false);
  EXPECT_EQ(profile.value("first_name"), "Ada");
}

// The codes of the phone page's arguments reach the registration also when
// the navigation that opens the page builds the sign-up stack around it (the
// page belongs to its own route, not to the stack's).
TEST_F(SignUp, AnInvitationCodeReachesTheRegistrationWhenThePhonePageOpensWithItsStack) {
  start();
  // Only the invitation code is given; the channel code keeps its default and must then be absent
  // from the registration.
  registerFromAPhonePageOpenedWithItsStack({.inviteCode = QString::fromLatin1(devserver::kValidInvitationCode)});
  const QJsonObject registration = server.requestLog().matching("POST", "/api/auth/sms/register").last().jsonObject();
  EXPECT_EQ(registration.value("invite_code"), QString::fromLatin1(devserver::kValidInvitationCode));
  EXPECT_FALSE(registration.contains("channel_code"));
}

// The counterpart of the test above with the other code, so the two cannot be mixed up on the way
// to the request.
TEST_F(SignUp, AChannelCodeReachesTheRegistrationWhenThePhonePageOpensWithItsStack) {
  start();
  registerFromAPhonePageOpenedWithItsStack({.channelCode = QString::fromLatin1(devserver::kValidChannelCode)});
  const QJsonObject registration = server.requestLog().matching("POST", "/api/auth/sms/register").last().jsonObject();
  EXPECT_EQ(registration.value("channel_code"), QString::fromLatin1(devserver::kValidChannelCode));
  EXPECT_FALSE(registration.contains("invite_code"));
}

// Warnings the QML engine prints while a test runs.
class QmlWarnings {
 public:
  // The static pointer is set before the handler is installed, so the first message already finds
  // its object. There is one such pointer, so two of these objects must not be alive at the same
  // time.
  QmlWarnings() {
    active = this;
    previous_ = qInstallMessageHandler(&QmlWarnings::handle);
  }
  // The reverse of the constructor: the old handler is put back before the pointer is cleared.
  ~QmlWarnings() {
    qInstallMessageHandler(previous_);
    active = nullptr;
  }
  // Returns a copy made under the lock, because Qt calls a message handler on the thread that
  // logs, which may be another one than the test's.
  QStringList lines() const {
    QMutexLocker lock(&mutex_);
    return lines_;
  }

 private:
  // Static, because Qt takes a plain function and passes no object to it; the object is reached
  // through the static pointer. Warnings are kept, and messages of all kinds go on to the handler
  // that was there before.
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (active && type == QtWarningMsg) {
      QMutexLocker lock(&active->mutex_);
      active->lines_.append(message);
    }
    // The lock is already released here, so a slow earlier handler does not hold up lines(). The
    // pointer is checked because it stays null until the constructor has stored the handler that
    // qInstallMessageHandler() returned.
    if (active && active->previous_) active->previous_(type, context, message);
  }
  static inline QmlWarnings* active = nullptr;
  QtMessageHandler previous_ = nullptr;
  // Mutable so that lines() can lock it although it is const.
  mutable QMutex mutex_;
  QStringList lines_;
};

TEST_F(SignUp, GoingBackFromTheLocationStepAndForwardAgainKeepsTheChosenPlace) {
  start();
  signUpByChannelCode();
  goToStep3();
  state<RegisterStep3State>("RegisterStep3Route")->pickDate(1990, 5, 17);
  click(item("RegisterStep3Route", "forwardButton"));
  click(dialogButton("confirmDialogConfirm"));
  ASSERT_TRUE(waitForPage("RegisterStep4Route"));
  auto* step4 = state<RegisterStep4State>("RegisterStep4Route");
  type(item("RegisterStep4Route", "locationField"), QStringLiteral("Lon"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return step4->suggestions().size() == 2; }, 5000));
  settle();
  click(item("RegisterStep4Route", "suggestion:0"));
  ASSERT_TRUE(step4->hasLocation());
  const auto dao = host->container()->read(supportDaoProvider);
  // The choice is stored once made (the Previous below gives it no time).
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const auto rows = await(dao->get<NewUsersTableData>());
    // The draft holds the id as text, "101", while the profile request at the end sends the number
    // 101.
    return rows.size() == 1 && rows.first().locationId == QStringLiteral("101");
  }, 5000));

  // Watching begins here and not at the start, so warnings from the first pass are left out and
  // those from the pages opened again are caught.
  QmlWarnings warnings;
  click(item("RegisterStep4Route", "previousButton"));
  ASSERT_TRUE(waitForPage("RegisterStep3Route"));
  auto* step3 = state<RegisterStep3State>("RegisterStep3Route");
  EXPECT_EQ(step3->dateOfBirth(), "1990-05-17") << "step 3 comes back as it was left";
  click(item("RegisterStep3Route", "forwardButton"));
  click(dialogButton("confirmDialogConfirm"));
  ASSERT_TRUE(waitForPage("RegisterStep4Route"));
  // A new page stands here, so its state is fetched again; the pointer from the first visit
  // belongs to the page that was left.
  step4 = state<RegisterStep4State>("RegisterStep4Route");
  ASSERT_TRUE(QTest::qWaitFor([&] { return step4->hasLocation(); }, 5000)) << "the chosen place is lost";
  EXPECT_EQ(step4->searchText(), "London, England, United Kingdom");
  // Refilling the text must not act like typing, which would open the list of suggestions over a
  // place already chosen.
  EXPECT_FALSE(step4->suggestionsOpen());

  // Back twice to the names and forward again: the date and the place stay.
  click(item("RegisterStep4Route", "previousButton"));
  ASSERT_TRUE(waitForPage("RegisterStep3Route"));
  click(item("RegisterStep3Route", "previousButton"));
  ASSERT_TRUE(waitForPage("RegisterStep2Route"));
  click(item("RegisterStep2Route", "forwardButton"));
  ASSERT_TRUE(waitForPage("RegisterStep3Route"));
  step3 = state<RegisterStep3State>("RegisterStep3Route");
  // Step 3 was left by going back and is opened anew, so its date comes from the draft and has to
  // be waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return step3->dateOfBirth() == "1990-05-17"; }, 5000));
  click(item("RegisterStep3Route", "forwardButton"));
  click(dialogButton("confirmDialogConfirm"));
  ASSERT_TRUE(waitForPage("RegisterStep4Route"));
  step4 = state<RegisterStep4State>("RegisterStep4Route");
  ASSERT_TRUE(QTest::qWaitFor([&] { return step4->hasLocation(); }, 5000));
  for (const QString& line : warnings.lines()) {
    // The QML engine prints "Unable to assign" when a binding yields a value that its property
    // cannot take, such as undefined. Other warnings are let through.
    EXPECT_FALSE(line.contains("Unable to assign")) << line.toStdString();
  }

  click(item("RegisterStep4Route", "forwardButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return router().currentRouteNames().contains("AllRoute"); }, 10000))
      << routeNames().toStdString();
  // The place was chosen on the first visit and never touched again, so the id sent here has come
  // through both returns.
  EXPECT_EQ(server.requestLog().matching("POST", "/api/profiles").last().jsonObject().value("location_id").toInt(),
            101);
}

TEST_F(SignUp, TheDatePickerOffersOnlyDatesThatExistAndStartsThirtyYearsBack) {
  start();
  signUpByChannelCode();
  goToStep3();
  auto* step3 = state<RegisterStep3State>("RegisterStep3Route");
  const QDate today = todayOnClock();

  click(item("RegisterStep3Route", "calendarButton"));
  QQuickItem* day = waitForItem("pickerDay");
  QQuickItem* month = waitForItem("pickerMonth");
  QQuickItem* year = waitForItem("pickerYear");
  ASSERT_TRUE(day && month && year);
  const QDate start = today.addYears(-30);
  EXPECT_EQ(year->property("displayText").toString(), QString::number(start.year()));
  // The month list counts from 0, so June has index 5. The year and day are compared by the text
  // shown.
  EXPECT_EQ(month->property("currentIndex").toInt(), start.month() - 1);
  EXPECT_EQ(day->property("displayText").toString(), QString::number(start.day()));

  // 31 January 2001, then February: the day list has 28 days and the choice
  // moves to the 28th; OK keeps it.
  chooseInPicker(year, 2001 - 1900);
  // The year list starts at 1900, so index 101, chosen just before, is 2001. Month index 0 is
  // January and day index 30 is the 31st.
  chooseInPicker(month, 0);
  chooseInPicker(day, 30);
  EXPECT_EQ(day->property("count").toInt(), 31);
  chooseInPicker(month, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return day->property("count").toInt() == 28; }, 2000));
  // The 31st does not exist in February, so the choice moves to the last day that does and not to
  // the first or to none.
  EXPECT_EQ(day->property("displayText").toString(), "28");
  // A leap year has the 29th.
  chooseInPicker(year, 2004 - 1900);
  ASSERT_TRUE(QTest::qWaitFor([&] { return day->property("count").toInt() == 29; }, 2000));
  chooseInPicker(year, 2001 - 1900);
  // Back in 2001, so that OK confirms a February of 28 days, as the date read below expects.
  ASSERT_TRUE(QTest::qWaitFor([&] { return day->property("count").toInt() == 28; }, 2000));
  click(waitForItem("pickerOk"));
  EXPECT_EQ(step3->dateOfBirth(), "2001-02-28");
  EXPECT_TRUE(step3->canContinue());

  // It opens again on the chosen date; this year offers no month after this
  // one, and this month no day after today.
  click(item("RegisterStep3Route", "calendarButton"));
  year = waitForItem("pickerYear");
  EXPECT_EQ(year->property("displayText").toString(), "2001");
  // Both ends count: from 1900 to 2024 there are 125 years, and the last has index 124.
  EXPECT_EQ(year->property("count").toInt(), today.year() - 1900 + 1);
  chooseInPicker(year, today.year() - 1900);
  // The list stops at the present month: in June it has 6 entries, and the last of them, index 5,
  // is chosen next.
  ASSERT_TRUE(QTest::qWaitFor([&] { return month->property("count").toInt() == today.month(); }, 2000));
  chooseInPicker(month, today.month() - 1);
  // The same limit for days: on the 15th the list has 15 entries, so no date after today can be
  // picked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return day->property("count").toInt() == today.day(); }, 2000));
}

}  // namespace
