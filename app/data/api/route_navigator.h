#pragma once

#include "core/providers/providers.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace quorvel {

// The navigation the API layer asks for: the update page when this build is
// too old, the maintenance page on a 503, the landing page after a local
// sign-out. Routes are named as in the route table ("UpdateRoute").
class RouteNavigator {
 public:
  virtual ~RouteNavigator() = default;
  // Replaces the whole route stack with one route.
  virtual void replaceAll(const QString& route) = 0;
  // Pushes a route on the stack.
  virtual void push(const QString& route) = 0;
};

// Keeps the stack of route names without a router; tests read it.
class RouteStackNavigator final : public RouteNavigator {
 public:
  void replaceAll(const QString& route) override;
  void push(const QString& route) override;
  const QStringList& stack() const { return stack_; }
  const QStringList& history() const { return history_; }

 private:
  QStringList stack_;
  QStringList history_;  // every request, "replaceAll:Route" or "push:Route"
};

// Navigates the application's router (routerProvider); the navigation runs
// in the background and a failure is logged as one line.
class AppRouterNavigator final : public RouteNavigator {
 public:
  explicit AppRouterNavigator(core::ProviderContainer& container) : container_(container) {}
  void replaceAll(const QString& route) override;
  void push(const QString& route) override;

 private:
  core::ProviderContainer& container_;
};

// Kept alive: one navigator for the run, over the application's router.
extern const core::Provider<std::shared_ptr<RouteNavigator>> routeNavigatorProvider;

}  // namespace quorvel
