/*
 * Gives the shell's pages one object for navigation, texts, analytics, opening addresses and
 * creating their state objects. Navigation and analytics start a task and return without waiting,
 * so the caller is not told of a failure. The container, localization and launcher are held by
 * reference and must outlive the scope; the router is held through a QPointer, which pushRoute
 * checks before use.
 */
#include "shell/dashboard/shell_scope.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"
#include "env/app_config.h"
#include "shell/dashboard/dashboard_state.h"
#include "kit/external_links.h"
#include "kit/link_launch_error.h"
#include "env/localization.h"
#include "shell/status/maintenance_page_state.h"
#include "shell/status/status_page_state.h"
#include "shell/status/update_page_state.h"

namespace quorvel {

ShellLinks ShellLinks::fromConfig() {
  ShellLinks links;
  const AppConfig config = appConfig();
  links.websiteBaseUrl = config.websiteUrl();
  // Without a text the default address from the struct stays, whereas the web site's address is
  // taken as the configuration returns it.
  if (auto mail = config.nonEmptyText(QStringLiteral("SUPPORT_EMAIL"))) links.supportEmail = *mail;
  return links;
}

// Controllers passed in are only pointed to; a missing one is created with the scope as its
// parent, so Qt deletes it with the scope.
ShellScope::ShellScope(core::ProviderContainer& container, core::StackRouter& router, Localization& localization,
                       UrlLauncher& launcher, ShellLinks links, DialogController* dialogs,
                       SnackBarController* snackBars, BottomSheetController* sheets, QObject* parent)
    : QObject(parent),
      container_(container),
      router_(&router),
      localization_(localization),
      launcher_(launcher),
      links_(std::move(links)),
      dialogs_(dialogs ? dialogs : new DialogController(this)),
      snackBars_(snackBars ? snackBars : new SnackBarController(this)),
      sheets_(sheets ? sheets : new BottomSheetController(this)) {
  // The analytics service stays while the shell's pages may send events.
  try {
    // The listener does nothing: holding the subscription is the point, since it keeps the service
    // in use for the scope's lifetime. A failure here leaves the scope usable, and logEvent reads
    // the service anew for each event.
    analyticsAlive_ = container_.listen(analyticsServiceProvider, [](const auto*, const auto&) {});
  } catch (...) {
    core::debugPrint(QStringLiteral("Analytics not available: ") + core::errorText(std::current_exception()));
  }
}

ShellScope::~ShellScope() = default;

// Defined here because the header only declares Localization, and turning its address into a
// QObject pointer needs the full class.
QObject* ShellScope::localizationObject() const { return &localization_; }

QString ShellScope::tr(const QString& key, const QVariantMap& args) const { return localization_.tr(key, args); }

void ShellScope::logEvent(const QString& event, const QString& description,
                          std::optional<QJsonObject> parameters) const {
  // A failure can come at two moments: reading the service or starting the call may throw here,
  // while one inside the running task is left to unawaited. Both use the same text.
  try {
    auto analytics = container_.read(analyticsServiceProvider);
    auto task = analytics->logEvent(event, description, std::move(parameters));
    core::unawaited(std::move(task), QStringLiteral("Analytics ") + event + QStringLiteral(" failed: "));
  } catch (...) {
    core::debugPrint(QStringLiteral("Analytics ") + event + QStringLiteral(" failed: ") +
                     core::errorText(std::current_exception()));
  }
}

void ShellScope::pushRoute(const QString& name) const {
  if (!router_) return;
  auto task = router_->push(core::RouteValue{.name = name});
  core::unawaited(std::move(task), QStringLiteral("Navigation to ") + name + QStringLiteral(" failed: "));
}

void ShellScope::openExternal(const QString& address) {
  ExternalLinks links(launcher_, [this] { return tr(QStringLiteral("3_1_error_general_helptext")); });
  try {
    links.launchExternalUrlOrThrow(address);
  } catch (const LinkLaunchError& error) {
    core::debugPrint(QStringLiteral("Opening an address failed: ") + error.text());
    // The member asked for the page: say why nothing opened.
    if (snackBars_) snackBars_->showToastMessage(error.text());
  }
}

DashboardState* ShellScope::createDashboard(core::RouteNode* tabs, QObject* owner) {
  return new DashboardState(*this, tabs, owner ? owner : this);
}

MaintenancePageState* ShellScope::createMaintenancePage(QObject* owner) {
  return new MaintenancePageState(container_, *router_, owner ? owner : this);
}

UpdatePageState* ShellScope::createUpdatePage(QObject* owner) {
  return new UpdatePageState(*this, owner ? owner : this);
}

StatusPageState* ShellScope::createStatusPage(QObject* owner) {
  return new StatusPageState(*this, owner ? owner : this);
}

ActionFabWatcher* ShellScope::watchActionFabReset(QObject* owner) {
  return new ActionFabWatcher(container_, owner ? owner : this);
}

LanguageSheetState* ShellScope::createLanguageSheet(QObject* owner) {
  return new LanguageSheetState(localization_, LanguageSheetState::analyticsLogger(container_), owner);
}

}  // namespace quorvel
