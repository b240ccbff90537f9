/*
 * Navigates in two phases: a route is first resolved into a plan, usually a complete but
 * unattached node tree that the guards have let through, and then applied to the stack. The first
 * phase leaves the stack alone but can suspend in a guard, so code that resumes from it checks
 * that the router and the planned place still exist. Popping and tab switching run at once,
 * without guards. Observers hear of a change before `changed` is emitted for it.
 */
#include "core/router/stack_router.h"

#include "core/async/signal_wait.h"


#include <algorithm>

#include "core/router/route_errors.h"

namespace quorvel::core {

namespace {
// Eight redirects in a row are followed; resolve() counts from 0, so the ninth finds the count at
// 8 and throws, which ends guards that redirect to each other.
constexpr int kMaxRedirects = 8;
}

struct StackRouter::Plan {
  // Where the new route goes: inside `parent` (a nested stack), or onto the
  // root stack when `atRoot`.
  bool atRoot = true;
  // Tracked by QPointer because guards may suspend between planning and applying: a parent deleted
  // meanwhile reads as null here.
  QPointer<RouteNode> parent;
  std::unique_ptr<RouteNode> node;
  // A navigation to a tab of a tab router already shown only switches tabs.
  QPointer<RouteNode> tabs;
  int tabIndex = -1;
};

StackRouter::StackRouter(QList<RouteDefinition> routes, QObject* parent)
    : QObject(parent), routes_(std::move(routes)) {}

StackRouter::~StackRouter() { *alive_ = false; }

QCoro::Task<bool> StackRouter::start() {
  const RouteDefinition* initial = routes_.initialRoute();
  if (!initial) throw RouteError(QStringLiteral("the route table has no initial route"));
  // Tasks taking values are made in their own statement: g++ 12 miscompiles
  // such a call written inside the co_await expression.
  auto pushed = push(RouteValue{.name = initial->name});
  co_return co_await std::move(pushed);
}

QCoro::Task<bool> StackRouter::push(RouteValue route) {
  // Held in the coroutine frame, so it can still be asked after the router is destroyed, when
  // members can no longer be touched.
  const std::weak_ptr<bool> alive = alive_;
  // Reuse is allowed here, so the route may land in a nested stack already shown or only switch a
  // tab; replace() and replaceAll() forbid it and so plan for the root stack.
  auto resolving = resolve(std::move(route), true, 0);
  auto resolved = co_await std::move(resolving);
  if (!resolved || alive.expired()) co_return false;
  Plan& plan = *resolved;
  if (!plan.atRoot && !plan.parent && !plan.tabs) co_return false;  // its place went away meanwhile
  apply(plan);
  co_return true;
}

QCoro::Task<bool> StackRouter::replaceAll(QList<RouteValue> routes) {
  const std::weak_ptr<bool> alive = alive_;
  // All routes are resolved before the stack is touched: if a guard leaves the third of three
  // unanswered, or resolving it throws, the first two plans are dropped and the old stack stays.
  std::vector<Plan> plans;
  for (RouteValue& route : routes) {
    auto resolving = resolve(std::move(route), false, 0);
    auto resolved = co_await std::move(resolving);
    if (!resolved || alive.expired()) co_return false;
    plans.push_back(std::move(*resolved));
  }
  // Emptied before the observers run, so during didRemove top() is already null. An empty `routes`
  // gets here too and leaves the router with no route.
  const QList<RouteNode*> old = std::exchange(stack_, {});
  for (RouteNode* node : old) {
    for (const auto& observer : observers_) observer->didRemove(*node);
    node->deleteLater();
  }
  // The views see the new stack once, never a half-built one.
  for (Plan& plan : plans) apply(plan, false);
  notifyChanged();
  co_return true;
}

QCoro::Task<bool> StackRouter::replace(RouteValue route) {
  const std::weak_ptr<bool> alive = alive_;
  // The route replaced is the one on top now. When the guards answer after it
  // has left the stack or another route has covered it, nothing is replaced:
  // the route on top then is not the one this was asked for.
  const QPointer<RouteNode> replaced = top();
  // A null `replaced` can mean an empty stack at the call or a node deleted since; only the first
  // may go on, and this flag tells them apart.
  const bool wasEmpty = stack_.isEmpty();
  auto resolving = resolve(std::move(route), false, 0);
  auto resolved = co_await std::move(resolving);
  if (!resolved || alive.expired()) co_return false;
  if (top() != replaced || (!replaced && !wasEmpty)) co_return false;
  // Taken off before apply() appends the new node, which then lands in the same position. It is
  // deleted only after the observers have been handed it.
  RouteNode* old = stack_.isEmpty() ? nullptr : stack_.takeLast();
  // The views see the replaced stack once.
  apply(*resolved, false, old);
  if (old) old->deleteLater();
  notifyChanged();
  co_return true;
}

QCoro::Task<std::optional<StackRouter::Plan>> StackRouter::resolve(RouteValue route, bool reuseShown, int redirects) {
  QList<RouteValue> guarded;
  std::optional<Plan> planned = plan(route, reuseShown, guarded);
  const std::weak_ptr<bool> alive = alive_;
  // A copy, because a guard added while this coroutine is suspended could reallocate guards_ under
  // the loop.
  const auto guards = guards_;
  // Parents are asked before their children, and each value passes the guards in order before the
  // next value is tried. A plan that only switches tabs has no values here.
  for (const RouteValue& value : guarded) {
    for (const auto& guard : guards) {
      const GuardDecision decision = co_await guard->onNavigation(value, *this);
      if (alive.expired()) co_return std::nullopt;
      switch (decision.kind) {
        case GuardDecision::Kind::proceed:
          break;
        case GuardDecision::Kind::noAnswer:
          co_return std::nullopt;
        case GuardDecision::Kind::redirect:
          if (redirects >= kMaxRedirects) {
            throw RouteError(QStringLiteral("too many redirects navigating to %1").arg(route.name));
          }
          auto redirected = resolve(*decision.redirectTo, reuseShown, redirects + 1);
          co_return co_await std::move(redirected);
      }
    }
  }
  co_return planned;
}

std::optional<StackRouter::Plan> StackRouter::plan(const RouteValue& route, bool reuseShown,
                                                   QList<RouteValue>& guarded) {
  const QList<const RouteDefinition*> chain = routes_.chainTo(route.name);
  if (chain.isEmpty()) throw UnknownRouteError(route.name);

  Plan result;
  int depth = 0;
  RouteNode* parent = nullptr;
  // Shown routes are reused only when the chain's first route is on top of the root stack. For a
  // chain T (tabs), S (stack), P with S a tab of T, depth moves from 1 to 2, the walk stops at P,
  // and chain.mid(2) builds only P to go into S.
  if (reuseShown && chain.size() > 1 && top() && top()->name() == chain.first()->name) {
    parent = top();
    depth = 1;
    // The last entry of the chain returns or breaks, so depth never reaches chain.size() and
    // buildNode() below always gets at least one definition.
    while (depth < chain.size()) {
      const RouteDefinition* next = chain.at(depth);
      if (parent->isTabs()) {
        int index = -1;
        for (int i = 0; i < parent->children().size(); ++i) {
          if (parent->children().at(i)->name() == next->name) index = i;
        }
        if (index < 0) break;
        if (depth == chain.size() - 1) {
          result.atRoot = false;
          result.tabs = parent;
          result.tabIndex = index;
          return result;
        }
        parent = parent->children().at(index);
        ++depth;
        continue;
      }
      if (parent->isStack()) {
        RouteNode* shown = parent->activeChild();
        if (shown && shown->name() == next->name && depth < chain.size() - 1 && (shown->isStack() || shown->isTabs())) {
          parent = shown;
          ++depth;
          continue;
        }
      }
      break;
    }
    if (!parent->isStack()) {
      // Only a nested stack takes pushed routes; anything else starts afresh on
      // the root stack.
      parent = nullptr;
      depth = 0;
    }
  }

  result.atRoot = parent == nullptr;
  result.parent = parent;
  result.node.reset(buildNode(chain.mid(depth), 0, route, guarded, true));
  return result;
}

// Returns the value with its arguments settled: a missing optional argument object is filled from
// the definition, so guards and the node see the default, while a given one must have exactly the
// declared type.
RouteValue StackRouter::checkedValue(const RouteDefinition& definition, RouteValue value) const {
  switch (definition.argsNeed) {
    case RouteArgsNeed::none:
      if (value.args.hasValue()) throw RouteArgsTypeError(definition.name, QStringLiteral("no arguments"));
      break;
    case RouteArgsNeed::required:
    case RouteArgsNeed::optional:
      if (!value.args.hasValue()) {
        if (definition.argsNeed == RouteArgsNeed::required) throw MissingRouteArgsError(definition.name);
        value.args = definition.defaultArgs();
      } else if (value.args.type() != *definition.argsType) {
        throw RouteArgsTypeError(definition.name, definition.argsTypeName);
      }
      break;
  }
  return value;
}

// Builds the node for chain[index] (the target when it is the last of the
// chain) with its nested stack or tabs; the values of the routes that will be
// shown are appended to `guarded`, parents first.
RouteNode* StackRouter::buildNode(const QList<const RouteDefinition*>& chain, int index, const RouteValue& target,
                                  QList<RouteValue>& guarded, bool onShownPath) {
  const RouteDefinition& definition = *chain.at(index);
  const bool isTarget = index == chain.size() - 1;
  // Only the target carries the caller's arguments. An ancestor created along the way gets its
  // bare name, so one that requires arguments makes the navigation fail with
  // MissingRouteArgsError.
  const RouteValue value = checkedValue(definition, isTarget ? target : RouteValue{.name = definition.name});
  // Tabs built in the background are left out, so the guards are not asked about them.
  if (onShownPath) guarded.append(value);
  auto node = std::make_unique<RouteNode>(definition, value, resolver_ ? resolver_(definition) : QUrl(), nullptr);

  if (definition.kind == RouteKind::tabs) {
    QList<RouteValue> tabValues;
    if (definition.tabs) {
      tabValues = definition.tabs(value);
    } else {
      for (const RouteDefinition& child : definition.children) tabValues.append(RouteValue{.name = child.name});
    }
    int active = 0;
    if (!isTarget) {
      for (int i = 0; i < definition.children.size(); ++i) {
        if (definition.children.at(i).name == chain.at(index + 1)->name) active = i;
      }
    } else if (definition.initialTab) {
      // With three tabs, an answer of 5 becomes 2 and -1 becomes 0.
      active = std::clamp(definition.initialTab(value), 0, int(definition.children.size()) - 1);
    }
    QList<RouteNode*> tabs;
    for (int i = 0; i < definition.children.size(); ++i) {
      const RouteDefinition& child = definition.children.at(i);
      if (i == active && !isTarget) {
        tabs.append(buildNode(chain, index + 1, target, guarded, onShownPath));
      } else {
        // Values pair with tabs by position; a list shorter than the tabs leaves the rest with
        // their bare names.
        const RouteValue tabValue = i < tabValues.size() ? tabValues.at(i) : RouteValue{.name = child.name};
        tabs.append(buildNode({&child}, 0, tabValue, guarded, onShownPath && i == active));
      }
    }
    node->setChildren(std::move(tabs), active);
  } else if (definition.kind == RouteKind::stack) {
    QList<RouteNode*> children;
    if (!isTarget) {
      children.append(buildNode(chain, index + 1, target, guarded, onShownPath));
    } else {
      for (const RouteValue& childValue : value.children) {
        const RouteDefinition* childDefinition = nullptr;
        for (const RouteDefinition& child : definition.children) {
          if (child.name == childValue.name) childDefinition = &child;
        }
        if (!childDefinition) throw UnknownRouteError(childValue.name);
        // When this stack is on the shown path, the guards are asked about its covered children
        // too; popping later uncovers them without asking again.
        children.append(buildNode({childDefinition}, 0, childValue, guarded, onShownPath));
      }
    }
    node->setChildren(std::move(children), int(children.size()) - 1);
  }
  return node.release();
}

void StackRouter::apply(Plan& plan, bool notify, const RouteNode* replaced) {
  if (plan.tabs) {
    if (replaced) {
      for (const auto& observer : observers_) observer->didRemove(*replaced);
    }
    // Switching to the tab already active changes nothing and emits nothing, yet the push still
    // reports true.
    setActiveTab(plan.tabs, plan.tabIndex);
    return;
  }
  RouteNode* node = plan.node.release();
  if (plan.atRoot) {
    RouteNode* previous = top();
    node->setParent(this);
    stack_.append(node);
    notifyPushed(node, previous, replaced);
  } else {
    if (replaced) {
      for (const auto& observer : observers_) observer->didRemove(*replaced);
    }
    RouteNode* previous = plan.parent->activeChild();
    plan.parent->appendChild(node);
    notifyPushed(node, previous);
  }
  if (notify) notifyChanged();
}

// Announces from the outside in. Pushing tabs T that open on stack S with page P gives didPush(T),
// didChangeTab(S), didPush(P); children covered inside S are not announced.
void StackRouter::notifyPushed(RouteNode* node, const RouteNode* previous, const RouteNode* replaced) {
  for (const auto& observer : observers_) {
    if (replaced) {
      observer->didReplace(*node, *replaced);
    } else {
      observer->didPush(*node, previous);
    }
  }
  // The routes shown inside the new one: the tab a new tab router opens on is
  // its first tab shown, a nested stack's route is pushed.
  for (RouteNode *parent = node, *shown = node->activeChild(); shown; parent = shown, shown = shown->activeChild()) {
    for (const auto& observer : observers_) {
      if (parent->isTabs()) {
        observer->didChangeTab(*shown, nullptr);
      } else {
        observer->didPush(*shown, nullptr);
      }
    }
  }
}

bool StackRouter::pop() { return popTop(std::nullopt); }

bool StackRouter::popWithResult(const QVariant& result) { return popTop(result); }

RouteNode* StackRouter::poppable() const {
  RouteNode* nested = nullptr;
  // Later matches overwrite earlier ones, so the deepest stack wins. With root [A, T] and T
  // showing a stack [P, Q], successive pops take Q, then T, then nothing. popTop() makes the same
  // walk, and the two must agree for canPop() and canLeave() to be right.
  for (RouteNode* node = top(); node; node = node->activeChild()) {
    if (node->isStack() && node->children().size() > 1) nested = node;
  }
  if (nested) return nested->children().last();
  return stack_.size() > 1 ? stack_.last() : nullptr;
}

// The null test matters when nothing can be popped: poppable() is then null as well and would
// equal a null route.
bool StackRouter::canLeave(RouteNode* route) const { return route && route == poppable(); }

bool StackRouter::popTop(const std::optional<QVariant>& result) {
  RouteNode* nested = nullptr;
  for (RouteNode* node = top(); node; node = node->activeChild()) {
    if (node->isStack() && node->children().size() > 1) nested = node;
  }
  if (nested) {
    RouteNode* removed = nested->takeLastChild();
    // Set before the node is deleted, since the waiter in pushForResult() reads it once the exit's
    // signal arrives.
    removed->exit()->result = result;
    for (const auto& observer : observers_) observer->didPop(*removed, nested->activeChild());
    removed->deleteLater();
    notifyChanged();
    return true;
  }
  if (stack_.size() <= 1) return false;
  RouteNode* removed = stack_.takeLast();
  removed->exit()->result = result;
  for (const auto& observer : observers_) observer->didPop(*removed, top());
  didPopRootPage(*removed);
  removed->deleteLater();
  notifyChanged();
  return true;
}

QCoro::Task<std::optional<QVariant>> StackRouter::pushForResult(RouteValue route) {
  const QString name = route.name;
  auto pushing = push(std::move(route));
  if (!co_await std::move(pushing)) co_return std::nullopt;
  // The pushed route is the deepest shown route of that name.
  RouteNode* pushed = nullptr;
  for (RouteNode* node = top(); node; node = node->activeChild()) {
    if (node->name() == name) pushed = node;
  }
  // A guard may have redirected to another route, so the name need not be on the shown path.
  if (!pushed) co_return std::nullopt;
  // The exit outlives the node, so its signal reaches this coroutine after
  // the node is deleted.
  const std::shared_ptr<RouteExit> exit = pushed->exit();
  co_await nextSignal(exit.get(), &RouteExit::left);
  co_return exit->result;
}

int StackRouter::removeRoutesNamed(const QString& name) {
  int removed = 0;
  // Going down keeps takeAt() from shifting entries not yet visited. Removing A from [A, B, A]
  // leaves [B] and returns 2; from [A, A] it leaves the lowest A and returns 1.
  for (int i = int(stack_.size()) - 1; i >= 0 && stack_.size() > 1; --i) {
    if (stack_.at(i)->name() != name) continue;
    RouteNode* node = stack_.takeAt(i);
    for (const auto& observer : observers_) observer->didRemove(*node);
    node->deleteLater();
    ++removed;
  }
  if (removed > 0) notifyChanged();
  return removed;
}

void StackRouter::setActiveTab(RouteNode* tabs, int index) {
  if (!tabs || !tabs->isTabs() || index < 0 || index >= tabs->children().size()) return;
  if (tabs->activeIndex() == index) return;
  const RouteNode* previous = tabs->activeChild();
  tabs->setActiveIndex(index);
  for (const auto& observer : observers_) observer->didChangeTab(*tabs->activeChild(), previous);
  notifyChanged();
}

QList<QObject*> StackRouter::stackObjects() const {
  QList<QObject*> out;
  for (RouteNode* node : stack_) out.append(node);
  return out;
}

bool StackRouter::canPop() const { return poppable() != nullptr; }

QStringList StackRouter::currentRouteNames() const {
  QStringList names;
  for (RouteNode* node = top(); node; node = node->activeChild()) names << node->name();
  return names;
}

QString StackRouter::currentRouteName() const {
  const QStringList names = currentRouteNames();
  return names.isEmpty() ? QString() : names.last();
}

QString StackRouter::currentPath() const {
  QString path;
  for (RouteNode* node = top(); node; node = node->activeChild()) {
    if (path.isEmpty()) {
      path = node->path();
    } else {
      // A parent path ending in a slash gets no second one: "/" and "home" give "/home".
      if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
      path += node->path();
    }
  }
  return path;
}

QStringList StackRouter::describe() const {
  QStringList lines;
  for (RouteNode* root : stack_) {
    QStringList names;
    for (RouteNode* node = root; node; node = node->activeChild()) names << node->name();
    lines << names.join(QLatin1StringView(" > "));
  }
  return lines;
}

void StackRouter::notifyChanged() { Q_EMIT changed(); }

}  // namespace quorvel::core
