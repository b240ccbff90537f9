#pragma once

#include <QtQml/qqmlregistration.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/router/navigator_observer.h"
#include "core/router/route_collection.h"
#include "core/router/route_guard.h"
#include "core/router/route_node.h"
#include "core/router/route_value.h"

namespace quorvel::core {

class ProviderContainer;

// A root stack router over a route table: routes are pushed, replaced and
// popped as typed route values; a route nested in the table is placed inside
// its ancestors (a nested stack or a tab router), which are created when they
// are not shown yet. Every route about to be added to a stack passes the
// guards first. The QML view shows `stack` and follows `changed`.
class StackRouter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the application")
  Q_PROPERTY(QList<QObject*> stack READ stackObjects NOTIFY changed)
  Q_PROPERTY(QString currentPath READ currentPath NOTIFY changed)
  Q_PROPERTY(QString currentRouteName READ currentRouteName NOTIFY changed)
  Q_PROPERTY(bool canPop READ canPop NOTIFY changed)

 public:
  explicit StackRouter(QList<RouteDefinition> routes, QObject* parent = nullptr);
  ~StackRouter() override;

  const RouteCollection& routes() const { return routes_; }

  void addGuard(std::shared_ptr<RouteGuard> guard) { guards_.push_back(std::move(guard)); }
  void addObserver(std::shared_ptr<NavigatorObserver> observer) { observers_.push_back(std::move(observer)); }
  // Gives the QML page shown for a definition.
  void setPageResolver(std::function<QUrl(const RouteDefinition&)> resolver) { resolver_ = std::move(resolver); }

  // Shows the table's initial route. True when it was added.
  QCoro::Task<bool> start();
  // Adds a route on top of its stack (inside its ancestors). True when a
  // route was added, false when a guard left the navigation unanswered.
  // Fails with a RouteError for an unknown route or unfit arguments.
  QCoro::Task<bool> push(RouteValue route);
  // Replaces the whole root stack with these routes, each through the guards.
  QCoro::Task<bool> replaceAll(QList<RouteValue> routes);
  // Replaces the top route of the root stack with this route, which passes
  // the guards first; the routes below stay as they are. True when it was
  // replaced; false when a guard left the navigation unanswered, or when the
  // route that was on top at the call has left the top before the guards
  // answered (the stack stays as it was).
  QCoro::Task<bool> replace(RouteValue route);
  // Removes the top of the deepest stack that holds more than one route, else
  // the top of the root stack when it holds more than one. False when nothing
  // could be popped.
  Q_INVOKABLE bool pop();
  // Pops like pop(), handing `result` to whoever waits for the popped route
  // with pushForResult().
  Q_INVOKABLE bool popWithResult(const QVariant& result);
  // Pushes a route and completes when that route has left the stack, with
  // the result it was popped with; none when it left without one (a plain
  // back, a replaced stack) or could not be pushed.
  QCoro::Task<std::optional<QVariant>> pushForResult(RouteValue route);
  // Removes every route of the root stack with this name, keeping at least one
  // route on the stack; the routes below come back as they were. Returns how
  // many were removed.
  Q_INVOKABLE int removeRoutesNamed(const QString& name);
  // Whether a back action would take this route off its stack now: it is
  // the route pop() removes (a tab, a stack's only route or a covered route
  // is not).
  Q_INVOKABLE bool canLeave(quorvel::core::RouteNode* route) const;
  // Shows tab `index` of a tab router on the stack.
  Q_INVOKABLE void setActiveTab(quorvel::core::RouteNode* tabs, int index);

  const QList<RouteNode*>& stack() const { return stack_; }
  QList<QObject*> stackObjects() const;
  RouteNode* top() const { return stack_.isEmpty() ? nullptr : stack_.last(); }
  bool canPop() const;
  // The names from the root's top down its shown children ("DashboardRoute",
  // "HomeRoute", "AllRoute").
  QStringList currentRouteNames() const;
  QString currentRouteName() const;
  // The paths of the shown routes joined by "/"
  // ("/dashboard-route/home-route/all-route").
  QString currentPath() const;
  // The whole stack as text, one root entry per line with its shown children.
  QStringList describe() const;

  // The provider container that the pages of this router read, if it has one.
  ProviderContainer* providerContainer() const { return providerContainer_; }

 Q_SIGNALS:
  void changed();

 protected:
  void setProviderContainer(ProviderContainer* container) { providerContainer_ = container; }

  // Called after a page has been popped and removed from the root stack.
  virtual void didPopRootPage(const RouteNode& /*removed*/) {}

 private:
  ProviderContainer* providerContainer_ = nullptr;
  struct Plan;
  // Pops as pop() describes, leaving `result` for whoever waits for the route.
  bool popTop(const std::optional<QVariant>& result);
  // The route pop() would remove; nullptr when nothing can be popped.
  RouteNode* poppable() const;
  QCoro::Task<std::optional<Plan>> resolve(RouteValue route, bool reuseShown, int redirects);
  std::optional<Plan> plan(const RouteValue& route, bool reuseShown, QList<RouteValue>& guarded);
  RouteNode* buildNode(const QList<const RouteDefinition*>& chain, int index, const RouteValue& target,
                       QList<RouteValue>& guarded, bool onShownPath);
  RouteValue checkedValue(const RouteDefinition& definition, RouteValue value) const;
  // Adds the planned route; when it takes the place of `replaced` (already
  // off the stack), the observers hear of a replacement instead of a push.
  void apply(Plan& plan, bool notify = true, const RouteNode* replaced = nullptr);
  void notifyPushed(RouteNode* node, const RouteNode* previous, const RouteNode* replaced = nullptr);
  void notifyChanged();

  RouteCollection routes_;
  QList<RouteNode*> stack_;
  std::vector<std::shared_ptr<RouteGuard>> guards_;
  std::vector<std::shared_ptr<NavigatorObserver>> observers_;
  std::function<QUrl(const RouteDefinition&)> resolver_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorvel::core
