#pragma once

#include "support/window_click.h"

#include "core/router/route_node.h"
#include "core/storage/memory_secure_storage.h"
#include "devserver/account_routes.h"
#include "devserver/dev_server.h"
#include "main.h"
#include "env/app_config.h"
#include "shell/app_host.h"
#include "shell/root_app_state.h"
#include "env/localization.h"
#include "shell/routes/app_router.h"
#include "env/navigation/router_provider.h"
#include "env/device_providers.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace quorvel::testing {

// The whole application in its window, started against the local backend on
// loopback, with the translations of the source tree and a secure store in
// memory. Tests drive its pages through their QML items and states.
class AccountApp : public ::testing::Test {
 protected:
  // The web site's address in the test configuration (WEBSITE_URL).
  static constexpr const char* kWebsite = "https://quorvel.example";

  void SetUp() override {
    ASSERT_TRUE(server.start());
    const QString base = server.baseUrl().toString();
    QFile env(assets.filePath(QStringLiteral(".env")));
    ASSERT_TRUE(env.open(QIODevice::WriteOnly));
    env.write(QStringLiteral("BASE_URL=%1\nMESSENGER_BASE_URL=%1\nMESSAGE_HUB=%1/hub\nSUPPORTER_BASE_URL=%1\n"
                             "WEBSITE_URL=%2\n")
                  .arg(base, QString::fromLatin1(kWebsite))
                  .toUtf8());
    env.close();
  }

  void TearDown() override {
    host.reset();
    appEnv().clear();
  }

  // Starts the application and waits for its first page.
  void start(const QString& locale = QStringLiteral("en-US")) {
    StartupSteps steps = defaultStartupSteps(assets.path());
    steps.startLocalization = [locale] {
      localization().start(QStringLiteral(QUORVEL_SOURCE_DIR "/assets/translations"));
      localization().setLocale(locale);
    };
    steps.overrides.push_back(secureStorageProvider.overrideWithValue(storage));
    host = std::make_unique<AppHost>();
    bool failed = false;
    appMain(*host, std::move(steps), [&](const QString&) { failed = true; });
    ASSERT_FALSE(failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->rootState()->isShellMounted(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->isExposed(); }, 10000));
  }

  QQuickWindow* window() const { return host->window(); }
  AppRouter& router() const { return *appRouter(*host->container()); }
  QString routeNames() const { return router().currentRouteNames().join(QLatin1Char('/')); }

  // The shown page of a route (its QML root carries "page:" and the route name).
  QQuickItem* page(const char* route) const { return page(QString::fromLatin1(route)); }
  template <class S>
  S* state(const char* route) const {
    return state<S>(QString::fromLatin1(route));
  }
  bool waitForPage(const char* route, int timeout = 10000) const {
    return waitForPage(QString::fromLatin1(route), timeout);
  }
  QQuickItem* page(const QString& route) const {
    return findShown(window()->contentItem(), QStringLiteral("page:") + route);
  }
  // The first visible item of that name in the visual tree below root.
  static QQuickItem* findShown(QQuickItem* root, const QString& name) {
    if (!root || !root->isVisible()) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* item : root->childItems()) {
      if (QQuickItem* found = findShown(item, name)) return found;
    }
    return nullptr;
  }
  // Waits until the page shows and the window has drawn it (a frame is
  // polished and laid out before it is drawn), so that its items stand where
  // a click finds them.
  bool waitForPage(const QString& route, int timeout = 10000) const {
    if (!QTest::qWaitFor([&] { return page(route) != nullptr; }, timeout)) return false;
    QSignalSpy drawn(window(), &QQuickWindow::frameSwapped);
    window()->update();
    if (!drawn.wait(timeout)) return false;
    return page(route) != nullptr;
  }
  static QQuickItem* child(QQuickItem* root, const QString& name) { return findShown(root, name); }
  // An item anywhere in the window (popups included), once it shows.
  QQuickItem* waitForItem(const char* name, int timeout = 5000) const {
    QQuickItem* found = nullptr;
    QTest::qWaitFor([&] { return (found = findShown(window()->contentItem(), QString::fromLatin1(name))) != nullptr; },
                    timeout);
    return found;
  }
  // Pastes text into a field through the clipboard.
  void paste(QQuickItem* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    QGuiApplication::clipboard()->setText(text);
    field->forceActiveFocus();
    QTest::keyClick(window(), Qt::Key_V, Qt::ControlModifier);
    settle();
  }
  template <class S>
  S* state(const QString& route) const {
    QQuickItem* shown = page(route);
    return shown ? shown->findChild<S*>() : nullptr;
  }

  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  void click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    clickCentreOf(window(), item);
    settle();
  }
  // Clicks into a field and types the text.
  void type(QQuickItem* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    settle();
    typeText(text);
    settle();
  }
  void key(Qt::Key key) {
    QTest::keyClick(window(), key);
    settle();
  }
  // Replaces the whole text of a field.
  void retype(QQuickItem* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window(), Qt::Key_Backspace);
    settle();
    typeText(text);
    settle();
  }

  // Key presses for each character (the window form of keyClicks).
  void typeText(const QString& text) {
    for (const QChar c : text) QTest::keyClick(window(), c.toLatin1());
  }

  static QString tr(const char* key) { return localization().tr(QString::fromLatin1(key)); }

  // The window's snack-bar host, which the application shell shows over every
  // page, and the text of its current toast or snack bar ("" when none).
  SnackBarController* snackBars() const { return host->rootState()->snackBars(); }
  QString toast() const { return snackBars()->showing() ? snackBars()->message() : QString(); }
  // The message the shell's snack-bar host draws, when one shows.
  QString shownSnackBarText() const {
    QQuickItem* text = findShown(window()->contentItem(), QStringLiteral("snackBarMessage"));
    return text ? text->property("text").toString() : QString();
  }
  // A button of the dialog open in the window's dialog host.
  QQuickItem* dialogButton(const char* name) const { return waitForItem(name); }
  DialogController* dialogs() const { return host->rootState()->dialogs(); }

  QTemporaryDir assets;
  devserver::DevServer server;
  std::shared_ptr<core::MemorySecureStorage> storage = std::make_shared<core::MemorySecureStorage>();
  std::unique_ptr<AppHost> host;
};

}  // namespace quorvel::testing
