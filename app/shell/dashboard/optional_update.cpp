/*
 * Decides whether a newer build should be offered, then waits for an uncovered dashboard to show
 * the offer. The check goes from the shown flag, version numbers and top route to the stored time
 * of the last offer, and only then starts the wait. The shown flag in the container is claimed
 * before the wait and given back if no dialog came up. Both coroutines hold the scope through a
 * QPointer and test it after their waits, because it may be destroyed while they are suspended.
 */
#include "shell/dashboard/optional_update.h"

#include "core/async/clock.h"
#include "core/async/unawaited.h"
#include "core/db/sql_condition.h"
#include "core/log/log.h"
#include "data/database/drift_database_provider.h"
#include "data/database/support_dao.h"
#include "env/app_state_providers.h"
#include "kit/open_popups.h"
#include "shell/dashboard/shell_scope.h"
#include "env/device_providers.h"

#include <QPointer>

namespace quorvel {

namespace {

const QString kDashboardRoute = QStringLiteral("DashboardRoute");
// Each attempt sleeps 500 ms when the dashboard is covered, so 240 of them last about two minutes;
// attempts that get as far as the settle wait take 700 ms instead.
constexpr int kMaxAttempts = 240;
constexpr auto kBusyWait = std::chrono::milliseconds(500);
constexpr auto kSettleWait = std::chrono::milliseconds(700);

QString topRouteName(const core::StackRouter& router) {
  if (core::RouteNode* top = router.top()) return top->name();
  return router.currentRouteName();
}

// A page, a dialog, a bottom sheet, a menu or another popup lies above the
// dashboard.
bool canGoBack(ShellScope& scope) {
  return topRouteName(scope.router()) != kDashboardRoute || scope.dialogs()->openCount() > 0 ||
         scope.sheets()->openCount() > 0 || openPopupCount() > 0;
}

}  // namespace

const core::Provider<std::shared_ptr<OptionalUpdateLocalRepository>> optionalUpdateLocalRepositoryProvider(
    QStringLiteral("optionalUpdateLocalRepositoryProvider"), [](const core::Ref& ref) {
      return std::make_shared<OptionalUpdateLocalRepository>(ref.watch(supportDaoProvider));
    });

std::optional<QDateTime> OptionalUpdateLocalRepository::parseShownAt(const QString& text) {
  QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODate);
  if (!time.isValid()) return std::nullopt;
  return time;
}

// Writes local time without an offset; parseShownAt reads such text back as local time, so the two
// must change together.
QString OptionalUpdateLocalRepository::formatShownAt(const QDateTime& time) {
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QCoro::Task<bool> OptionalUpdateLocalRepository::shouldShowOptionalUpdate() {
  auto task = dao_->getSingle<ConfigTableData>(core::db::SqlCondition::equals(QStringLiteral("key"), kLastShownKey));
  const std::optional<ConfigTableData> row = co_await std::move(task);
  // A missing row or a null value means no offer was recorded, so one is due.
  if (!row || !row->value) co_return true;
  const std::optional<QDateTime> shownAt = parseShownAt(*row->value);
  if (!shownAt) {
    core::debugPrint(QStringLiteral("Optional update: stored time is not a date, counted as never shown: ") +
                     *row->value);
    co_return true;
  }
  // 23 h 59 min is 86340 s, which divides to 23 and is not due; 86400 s gives 24 and is. A stored
  // time in the future gives zero or less, so it also holds the offer back.
  const qint64 hours = shownAt->secsTo(core::clock().now()) / 3600;  // whole hours, toward zero
  co_return hours >= 24;
}

QCoro::Task<void> OptionalUpdateLocalRepository::saveOptionalUpdateShownAt() {
  auto task = dao_->insertOrUpdate(
      ConfigTableCompanion{.key = kLastShownKey, .value = formatShownAt(core::clock().now())});
  co_await std::move(task);
}

// A build number that is not an integer counts as 0, below any positive minimum or latest version.
int runningBuildNumber(const PackageInfo& info) {
  bool ok = false;
  const int build = info.buildNumber().toInt(&ok);
  return ok ? build : 0;
}

// With minimum 50 and latest 60, build 55 gets the offer; 45 does not, being below the minimum,
// nor does 60, being current. Without a latest version there is nothing to offer; without a
// minimum only the latest counts.
bool optionalUpdateApplies(const VersionInfo& versions, int build) {
  const std::optional<int> latest = versions.latestVersion();
  const std::optional<int> minimum = versions.apiVersion();
  if (!latest) return false;
  if (minimum && *minimum > build) return false;
  return build < *latest;
}

QCoro::Task<void> checkOptionalUpdate(ShellScope& scope) {
  core::ProviderContainer& container = scope.container();
  if (container.read(optionalUpdateShownProvider)) co_return;
  const VersionInfo versions = container.read(versionInfoProvider);
  const int build = runningBuildNumber(container.read(packageInfoProvider));
  if (!optionalUpdateApplies(versions, build)) co_return;
  if (topRouteName(scope.router()) != kDashboardRoute) co_return;

  QPointer<ShellScope> alive(&scope);
  auto repository = container.read(optionalUpdateLocalRepositoryProvider);
  auto due = repository->shouldShowOptionalUpdate();
  if (!(co_await std::move(due)) || !alive) co_return;

  auto& shown = container.notifier(optionalUpdateShownProvider);
  // Read again because another call may have claimed the flag while this one was suspended on the
  // stored time. Nothing suspends between this test and the set.
  if (shown.state()) co_return;
  shown.set(true);
  auto offer = showOptionalUpdateDialogWhenIdle(scope);
  const bool offered = co_await std::move(offer);
  // Lets a later call try again after a wait that ended without a dialog. The scope is tested
  // first since the container is reached through it.
  if (!offered && alive) container.notifier(optionalUpdateShownProvider).set(false);
}

// Returns true once the dialog has been opened, whatever the user then answers; false when the
// scope is gone, another route is on top or the attempts run out.
QCoro::Task<bool> showOptionalUpdateDialogWhenIdle(ShellScope& scope) {
  QPointer<ShellScope> alive(&scope);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    if (!alive || topRouteName(scope.router()) != kDashboardRoute) co_return false;
    if (canGoBack(scope)) {
      co_await core::sleep(kBusyWait);
      continue;
    }
    // The dashboard must still be uncovered after this pause, so a popup opening just after the
    // first look sends the loop round again.
    co_await core::sleep(kSettleWait);
    if (!alive || topRouteName(scope.router()) != kDashboardRoute) co_return false;
    if (canGoBack(scope)) continue;
    auto repository = scope.container().read(optionalUpdateLocalRepositoryProvider);
    auto save = repository->saveOptionalUpdateShownAt();
    // Stored before the dialog opens, so the 24 hours run from the offer itself and not from a
    // button press.
    co_await std::move(save);
    if (!alive) co_return false;
    scope.logEvent(QStringLiteral("OPTIONAL_UPDATE_DIALOG_DISPLAYED"), QStringLiteral("viewed optional update dialog"));
    showOptionalUpdateDialog(scope);
    co_return true;
  }
  co_return false;
}

void showOptionalUpdateDialog(ShellScope& scope) {
  ShellScope* s = &scope;
  auto task = scope.dialogs()->showInfoDialog(
      {.iconName = QStringLiteral("refresh"),
       .title = scope.tr(QStringLiteral("1_0_status_pages_status_update_pageTitle")),
       .text = scope.tr(QStringLiteral("1_0_status_pages_status_update_helpText")),
       .primaryLabel = scope.tr(QStringLiteral("1_0_status_pages_status_update_buttonText")),
       .onPrimary =
           [s](DialogState& dialog) {
             s->logEvent(QStringLiteral("OPTIONAL_UPDATE_BUTTON_PRESSED"),
                         QStringLiteral("pressed \"Get update now\" button"));
             openDownloadPage(s->launcher(), s->links());
             dialog.close();
           },
       .showSecondary = true,
       .secondaryLabel = scope.tr(QStringLiteral("4_1_common_labels_and_buttons_common_not_now_button_label")),
       .onSecondary =
           [s](DialogState& dialog) {
             s->logEvent(QStringLiteral("OPTIONAL_UPDATE_DISMISSED"), QStringLiteral("dismissed optional update dialog"));
             dialog.close();
           }});
  // The task is not awaited, so this function returns while the dialog is still open.
  core::unawaited(std::move(task), QStringLiteral("Optional update dialog: "));
}

void openDownloadPage(UrlLauncher& launcher, const ShellLinks& links) {
  const QUrl address(links.websitePage(QStringLiteral("/download/windows")));
  // When the address cannot be launched nothing opens, and the caller's dialog closes all the
  // same.
  if (launcher.canLaunch(address)) launcher.launch(address);
}

}  // namespace quorvel
