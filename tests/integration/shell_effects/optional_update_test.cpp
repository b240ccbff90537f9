/*
 * Checks when the shell offers an optional update. A scripted API answer carries version headers,
 * the shell's effects compare them with the running build and the stored time of the last offer,
 * raise optionalUpdateShownProvider, wait until nothing lies above the dashboard and 700 ms have
 * passed, then store the time and open the dialog. Two guards limit the offer: the flag within a
 * run and the stored time across 24 hours, so a test that wants a second offer must clear both.
 * Database and network work is real and awaited with waitUntil or wait, while delays pass only
 * when a test advances the clock, so a test must see the flag raised before it advances.
 */
#include "ui/dashboard/shell_fixture.h"

#include "core/db/sql_condition.h"
#include "core/http/request_error.h"
#include "data/api/api_client.h"
#include "data/api/user_notifier.h"
#include "data/database/support_dao.h"
#include "data/database/user_profile_dao.h"
#include "devserver/scripted_answer.h"
#include "env/app_state_providers.h"
#include "shell/dashboard/app_shell_effects.h"
#include "shell/dashboard/optional_update.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

// The config row that keeps the time of the last offer. stored() and store() use it to reach the
// row directly, without going through the repository.
const QString kKey = OptionalUpdateLocalRepository::kLastShownKey;

// The shell's effects with the dashboard on top of the router, offering the
// optional update after core API responses.
class OptionalUpdateTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The dashboard has to be on top before a response arrives, since a check made under another
    // page offers nothing.
    push(QStringLiteral("DashboardRoute"));
    effects = std::make_unique<AppShellEffects>(*scope);
    flagAlive = container->listen(optionalUpdateShownProvider, [](const bool*, const bool&) {});
  }
  void TearDown() override {
    // The effects were built on the fixture's scope, so they are released before the fixture takes
    // that scope down.
    effects.reset();
    ShellFixture::TearDown();
  }

  // A core API answer carrying the version headers.
  void respondWith(std::optional<int> latest, std::optional<int> minimum = std::nullopt) {
    auto response = devserver::HttpResponse::json(QJsonObject{{"data", QJsonArray{}}});
    // A header is left out when its value is empty, which lets a case express an unknown version
    // as opposed to an old one.
    if (latest) response.setHeader("x-latest-version", QByteArray::number(*latest));
    if (minimum) response.setHeader("x-api-version", QByteArray::number(*minimum));
    server.script("GET", QStringLiteral("/api/posts"), devserver::ScriptedAnswer::response(response));
    auto client = container->read(apiClientProvider);
    // A RequestError is let through, because only the effect of the headers counts here. Another
    // kind of exception still fails the test.
    try {
      wait(client->get(QStringLiteral("/api/posts")));
    } catch (const core::RequestError&) {
    }
    settle();
  }

  // Empty both when there is no row and when the row has no value.
  std::optional<QString> stored() {
    auto dao = container->read(supportDaoProvider);
    auto row = wait(dao->getSingle<ConfigTableData>(core::db::SqlCondition::equals(QStringLiteral("key"), kKey)));
    return row ? row->value : std::nullopt;
  }
  // Inserts or updates, so a test can call it repeatedly and still have one row for the key.
  void store(const QString& value) {
    auto dao = container->read(supportDaoProvider);
    wait(dao->insertOrUpdate(ConfigTableCompanion{.key = kKey, .value = value}));
  }
  // Accepts fractions and negative numbers: 25 gives a time 90000 seconds back, and -2 gives one
  // two hours ahead of the clock.
  QString hoursAgo(double hours) {
    return OptionalUpdateLocalRepository::formatShownAt(clock.now().addSecs(qint64(-hours * 3600)));
  }

  // The offer starts once the stored time has been read (real I/O), waits
  // 700 ms on the clock, then stores the time and shows the dialog.
  bool offered() {
    if (!waitUntil([&] { return container->read(optionalUpdateShownProvider); })) return false;
    // The clock may move only once the flag is up. Advanced earlier, it would pass before the 700
    // ms wait had begun, and that wait would then not run out.
    advance(std::chrono::milliseconds(700));
    return waitUntil([&] { return scope->dialogs()->openCount() == 1; });
  }
  // Lets a check decide, then lets the clock run: no dialog came. A check
  // that reads the stored time has its answer before a read queued after
  // it (the database answers in order).
  bool stillNotOffered() {
    auto repository = container->read(optionalUpdateLocalRepositoryProvider);
    wait(repository->shouldShowOptionalUpdate());
    settle();
    // Three seconds are well beyond the 700 ms delay, so an offer that had started would have had
    // its time to appear.
    advance(std::chrono::seconds(3));
    return scope->dialogs()->openCount() == 0 && !container->read(optionalUpdateShownProvider);
  }

  std::unique_ptr<AppShellEffects> effects;
  core::ProviderSubscription flagAlive;
};

TEST_F(OptionalUpdateTest, ANewerBuildIsOfferedOnTheDashboardAndTheTimeStored) {
  // 1110 is newer than the running build and 1100 does not refuse it. Together with the next test,
  // where a latest version of 1109 brings no offer, this places the running build at 1109.
  respondWith(1110, 1100);
  ASSERT_TRUE(offered());
  DialogState* dialog = scope->dialogs()->top();
  EXPECT_EQ(dialog->title(), QStringLiteral("Update available"));
  EXPECT_EQ(dialog->primaryLabel(), QStringLiteral("Get it now"));
  EXPECT_EQ(dialog->secondaryLabel(), QStringLiteral("Not now"));
  EXPECT_TRUE(container->read(optionalUpdateShownProvider));
  const std::optional<QString> time = stored();
  ASSERT_TRUE(time.has_value());
  // Exact equality works because the test clock stands still after the delay. The stored text has
  // no zone, so it is read back as local time and compared with the clock in local time.
  EXPECT_EQ(OptionalUpdateLocalRepository::parseShownAt(*time), clock.now().toLocalTime());
  EXPECT_FALSE(time->contains(QLatin1Char('Z')) || time->contains(QLatin1Char('+'))) << "no zone offset: " << time->toStdString();
  EXPECT_TRUE(waitForEvent(QStringLiteral("OPTIONAL_UPDATE_DIALOG_DISPLAYED")));

  dialog->pressPrimary();
  settle();
  EXPECT_EQ(launcher.launched, QStringList{"https://site.example/download/windows"});
  EXPECT_EQ(scope->dialogs()->openCount(), 0);
  EXPECT_TRUE(waitForEvent(QStringLiteral("OPTIONAL_UPDATE_BUTTON_PRESSED")));

  // Offered once per run: the next responses change nothing.
  respondWith(1110, 1100);
  auto repository = container->read(optionalUpdateLocalRepositoryProvider);
  wait(repository->shouldShowOptionalUpdate());  // answers after any read the check made
  settle();
  advance(std::chrono::seconds(3));
  EXPECT_EQ(scope->dialogs()->openCount(), 0);
}

TEST_F(OptionalUpdateTest, NotOfferedWhenTheBuildIsRefusedOrNoNewerBuildIsKnown) {
  struct Case {
    std::optional<int> latest;
    std::optional<int> minimum;
  };
  // In order: a newer build exists but the minimum of 1110 refuses the running one, no version is
  // known, the latest equals the running build, and the latest is older.
  for (const Case& c : {Case{1110, 1110}, Case{std::nullopt, std::nullopt}, Case{1109, std::nullopt},
                        Case{1000, std::nullopt}}) {
    SCOPED_TRACE(c.latest.value_or(-1));
    respondWith(c.latest, c.minimum);
    EXPECT_TRUE(stillNotOffered());
    EXPECT_FALSE(container->read(optionalUpdateShownProvider));
  }
  // The time is written just before the dialog shows, so an empty row confirms that none of the
  // cases got that far.
  EXPECT_FALSE(stored().has_value());
}

TEST_F(OptionalUpdateTest, APageAboveTheDashboardPostponesTheOfferToALaterResponse) {
  push(QStringLiteral("ProfileRoute"));
  respondWith(1110);
  EXPECT_TRUE(stillNotOffered());
  // The flag must stay down here. Once raised it blocks further offers in the run, and the
  // response after the pop would then bring nothing.
  EXPECT_FALSE(container->read(optionalUpdateShownProvider));

  router->pop();
  settle();
  respondWith(1110) ;  // the same versions again: a new response is a new check
  EXPECT_TRUE(offered());
}

TEST_F(OptionalUpdateTest, AnOpenDialogDelaysTheOfferUntilItClosesAndSevenHundredMilliseconds) {
  DialogState* other = scope->dialogs()->showConfirmDialog({.title = "Other", .cancelLabel = "No", .confirmLabel = "Yes"});
  respondWith(1110);
  // The flag rises although another dialog is open: the offer has been decided and is now waiting
  // for its turn.
  ASSERT_TRUE(waitUntil([&] { return container->read(optionalUpdateShownProvider); }));
  advance(std::chrono::seconds(10));
  EXPECT_EQ(scope->dialogs()->openCount(), 1) << "only the other dialog";
  other->pressCancel();
  settle();
  advance(std::chrono::milliseconds(500));  // the current 500 ms wait ends
  // The delay starts only after the 500 ms wait has ended and found nothing open, so the two are
  // advanced separately. These 699 ms and the single millisecond below make up the 700.
  advance(std::chrono::milliseconds(699));
  EXPECT_EQ(scope->dialogs()->openCount(), 0) << "700 ms have not passed yet";
  // The time is stored before the dialog shows: a read queued now would come
  // after that write.
  EXPECT_FALSE(stored().has_value()) << "700 ms have not passed yet";
  advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(waitUntil([&] { return scope->dialogs()->openCount() == 1; }));
}

// Sheets, menus and popups lie above the dashboard as dialogs do.
TEST_F(OptionalUpdateTest, AnOpenSheetMenuOrPopupDelaysTheOffer) {
  // The sheet, menu and popup belong to the QML page, so the router has to be shown in a window
  // before they can be found and opened.
  showRouter(QSize(500, 800));
  QQuickItem* page = find(QStringLiteral("dashboardPage"));
  ASSERT_NE(page, nullptr);
  auto* welcome = find<QObject>(QStringLiteral("welcomeDialog"));
  auto* menu = find<QObject>(QStringLiteral("appMenu"));
  ASSERT_TRUE(welcome && menu);
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<bool()> isOpen;
    std::function<void()> close;
  };
  // The sheet is tracked by the scope's sheet controller, whereas the menu and the popup are QML
  // objects known by their properties. Each case therefore brings its own way to open, test and
  // close.
  const Case cases[] = {
      {"the language sheet", [&] { QMetaObject::invokeMethod(page, "openLanguageSheet"); },
       [&] { return scope->sheets()->openCount() == 1; }, [&] { scope->sheets()->dismissTop(); }},
      {"the app menu", [&] { click(find(QStringLiteral("topBarAppMenuButton"))); },
       [&] { return menu->property("opened").toBool(); }, [&] { QMetaObject::invokeMethod(menu, "close"); }},
      {"the welcome popup", [&] { QMetaObject::invokeMethod(welcome, "open"); },
       [&] { return welcome->property("opened").toBool(); }, [&] { QMetaObject::invokeMethod(welcome, "close"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Put back to 25 hours ago in each round, because the previous round's offer stored the
    // current time and would hold back the next one for a day.
    store(hoursAgo(25));
    c.open();
    ASSERT_TRUE(waitUntil(c.isOpen));
    respondWith(1110);
    ASSERT_TRUE(waitUntil([&] { return container->read(optionalUpdateShownProvider); }));
    advance(std::chrono::seconds(10));
    EXPECT_EQ(scope->dialogs()->openCount(), 0) << "not over it";

    c.close();
    // Waits on visible and not on opened: a Qt Quick popup stops being opened when its exit
    // transition begins but stays visible until that ends.
    ASSERT_TRUE(waitUntil([&] { return scope->sheets()->openCount() == 0 && !welcome->property("visible").toBool() &&
                                       !menu->property("visible").toBool(); }));
    // Lets the running 500 ms wait end, after which the 700 ms delay begins.
    advance(std::chrono::milliseconds(500));
    advance(std::chrono::milliseconds(700));
    ASSERT_TRUE(waitUntil([&] { return scope->dialogs()->openCount() == 1; }));
    scope->dialogs()->top()->pressSecondary();
    settle();
    // Dropping the flag by hand lets the next case be offered within the same run.
    container->notifier(optionalUpdateShownProvider).set(false);
  }
}

TEST_F(OptionalUpdateTest, TheTwentyFourHourRuleCountsWholeHours) {
  struct Case {
    double hours;
    bool offer;
  };
  // 23 hours and 59 minutes count as 23 whole hours and are too few, while exactly 24 are enough.
  // A time two hours in the future also holds the offer back.
  for (const Case& c : {Case{23.0 + 59.0 / 60.0, false}, Case{24, true}, Case{-2, false}, Case{240, true}}) {
    SCOPED_TRACE(c.hours);
    store(hoursAgo(c.hours));
    auto repository = container->read(optionalUpdateLocalRepositoryProvider);
    EXPECT_EQ(wait(repository->shouldShowOptionalUpdate()), c.offer);
  }
}

TEST_F(OptionalUpdateTest, AnUnreadableStoredTimeCountsAsNeverShownAndIsReplaced) {
  // Text that does not parse must not block the offer for good. The offer then overwrites it with
  // a time that can be read.
  store(QStringLiteral("yesterday-ish"));
  respondWith(1110);
  ASSERT_TRUE(offered());
  const std::optional<QString> time = stored();
  ASSERT_TRUE(time.has_value());
  EXPECT_TRUE(OptionalUpdateLocalRepository::parseShownAt(*time).has_value()) << time->toStdString();
}

TEST_F(OptionalUpdateTest, SigningOutAllowsTheOfferAgainWithinTheRunAfterADay) {
  respondWith(1110);
  ASSERT_TRUE(offered());
  scope->dialogs()->top()->pressSecondary();
  settle();
  EXPECT_TRUE(waitForEvent(QStringLiteral("OPTIONAL_UPDATE_DISMISSED")));

  // The cached user comes and goes (sign-out): the flag falls back.
  auto users = container->read(userProfileDaoProvider);
  auto userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
  wait(users->insertOrUpdate(UsersTableCompanion{.id = QStringLiteral("u1"), .firstName = QStringLiteral("Ada")}));
  ASSERT_TRUE(waitUntil([&] { return container->read(userProvider).has_value(); })) << "the shell follows the user";
  // Signing in does not lower the flag; the user going away, further down, does.
  EXPECT_TRUE(container->read(optionalUpdateShownProvider));
  wait(users->deleteWhere<UsersTableData>(core::db::SqlCondition::equals(QStringLiteral("id"), QStringLiteral("u1"))));
  ASSERT_TRUE(waitUntil([&] { return !container->read(userProvider).has_value(); }));
  EXPECT_FALSE(container->read(optionalUpdateShownProvider));
  respondWith(1110);
  // The flag is down again, but the stored time still holds the offer back: the two guards work
  // independently.
  EXPECT_TRUE(stillNotOffered()) << "shown less than 24 hours ago";
  // A full day after the offer the stored time no longer counts against it, and with the flag
  // already down both guards are open.
  clock.setNow(clock.now().addSecs(24 * 3600));
  respondWith(1110);
  EXPECT_TRUE(offered());
}

}  // namespace
