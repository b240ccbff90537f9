/*
 * Drives the router through a small route table: finding routes, pushing, popping, replacing,
 * switching tabs, checking arguments, asking guards and handing back results. Each test builds its
 * own router and calls start() before it navigates, since that puts the initial route on the
 * stack. Guards and observers are recording helpers, so a test can check both the resulting stack
 * and what the router told others on the way. Navigation runs as coroutines, which most tests wait
 * for through run().
 */
#include "core/router/boxed_value.h"
#include "core/router/route_errors.h"
#include "core/router/stack_router.h"
#include "core/value/value.h"
#include "support/task_result.h"

#include "support/pending_task.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPromise>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace quorvel::core;

namespace {

struct ScreenArgs final {
  Field<std::optional<QString>> key;
  Field<QString> id;
  // In EditorRoute this is also the index of the tab to open first.
  Field<int> tab = 0;
  QUORVEL_ROUTE_ARGS(ScreenArgs, key, id, tab)
};

// The only field has a default, so a route using this class can be opened without arguments.
struct OtherArgs final {
  Field<int> count = 0;
  QUORVEL_ROUTE_ARGS(OtherArgs, count)
};

// A small table: a start page, a nested stack, tabs holding tabs, and a tab
// router whose tabs are built from its arguments.
QList<RouteDefinition> fixtureTable() {
  RouteDefinition start = pageRoute(QStringLiteral("StartRoute"), QStringLiteral("StartPage"));
  // This is the route that start() opens and that gets the path "/".
  start.initial = true;

  RouteDefinition wizard = pageRoute(QStringLiteral("WizardRoute"), QStringLiteral("WizardPage"));
  wizard.kind = RouteKind::stack;
  wizard.children = {pageRoute(QStringLiteral("StepOneRoute"), QStringLiteral("StepOnePage")),
                     pageRoute(QStringLiteral("StepTwoRoute"), QStringLiteral("StepTwoPage"))};

  RouteDefinition inner = pageRoute(QStringLiteral("InnerRoute"), QStringLiteral("InnerPage"));
  inner.kind = RouteKind::tabs;
  inner.children = {pageRoute(QStringLiteral("LeftRoute"), QStringLiteral("LeftPage")),
                    pageRoute(QStringLiteral("RightRoute"), QStringLiteral("RightPage"))};
  RouteDefinition home = pageRoute(QStringLiteral("HomeRoute"), QStringLiteral("HomePage"));
  home.kind = RouteKind::tabs;
  // ExtraRoute is defined here as a tab and again at the top level, which gives a lookup by name
  // two places to choose from.
  home.children = {inner, optionalArgsRoute<OtherArgs>(QStringLiteral("ExtraRoute"), QStringLiteral("ExtraPage"))};

  RouteDefinition editor = argsRoute<ScreenArgs>(QStringLiteral("EditorRoute"), QStringLiteral("EditorPage"));
  editor.kind = RouteKind::tabs;
  editor.children = {argsRoute<ScreenArgs>(QStringLiteral("EditorInfoRoute"), QStringLiteral("EditorInfoPage")),
                     argsRoute<ScreenArgs>(QStringLiteral("EditorMoreRoute"), QStringLiteral("EditorMorePage"))};
  // Each tab gets a copy of the parent's arguments. This relies on EditorRoute holding ScreenArgs,
  // because as() returns null for any other class.
  editor.tabs = [](const RouteValue& parent) {
    const auto* args = parent.args.as<ScreenArgs>();
    return QList<RouteValue>{{.name = QStringLiteral("EditorInfoRoute"), .args = *args},
                             {.name = QStringLiteral("EditorMoreRoute"), .args = *args}};
  };
  // The number is passed on without a range check; the router itself settles an index past the
  // last tab.
  editor.initialTab = [](const RouteValue& parent) { return parent.args.as<ScreenArgs>()->tab(); };

  return {start,
          wizard,
          home,
          editor,
          argsRoute<ScreenArgs>(QStringLiteral("DetailRoute"), QStringLiteral("DetailPage")),
          optionalArgsRoute<OtherArgs>(QStringLiteral("ExtraRoute"), QStringLiteral("ExtraPage"))};
}

// Leaving out args gives an empty holder, which is how the tests ask for a route without
// arguments.
RouteValue route(const char* name, AnyRouteArgs args = {}) {
  return {.name = QString::fromLatin1(name), .args = std::move(args)};
}

// Waits for the navigation and returns its answer. An exception from the coroutine comes out of
// this call, which the EXPECT_THROW checks depend on.
bool run(QCoro::Task<bool> task) { return quorvel::testing::resultOf(std::move(task)); }

// Notes each route it is asked about, then redirects, refuses or lets it through by name. The
// tests change the names between navigations to alter its answer.
class RecordingGuard final : public RouteGuard {
 public:
  QCoro::Task<GuardDecision> onNavigation(const RouteValue& value, StackRouter&) override {
    seen << value.name;
    // The redirect target carries no arguments, so redirectTo has to name a route that can be
    // opened without them.
    if (value.name == redirectFrom) co_return GuardDecision::redirect(RouteValue{.name = redirectTo});
    if (value.name == refuse) co_return GuardDecision::none();
    co_return GuardDecision::next();
  }
  QStringList seen;
  QString redirectFrom, redirectTo, refuse;
};

// Turns each callback into a line of text, kept in the order in which the router made the calls.
class RouterRecordingObserver final : public NavigatorObserver {
 public:
  void didPush(const RouteNode& r, const RouteNode*) override { lines << "push " + r.name(); }
  void didPop(const RouteNode& r, const RouteNode*) override { lines << "pop " + r.name(); }
  void didRemove(const RouteNode& r) override { lines << "remove " + r.name(); }
  void didReplace(const RouteNode& r, const RouteNode& old) override { lines << "replace " + old.name() + " -> " + r.name(); }
  void didChangeTab(const RouteNode& r, const RouteNode* p) override {
    // The previous tab may be null, in which case its place in the line stays blank.
    lines << "tab " + (p ? p->name() : QString()) + " -> " + r.name();
  }
  QStringList lines;
};

// Makes the protected hook for root pages visible to the tests. Pages popped from a nested stack
// do not reach it.
class PoppingRouter final : public StackRouter {
 public:
  using StackRouter::StackRouter;
  QStringList popped;

 protected:
  void didPopRootPage(const RouteNode& removed) override { popped << removed.name(); }
};

}  // namespace

TEST(KebabCase, KeepsDigitsWithTheWordBefore) {
  EXPECT_EQ(kebabCase("DashboardRoute"), "dashboard-route");
  // A run of capitals is split before its last letter when a new word starts there: "QRRoute"
  // becomes "qr-route".
  EXPECT_EQ(kebabCase("ScanQRRoute"), "scan-qr-route");
  EXPECT_EQ(kebabCase("SignIn1PhoneRoute"), "sign-in1-phone-route");
  EXPECT_EQ(kebabCase("Register4WelcomeRoute"), "register4-welcome-route");
  EXPECT_EQ(kebabCase("A"), "a");
}

// Default paths come from the route name. Top-level paths start with a slash and nested ones do
// not, so joining a chain gives a path such as "/wizard-route/step-one-route".
TEST(RouteCollection, FillsDefaultPathsAndFindsTheShallowestPlace) {
  const RouteCollection routes(fixtureTable());
  EXPECT_EQ(routes.find("StartRoute")->path, "/");
  EXPECT_EQ(routes.find("WizardRoute")->path, "/wizard-route");
  EXPECT_EQ(routes.find("StepOneRoute")->path, "step-one-route");
  EXPECT_EQ(routes.find("LeftRoute")->path, "left-route");
  // ExtraRoute stands at the top level and as a tab: the top level wins.
  EXPECT_EQ(routes.chainTo("ExtraRoute").size(), 1);
  // The chain holds HomeRoute, InnerRoute and LeftRoute. An unknown name gives an empty chain and
  // no exception.
  EXPECT_EQ(routes.chainTo("LeftRoute").size(), 3);
  EXPECT_TRUE(routes.chainTo("NoSuchRoute").isEmpty());
}

TEST(StackRouter, StartsOnTheInitialRouteAndPushesAndPops) {
  PoppingRouter router(fixtureTable());
  ASSERT_TRUE(run(router.start()));
  EXPECT_EQ(router.describe(), QStringList{"StartRoute"});
  EXPECT_EQ(router.currentPath(), "/");
  EXPECT_FALSE(router.canPop());

  ASSERT_TRUE(run(router.push(route("DetailRoute", ScreenArgs{.id = "d1"}))));
  EXPECT_EQ(router.describe(), (QStringList{"StartRoute", "DetailRoute"}));
  EXPECT_EQ(router.top()->argsText(), "ScreenArgs{key: null, id: d1, tab: 0}");
  EXPECT_TRUE(router.canPop());

  EXPECT_TRUE(router.pop());
  EXPECT_EQ(router.popped, QStringList{"DetailRoute"});
  EXPECT_FALSE(router.pop());  // the last root page stays
  EXPECT_EQ(router.describe(), QStringList{"StartRoute"});
}

TEST(StackRouter, PlacesANestedChildInsideItsParentStack) {
  PoppingRouter router(fixtureTable());
  run(router.start());
  // Only the child is named, yet its parent WizardRoute is created around it, and the two take up
  // one entry of the root stack.
  ASSERT_TRUE(run(router.push(route("StepOneRoute"))));
  EXPECT_EQ(router.describe(), (QStringList{"StartRoute", "WizardRoute > StepOneRoute"}));
  EXPECT_EQ(router.currentPath(), "/wizard-route/step-one-route");

  // The next step goes onto the same nested stack.
  ASSERT_TRUE(run(router.push(route("StepTwoRoute"))));
  // Still StartRoute and a single WizardRoute: the second step did not create another parent.
  ASSERT_EQ(router.stack().size(), 2);
  EXPECT_EQ(router.top()->children().size(), 2);
  // Only the active route of each level is listed, so StepOneRoute, which lies under StepTwoRoute,
  // is missing.
  EXPECT_EQ(router.currentRouteNames(), (QStringList{"WizardRoute", "StepTwoRoute"}));

  // Popping takes the nested top first; the root stack's own pop runs only after.
  EXPECT_TRUE(router.pop());
  EXPECT_EQ(router.currentRouteNames(), (QStringList{"WizardRoute", "StepOneRoute"}));
  EXPECT_TRUE(router.popped.isEmpty());
  // StepOneRoute is the last page of the nested stack, so this pop takes the whole WizardRoute off
  // the root stack.
  EXPECT_TRUE(router.pop());
  EXPECT_EQ(router.popped, QStringList{"WizardRoute"});
}

TEST(StackRouter, BuildsTabRoutersAndSwitchesTabsOfTheShownOne) {
  StackRouter router(fixtureTable());
  auto observer = std::make_shared<RouterRecordingObserver>();
  router.addObserver(observer);
  run(router.start());

  // Naming the innermost tab builds both tab routers above it and makes the right tab active at
  // each level.
  ASSERT_TRUE(run(router.push(route("RightRoute"))));
  EXPECT_EQ(router.currentRouteNames(), (QStringList{"HomeRoute", "InnerRoute", "RightRoute"}));
  EXPECT_EQ(router.currentPath(), "/home-route/inner-route/right-route");
  RouteNode* home = router.top();
  ASSERT_EQ(home->children().size(), 2);
  // The optional-argument tab was built with its defaults.
  EXPECT_EQ(home->children().at(1)->argsText(), "OtherArgs{count: 0}");
  // A back action leaves the tab router's page, never one of its tabs.
  EXPECT_TRUE(router.canLeave(home));
  EXPECT_FALSE(router.canLeave(home->activeChild()));
  // StartRoute is the bottom of the root stack, so there is nothing to go back to from it.
  EXPECT_FALSE(router.canLeave(router.stack().first()));

  // A route that is a tab of the shown tab router switches tabs, it pushes nothing.
  ASSERT_TRUE(run(router.push(route("LeftRoute"))));
  EXPECT_EQ(router.stack().size(), 2);
  EXPECT_EQ(router.currentRouteName(), "LeftRoute");
  EXPECT_TRUE(observer->lines.contains("tab RightRoute -> LeftRoute"));
  // The check fails only if pop reports success while both root entries are still there, which
  // would mean that it had acted on a tab.
  EXPECT_FALSE(router.pop() && router.stack().size() == 2);  // tabs are not popped
}

TEST(StackRouter, TabsCarryTheParentsArgumentsAndOpenOnTheChosenTab) {
  StackRouter router(fixtureTable());
  run(router.start());
  ASSERT_TRUE(run(router.push(route("EditorRoute", ScreenArgs{.id = "e7", .tab = 1}))));
  RouteNode* editor = router.top();
  // The tab field of 1 goes through initialTab and selects the second tab, EditorMoreRoute.
  EXPECT_EQ(editor->activeIndex(), 1);
  EXPECT_EQ(router.currentRouteName(), "EditorMoreRoute");
  for (RouteNode* tab : editor->children()) {
    ASSERT_NE(tab->value().args.as<ScreenArgs>(), nullptr);
    EXPECT_EQ(tab->value().args.as<ScreenArgs>()->id(), "e7");
  }
  // An index past the last tab shows the last one.
  ASSERT_TRUE(run(router.push(route("EditorRoute", ScreenArgs{.id = "e8", .tab = 9}))));
  // Index 9 is brought down to 1, the last of the two tabs.
  EXPECT_EQ(router.top()->activeIndex(), 1);
}

// The type error covers two cases: arguments of the wrong class, and arguments for a route that
// takes none. An unknown name has its own error.
TEST(StackRouter, RejectsMissingWrongAndUnknownArguments) {
  StackRouter router(fixtureTable());
  run(router.start());
  EXPECT_THROW(run(router.push(route("DetailRoute"))), MissingRouteArgsError);
  EXPECT_THROW(run(router.push(route("DetailRoute", OtherArgs{.count = 1}))), RouteArgsTypeError);
  EXPECT_THROW(run(router.push(route("StartRoute", OtherArgs{}))), RouteArgsTypeError);
  // A child whose parent needs arguments cannot be reached without them.
  EXPECT_THROW(run(router.push(route("EditorInfoRoute", ScreenArgs{.id = "x"}))), MissingRouteArgsError);
  EXPECT_THROW(run(router.push(route("NoSuchRoute"))), UnknownRouteError);
  // Nothing was added by the failed navigations.
  EXPECT_EQ(router.describe(), QStringList{"StartRoute"});
  // Optional arguments fall back to their defaults.
  ASSERT_TRUE(run(router.push(route("ExtraRoute"))));
  EXPECT_EQ(router.top()->argsText(), "OtherArgs{count: 0}");
}

TEST(StackRouter, GuardsSeeEveryRouteAddedAndMayRedirectOrRefuse) {
  StackRouter router(fixtureTable());
  auto guard = std::make_shared<RecordingGuard>();
  router.addGuard(guard);
  run(router.start());
  // The guard was also asked about the initial route, so the list is emptied to leave only what
  // the push adds.
  guard->seen.clear();

  ASSERT_TRUE(run(router.push(route("LeftRoute"))));
  // Parents first, then the shown tab; the tab that is not shown is not guarded.
  EXPECT_EQ(guard->seen, (QStringList{"HomeRoute", "InnerRoute", "LeftRoute"}));

  guard->seen.clear();
  guard->redirectFrom = "StepOneRoute";
  guard->redirectTo = "StepTwoRoute";
  ASSERT_TRUE(run(router.push(route("StepOneRoute"))));
  EXPECT_EQ(router.currentRouteNames(), (QStringList{"WizardRoute", "StepTwoRoute"}));
  // One child shows that the redirect target took the place of StepOneRoute and was not put on top
  // of it.
  EXPECT_EQ(router.top()->children().size(), 1);

  guard->refuse = "DetailRoute";
  const QStringList before = router.describe();
  // A refusal is an ordinary false result, not an exception, and the stack keeps its earlier
  // content.
  EXPECT_FALSE(run(router.push(route("DetailRoute", ScreenArgs{.id = "z"}))));
  EXPECT_EQ(router.describe(), before);
}

// StartRoute redirects to itself, so without a limit start() would never finish. The error ends it
// before anything is placed on the stack.
TEST(StackRouter, RedirectLoopsEndWithAnError) {
  StackRouter router(fixtureTable());
  auto guard = std::make_shared<RecordingGuard>();
  guard->redirectFrom = "StartRoute";
  guard->redirectTo = "StartRoute";
  router.addGuard(guard);
  EXPECT_THROW(run(router.start()), RouteError);
  EXPECT_TRUE(router.stack().isEmpty());
}

TEST(StackRouter, ReplaceAllSwapsTheWholeStack) {
  StackRouter router(fixtureTable());
  auto observer = std::make_shared<RouterRecordingObserver>();
  router.addObserver(observer);
  run(router.start());
  run(router.push(route("StepOneRoute")));
  int changes = 0;
  // Connected after the setup, so that only the signals of replaceAll are counted.
  QObject::connect(&router, &StackRouter::changed, [&] { ++changes; });

  ASSERT_TRUE(run(router.replaceAll({route("StartRoute"), route("DetailRoute", ScreenArgs{.id = "q"})})));
  EXPECT_EQ(router.describe(), (QStringList{"StartRoute", "DetailRoute"}));
  EXPECT_TRUE(observer->lines.contains("remove WizardRoute"));
  // Listeners hear of the swap once, although WizardRoute goes and DetailRoute comes, so they do
  // not react to a half-changed stack.
  EXPECT_EQ(changes, 1);
}

// The guard's answer decides before the old routes are given up: with DetailRoute refused,
// StartRoute is still there.
TEST(StackRouter, AGuardThatRefusesLeavesAReplacedStackAsItWas) {
  StackRouter router(fixtureTable());
  auto guard = std::make_shared<RecordingGuard>();
  router.addGuard(guard);
  run(router.start());
  guard->refuse = "DetailRoute";
  EXPECT_FALSE(run(router.replaceAll({route("DetailRoute", ScreenArgs{.id = "q"})})));
  EXPECT_EQ(router.describe(), QStringList{"StartRoute"});
}

// Pushes a route and stores what it hands back once it has left.
QCoro::Task<void> pushAndKeepResult(StackRouter* router, RouteValue value,
                                    std::optional<std::optional<QVariant>>* out) {
  // Two optionals keep two questions apart: the outer one is filled once the route has left, and
  // the inner one is empty when it left without a result. The router and out must outlive the
  // wait, since out is written only at its end.
  auto pushing = router->pushForResult(std::move(value));
  *out = co_await std::move(pushing);
}

// Each way of leaving a route must end the wait, or the caller would hang. Only popWithResult
// brings a value back; a plain pop, a replaced stack and a removal by name all end with an empty
// one.
TEST(StackRouter, APushedRouteHandsBackTheResultItWasPoppedWith) {
  struct Case {
    const char* how;
    const char* pushed;
    std::function<void(StackRouter&)> leave;
    std::optional<QVariant> expected;
  };
  const QList<Case> cases{
      {"popped with a result", "DetailRoute", [](StackRouter& r) { r.popWithResult(42); }, QVariant(42)},
      {"a plain back", "DetailRoute", [](StackRouter& r) { r.pop(); }, std::nullopt},
      {"a replaced stack", "DetailRoute", [](StackRouter& r) { run(r.replaceAll({route("StartRoute")})); },
       std::nullopt},
      {"removed by name", "DetailRoute", [](StackRouter& r) { r.removeRoutesNamed(QStringLiteral("DetailRoute")); },
       std::nullopt},
      {"the top of a nested stack", "StepTwoRoute", [](StackRouter& r) { r.popWithResult(QStringLiteral("done")); },
       QVariant(QStringLiteral("done"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    StackRouter router(fixtureTable());
    run(router.start());
    // This puts WizardRoute with StepOneRoute underneath, so the StepTwoRoute case lands on the
    // nested stack and its result has to come back from there.
    run(router.push(route("StepOneRoute")));
    std::optional<std::optional<QVariant>> result;
    const QString name = QString::fromLatin1(c.pushed);
    // DetailRoute cannot be opened without ScreenArgs, while StepTwoRoute takes no arguments.
    auto waiting = pushAndKeepResult(&router, route(c.pushed, name == "DetailRoute" ? AnyRouteArgs(ScreenArgs{.id = "d"})
                                                                                 : AnyRouteArgs()),
                                     &result);
    // The leave step acts on whatever is on top, so the pushed route has to be shown first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return router.currentRouteNames().last() == name; }, 5000));
    EXPECT_FALSE(result.has_value()) << "waits while the route is shown";
    c.leave(router);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, c.expected);
  }
}

TEST(StackRouter, APopWithAResultOnTheLastPageDoesNothing) {
  StackRouter router(fixtureTable());
  run(router.start());
  // The result is dropped and the page stays, just as with a plain pop on the last page.
  EXPECT_FALSE(router.popWithResult(true));
  EXPECT_EQ(router.describe(), QStringList{"StartRoute"});
}

TEST(StackRouter, ReplaceSwapsOnlyTheTopRouteAndKeepsTheOnesBelow) {
  StackRouter router(fixtureTable());
  auto observer = std::make_shared<RouterRecordingObserver>();
  router.addObserver(observer);
  run(router.start());
  // The node's address is kept to show later that the same object is still at the bottom, not an
  // equal one built anew.
  RouteNode* start = router.top();
  run(router.push(route("ExtraRoute")));
  int changes = 0;
  QObject::connect(&router, &StackRouter::changed, [&] { ++changes; });

  ASSERT_TRUE(run(router.replace(route("DetailRoute", ScreenArgs{.id = "r"}))));
  EXPECT_EQ(router.describe(), (QStringList{"StartRoute", "DetailRoute"}));
  EXPECT_EQ(router.stack().first(), start) << "the route below is kept, not rebuilt";
  EXPECT_TRUE(observer->lines.contains("replace ExtraRoute -> DetailRoute"));
  // Replacing counts as one change, not as a pop followed by a push.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(router.pop());
  EXPECT_EQ(router.describe(), QStringList{"StartRoute"}) << "back does not return to the replaced route";
}

// ExtraRoute must not be taken off before the guard has agreed, or a refusal would leave the user
// one page further back.
TEST(StackRouter, AGuardThatRefusesAReplacementLeavesTheTopRoute) {
  StackRouter router(fixtureTable());
  auto guard = std::make_shared<RecordingGuard>();
  router.addGuard(guard);
  run(router.start());
  run(router.push(route("ExtraRoute")));
  guard->refuse = "DetailRoute";
  EXPECT_FALSE(run(router.replace(route("DetailRoute", ScreenArgs{.id = "q"}))));
  EXPECT_EQ(router.describe(), (QStringList{"StartRoute", "ExtraRoute"}));
}

// A guard that answers for one route only once released.
class HeldGuard final : public RouteGuard {
 public:
  // The promise is started here and finished in release(), so its future stays pending in between.
  HeldGuard() { gate.start(); }
  QCoro::Task<GuardDecision> onNavigation(const RouteValue& value, StackRouter&) override {
    // Other routes are answered at once, which lets a test navigate elsewhere while the held route
    // waits. After release() the future is finished, and the held route passes as well.
    if (value.name == held) co_await gate.future();
    co_return GuardDecision::next();
  }
  void release() { gate.finish(); }
  QString held;
  // It opens once and cannot be closed again, so each case needs a new guard.
  QPromise<void> gate;
};

// A replacement acts on the route that was on top when it was asked for. When
// that route has gone or been covered by the time the guards answer, the
// stack stays as the member left it.
TEST(StackRouter, AReplacementWhoseRouteLeftTheTopMeanwhileChangesNothing) {
  struct Case {
    const char* meanwhile;
    std::function<void(StackRouter&)> act;
    QStringList expected;
  };
  const QList<Case> cases{
      {"the route was popped", [](StackRouter& r) { r.pop(); }, {"StartRoute"}},
      {"another route was pushed over it", [](StackRouter& r) { run(r.push(route("StepOneRoute"))); },
       {"StartRoute", "ExtraRoute", "WizardRoute > StepOneRoute"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    StackRouter router(fixtureTable());
    auto guard = std::make_shared<HeldGuard>();
    guard->held = QStringLiteral("DetailRoute");
    router.addGuard(guard);
    run(router.start());
    run(router.push(route("ExtraRoute")));
    // The replacement is started but not waited for. It stops at the guard, with ExtraRoute still
    // on top.
    quorvel::testing::PendingTask<bool> replacing(router.replace(route("DetailRoute", ScreenArgs{.id = "r"})));
    // The stack changes here, between the request and the guard's answer. In the second case the
    // push finishes although the replacement is still waiting, because StepOneRoute is not held.
    c.act(router);
    guard->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replacing.done(); }, 5000));
    // The guard did allow the route, so false comes from the changed top and not from a refusal.
    EXPECT_EQ(replacing.value(), std::optional<bool>(false));
    EXPECT_EQ(router.describe(), c.expected);
  }
}

// Equality needs the same class and equal fields. An empty holder differs from a filled one, and
// asking for the wrong class gives null instead of a conversion.
TEST(AnyRouteArgs, ComparesByClassAndFields) {
  const AnyRouteArgs a = ScreenArgs{.id = "1"};
  const AnyRouteArgs b = ScreenArgs{.id = "1"};
  const AnyRouteArgs c = ScreenArgs{.id = "2"};
  const AnyRouteArgs other = OtherArgs{};
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, c);
  EXPECT_NE(a, other);
  EXPECT_NE(a, AnyRouteArgs());
  EXPECT_EQ(AnyRouteArgs().toString(), "null");
  EXPECT_EQ(a.as<OtherArgs>(), nullptr);
}
