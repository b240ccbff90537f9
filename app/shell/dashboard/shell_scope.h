#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/provider_subscription.h"
#include "core/router/route_node.h"
#include "core/router/stack_router.h"
#include "kit/bottom_sheet_controller.h"
#include "kit/dialog_controller.h"
#include "kit/language_sheet_state.h"
#include "kit/snack_bar_controller.h"
#include "shell/dashboard/action_fab_watcher.h"
#include "shell/dashboard/dashboard_state.h"
#include "kit/url_launcher.h"
#include "shell/status/maintenance_page_state.h"
#include "shell/status/status_page_state.h"
#include "shell/status/update_page_state.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

class Localization;

// Addresses of the product's web site and support, settings of the
// configuration (`WEBSITE_URL`, `SUPPORT_EMAIL`) with defaults.
struct ShellLinks {
  QString websiteBaseUrl = QStringLiteral("https://www.quorvel.app");
  QString supportEmail = QStringLiteral("support@quorvel.app");

  // Reads the settings of the loaded configuration; the defaults when absent.
  static ShellLinks fromConfig();
  QString websitePage(const QString& path) const { return websiteBaseUrl + path; }
};

// What the shell's pages reach: the provider container, the router, the
// dialogs and snack bars over the window, the texts, and the state objects of
// the dashboard and the status pages, each made for one page and owned by it.
class ShellScope : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("provided by the application")
  Q_PROPERTY(quorvel::DialogController* dialogs READ dialogs CONSTANT)
  Q_PROPERTY(quorvel::SnackBarController* snackBars READ snackBars CONSTANT)
  Q_PROPERTY(quorvel::BottomSheetController* sheets READ sheets CONSTANT)
  Q_PROPERTY(QObject* localization READ localizationObject CONSTANT)
  Q_PROPERTY(QObject* router READ routerObject CONSTANT)

 public:
  // The dialogs, snack bars and sheets are those the window shows; without
  // them the scope keeps its own.
  ShellScope(core::ProviderContainer& container, core::StackRouter& router, Localization& localization,
             UrlLauncher& launcher, ShellLinks links = ShellLinks::fromConfig(), DialogController* dialogs = nullptr,
             SnackBarController* snackBars = nullptr, BottomSheetController* sheets = nullptr,
             QObject* parent = nullptr);
  ~ShellScope() override;

  core::ProviderContainer& container() const { return container_; }
  core::StackRouter& router() const { return *router_; }
  Localization& localization() const { return localization_; }
  UrlLauncher& launcher() const { return launcher_; }
  const ShellLinks& links() const { return links_; }
  DialogController* dialogs() { return dialogs_; }
  SnackBarController* snackBars() { return snackBars_; }
  BottomSheetController* sheets() { return sheets_; }
  QObject* localizationObject() const;
  QObject* routerObject() const { return router_; }

  // The text of a translation key.
  QString tr(const QString& key, const QVariantMap& args = {}) const;
  // Sends an analytics event without waiting; a failure is logged.
  void logEvent(const QString& event, const QString& description,
                std::optional<QJsonObject> parameters = std::nullopt) const;
  // Pushes a route by name without waiting.
  void pushRoute(const QString& name) const;
  // Opens an address of the application's choice in the browser or mail
  // program; a failure is logged and shown to the member.
  void openExternal(const QString& address);

  Q_INVOKABLE quorvel::DashboardState* createDashboard(quorvel::core::RouteNode* tabs, QObject* owner);
  Q_INVOKABLE quorvel::MaintenancePageState* createMaintenancePage(QObject* owner);
  Q_INVOKABLE quorvel::UpdatePageState* createUpdatePage(QObject* owner);
  Q_INVOKABLE quorvel::StatusPageState* createStatusPage(QObject* owner);
  Q_INVOKABLE quorvel::ActionFabWatcher* watchActionFabReset(QObject* owner);
  // The language sheet's list and choice; the choice is logged as analytics.
  Q_INVOKABLE quorvel::LanguageSheetState* createLanguageSheet(QObject* owner);

 private:
  core::ProviderContainer& container_;
  QPointer<core::StackRouter> router_;
  Localization& localization_;
  UrlLauncher& launcher_;
  ShellLinks links_;
  DialogController* dialogs_;
  SnackBarController* snackBars_;
  BottomSheetController* sheets_;
  core::ProviderSubscription analyticsAlive_;
};

}  // namespace quorvel
