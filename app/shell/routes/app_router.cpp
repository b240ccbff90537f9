/*
 * Joins the route table, the auth guard and the QML page lookup into one router, and updates the
 * orientation policy as root pages leave.
 */
#include "shell/routes/app_router.h"

#include "shell/routes/app_route_table.h"
#include "shell/routes/auth_route_guard.h"
#include "shell/routes/orientation_policy.h"

#include <QFile>

namespace quorvel {

namespace {
const QString kModulePath = QStringLiteral(":/qt/qml/Quorvel/");
}

AppRouter::AppRouter(core::ProviderContainer& container, QObject* parent)
    : core::StackRouter(appRouteTable(), parent), container_(container) {
  setProviderContainer(&container);
  addGuard(std::make_shared<AuthRouteGuard>(container));
  setPageResolver([](const core::RouteDefinition& definition) { return pageUrl(definition.page); });
}

QUrl AppRouter::pageUrl(const QString& page) {
  const QString file = page + QStringLiteral(".qml");
  // "LandingPage" gives LandingPage.qml if the module contains it; otherwise the placeholder is
  // used, so a route does not end in a missing file.
  const QString found = QFile::exists(kModulePath + file) ? file : QStringLiteral("RoutePlaceholderPage.qml");
  return QUrl(QStringLiteral("qrc") + kModulePath + found);
}

// Passes the name of the page that left, not the one now on top.
void AppRouter::didPopRootPage(const core::RouteNode& removed) {
  applyOrientationPolicy(container_, removed.name(), true);
}

}  // namespace quorvel
