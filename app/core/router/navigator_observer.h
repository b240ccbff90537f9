#pragma once

namespace quorvel::core {

class RouteNode;

// Told about every change of a router's stacks and tabs. `previous` is the
// route that was on top of the same stack before (or nullptr).
class NavigatorObserver {
 public:
  virtual ~NavigatorObserver() = default;
  virtual void didPush(const RouteNode& /*route*/, const RouteNode* /*previous*/) {}
  virtual void didPop(const RouteNode& /*route*/, const RouteNode* /*previous*/) {}
  virtual void didRemove(const RouteNode& /*route*/) {}
  // `route` took the place of `old` on the root stack.
  virtual void didReplace(const RouteNode& /*route*/, const RouteNode& /*old*/) {}
  // A tab router showed another tab; `previousTab` is nullptr for the tab a
  // new tab router opens on.
  virtual void didChangeTab(const RouteNode& /*tab*/, const RouteNode* /*previousTab*/) {}
};

}  // namespace quorvel::core
