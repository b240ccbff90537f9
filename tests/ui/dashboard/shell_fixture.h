#pragma once

#include "support/task_result.h"
#include "support/window_click.h"

#include "core/async/clock.h"
#include "core/async/fake_clock.h"
#include "core/storage/memory_secure_storage.h"
#include "data/api/user_notifier.h"
#include "data/database/drift_database_provider.h"
#include "devserver/dev_server.h"
#include "devserver/shell_routes.h"
#include "env/app_config.h"
#include "shell/dashboard/dashboard_features.h"
#include "shell/dashboard/router_route_navigator.h"
#include "shell/routes/app_router.h"
#include "shell/dashboard/shell_scope.h"
#include "shell/dashboard/tab_route_observer.h"
#include "env/localization.h"
#include "env/navigation/router_provider.h"
#include "shell/routes/app_router.h"
#include "env/device_providers.h"
#include "features/video/authorized_images.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace quorvel::testing {

// The features the dashboard starts but that are built elsewhere: records
// every call, in order.
class RecordingFeatures final : public DashboardFeatures {
 public:
  QCoro::Task<void> refreshNotifications() override { return record("refreshNotifications"); }
  QCoro::Task<void> refreshJoinRequestCount() override { return record("refreshJoinRequestCount"); }
  QCoro::Task<void> refreshManagedChannels() override { return recordLoad("refreshManagedChannels"); }
  QCoro::Task<void> refreshMyChannels() override { return recordLoad("refreshMyChannels"); }
  QCoro::Task<void> refreshVideosAvailable() override { return record("refreshVideosAvailable"); }
  QCoro::Task<void> syncMessengerThreads() override { return record("syncMessengerThreads"); }
  QCoro::Task<void> reconnectRealtime() override { return record("reconnectRealtime"); }
  void pauseActiveVideos() override { calls << QStringLiteral("pauseActiveVideos"); }

  int count(const QString& call) const { return int(calls.count(call)); }
  QStringList calls;
  // How long a channel list load takes on the clock (none: it ends at once).
  std::chrono::milliseconds channelLoadTime{0};

 private:
  QCoro::Task<void> record(const char* call) {
    calls << QString::fromLatin1(call);
    co_return;
  }
  QCoro::Task<void> recordLoad(const char* call) {
    calls << QString::fromLatin1(call);
    if (channelLoadTime.count() > 0) co_await core::sleep(channelLoadTime);
  }
};

// Addresses handed to the platform's opener (no browser opens in tests).
class RecordingLauncher final : public UrlLauncher {
 public:
  bool canLaunch(const QUrl&) override { return canOpen; }
  bool launch(const QUrl& url) override {
    launched << url.toString();
    return canOpen;
  }
  bool canOpen = true;
  QStringList launched;
};

// The shell as the application runs it: the local backend on loopback, the
// configuration pointing at it, a container with the main database on disk
// (memory-backed key store), the real router with the navigation observer,
// the texts of assets/translations, a fake clock, and the scope the pages use.
class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    devserver::installShellRoutes(server);
    ASSERT_TRUE(server.start());
    const QString base = server.baseUrl().toString();
    appEnv().loadFromString(QStringLiteral("BASE_URL=") + base + QStringLiteral("\nMESSENGER_BASE_URL=") + base +
                            QStringLiteral("\nSUPPORTER_BASE_URL=") + base + QStringLiteral("\nMESSAGE_HUB=") + base +
                            QStringLiteral("/hub\n") + extraEnv());
    features = std::make_shared<RecordingFeatures>();
    auto f = features;
    auto storage = std::make_shared<core::MemorySecureStorage>();
    std::vector<core::Override> overrides{
        secureStorageProvider.overrideWith(
            [storage](const core::Ref&) -> std::shared_ptr<core::SecureStorage> { return storage; }),
        dashboardFeaturesProvider.overrideWith(
            [f](const core::Ref&) -> std::shared_ptr<DashboardFeatures> { return f; }),
        packageInfoLoaderProvider.overrideWith([](core::Ref) -> QCoro::Task<PackageInfo> {
          co_return PackageInfo{.version = QStringLiteral("1.1.9-beta.2"), .buildNumber = QStringLiteral("1109")};
        }),
        routerRouteNavigatorOverride(),
    };
    for (core::Override& extra : extraOverrides()) overrides.push_back(std::move(extra));
    container = std::make_unique<core::ProviderContainer>(std::vector<std::shared_ptr<core::ProviderObserver>>{},
                                                          std::move(overrides));
    databaseAlive = container->listen(driftDatabaseProvider, [](const auto*, const auto&) {});
    wait(container->future(driftDatabaseProvider));
    localization = std::make_unique<Localization>();
    localization->start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
    localization->setLocale(QStringLiteral("en-US"));
    router = appRouter(*container);
    router->addObserver(std::make_shared<TabRouteObserver>(*container));
    scope = std::make_unique<ShellScope>(*container, *router, *localization, launcher, links);
  }

  void TearDown() override {
    root_.reset();
    window_.reset();
    engine_.reset();
    scope.reset();
    router.reset();
    userAlive.close();
    databaseAlive.close();
    container.reset();
    appEnv().clear();
  }

  virtual QString extraEnv() const { return {}; }
  // Providers a suite replaces besides the ones above.
  virtual std::vector<core::Override> extraOverrides() { return {}; }

  // Signs a member in locally: the user the dashboard and the menus read.
  void signIn(const QString& firstName = QStringLiteral("Ada"), QStringList permissions = {}) {
    userAlive = container->listen(userProvider, [](const auto*, const auto&) {});
    container->notifier(userProvider)
        .setUser(UserModel{.id = QStringLiteral("u1"), .firstName = firstName, .lastName = QStringLiteral("Lovelace"),
                           .fullName = firstName + QStringLiteral(" Lovelace"), .permissions = permissions});
  }

  // Pushes a route and lets its page come up.
  void push(const QString& name) {
    wait(router->push(core::RouteValue{.name = name}));
    settle();
  }

  // The router's view in a window of the given size. (Dialogs and snack bars
  // are read from their controllers; with `windowHosts` the pages show theirs
  // in the scope's, as in the application.)
  void showRouter(QSize size, bool windowHosts = false) {
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine_->rootContext()->setContextProperty(QStringLiteral("shellScope"), scope.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("testRouter"), router.get());
    installAuthorizedImages(engine_.get(), *container);
    window_ = std::make_unique<QQuickWindow>();
    window_->resize(size);
    QQmlComponent component(engine_.get());
    component.setData(
        "import QtQuick\nimport Quorvel\n"
        "Item {\n"
        "  Component.onCompleted: Kit.assetsPath = \"" QUORVEL_SOURCE_DIR "/assets\"\n"
        "  RouterView { anchors.fill: parent; router: testRouter\n" +
            QByteArray(windowHosts ? "    snackBars: shellScope.snackBars; dialogs: shellScope.dialogs\n" : "") +
            "  }\n"
        "  BottomSheetHost { anchors.fill: parent; controller: shellScope.sheets }\n"
        "}\n",
        QUrl(QStringLiteral("qrc:/shell_fixture.qml")));
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root_, nullptr) << component.errorString().toStdString();
    root_->setParentItem(window_->contentItem());
    root_->setSize(window_->size());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    settle();
  }

  // What the window shows now.
  QImage grabWindow() { return window_->grabWindow(); }
  QQuickWindow* window() const { return window_.get(); }

  void resize(QSize size) {
    window_->resize(size);
    root_->setSize(size);
    settle();
  }

  void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (window_) window_->contentItem()->polish();
    QCoreApplication::processEvents();
  }

  // Lets the clock run: timers, debounces and animations driven by it.
  void advance(std::chrono::milliseconds step) {
    clock.advance(step);
    settle();
  }

  // Waits (on the real event loop: database worker, loopback) until the
  // condition holds; false after fifteen seconds. The bound is generous: on
  // a small machine running many tests at once, a page's first refresh
  // (several requests to the local backend, pictures drawn) has taken more
  // than five.
  template <class F>
  bool waitUntil(F&& condition) {
    return QTest::qWaitFor([&] {
      settle();
      return condition();
    }, 15000);
  }
  // Waits until the backend has received an analytics event of this name.
  bool waitForEvent(const QString& name) {
    return waitUntil([&] { return analyticsEvents().contains(name); });
  }

  // Searches the visual tree (Repeater and Loader items, popups) and the
  // object tree below the root.
  template <class T = QQuickItem>
  T* find(const QString& objectName) const {
    return root_ ? qobject_cast<T*>(findIn(root_.get(), objectName)) : nullptr;
  }
  static QObject* findIn(QObject* object, const QString& objectName) {
    if (!object) return nullptr;
    if (object->objectName() == objectName) return object;
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
      for (QQuickItem* child : item->childItems()) {
        if (QObject* found = findIn(child, objectName)) return found;
      }
    }
    for (QObject* child : object->children()) {
      if (qobject_cast<QQuickItem*>(child) && qobject_cast<QQuickItem*>(child)->parentItem() == object) continue;
      if (QObject* found = findIn(child, objectName)) return found;
    }
    return nullptr;
  }

  // Shown when it and every ancestor are visible and it has a size.
  static bool shown(QQuickItem* item) { return item && item->isVisible() && item->width() > 0 && item->height() > 0; }

  void click(QQuickItem* item) {
    clickCentreOf(window_.get(), item);
    settle();
  }

  // Turns the mouse wheel over an item by `notches` (below 0: towards the
  // member, scrolling the content further down).
  void wheel(QQuickItem* item, int notches) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QWheelEvent event(centre, window_->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Scroll areas measure the wheel's speed from the events' times.
    wheelTime_ += 1000;
    event.setTimestamp(wheelTime_);
    QCoreApplication::sendEvent(window_.get(), &event);
    settle();
  }

  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window_.get(), key, modifiers);
    settle();
  }

  // The analytics events the backend received, by name, in order.
  QStringList analyticsEvents() const {
    QStringList names;
    for (const auto& request : server.requestLog().matching("POST", QStringLiteral("/api/analytics"))) {
      names << request.jsonObject().value(QStringLiteral("event")).toString();
    }
    return names;
  }
  // The last analytics event of this name.
  QJsonObject analyticsEvent(const QString& name) const {
    QJsonObject found;
    for (const auto& request : server.requestLog().matching("POST", QStringLiteral("/api/analytics"))) {
      if (request.jsonObject().value(QStringLiteral("event")).toString() == name) found = request.jsonObject();
    }
    return found;
  }

  template <typename T>
  static T wait(QCoro::Task<T>&& task) {
    return resultOf(std::move(task));
  }

  devserver::DevServer server;
  core::FakeClock clock;
  core::ScopedClockOverride clockOverride{clock};
  std::shared_ptr<RecordingFeatures> features;
  RecordingLauncher launcher;
  ShellLinks links{.websiteBaseUrl = QStringLiteral("https://site.example"),
                   .supportEmail = QStringLiteral("help@site.example")};
  std::unique_ptr<core::ProviderContainer> container;
  core::ProviderSubscription databaseAlive;
  core::ProviderSubscription userAlive;
  std::unique_ptr<Localization> localization;
  std::shared_ptr<AppRouter> router;
  std::unique_ptr<ShellScope> scope;

 private:
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQuickWindow> window_;
  std::unique_ptr<QQuickItem> root_;
  ulong wheelTime_ = 0;
};

}  // namespace quorvel::testing
