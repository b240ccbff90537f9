#pragma once

#include "support/task_result.h"

#include "core/storage/memory_secure_storage.h"
#include "data/api/database_reset.h"
#include "data/api/route_navigator.h"
#include "data/api/token_notifier.h"
#include "data/database/drift_database_provider.h"
#include "data/services/auth_service.h"
#include "devserver/auth_routes.h"
#include "devserver/dev_server.h"
#include "env/app_config.h"
#include "env/device_providers.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace quorvel::testing {

// Records the database resets of a sign-out.
class RecordingDatabaseReset final : public DatabaseReset {
 public:
  QCoro::Task<void> resetAppDatabase() override {
    calls.append(QStringLiteral("app"));
    co_return;
  }
  QCoro::Task<void> resetMessagingDatabase() override {
    calls.append(QStringLiteral("messaging"));
    co_return;
  }
  QStringList calls;
};

// The local backend on loopback with the auth routes, the configuration
// pointing every client at it, a container with an in-memory secure store, a
// navigator that records the route stack, and an application-support folder
// of this test's own (where the real databases live).
class ApiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dataHome.isValid());
    previousDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    devserver::installAuthRoutes(server);
    ASSERT_TRUE(server.start());
    base = server.baseUrl().toString();
    configure({});
    storage = std::make_shared<core::MemorySecureStorage>();
    navigator = std::make_shared<RouteStackNavigator>();
    resets = std::make_shared<RecordingDatabaseReset>();
  }
  void TearDown() override {
    if (container && realDatabases) {
      // The provider closes the database in the background when disposed;
      // closed here first, so that no close is left running after the test.
      const auto value = container->read(driftDatabaseProvider);
      if (value.hasValue() && !value.hasError()) {
        if (const std::shared_ptr<AppDatabase> database = *value.valueOrNull(); database && !database->isClosed()) {
          wait(database->close());
        }
      }
    }
    container.reset();
    QCoreApplication::processEvents();
    appEnv().clear();
    qputenv("XDG_DATA_HOME", previousDataHome);
  }

  void configure(const QString& extra) {
    appEnv().loadFromString(QStringLiteral("BASE_URL=") + base + QStringLiteral("\nMESSAGING_BASE_URL=") + base +
                            QStringLiteral("\nMESSENGER_BASE_URL=") + base + QStringLiteral("\nSUPPORTER_BASE_URL=") +
                            base + QStringLiteral("\nMESSAGE_HUB=") + base + QStringLiteral("/hub\n") + extra);
  }

  enum class Databases { recorded, real };

  // A container over the fixture's stores. With real databases the resets
  // run on the encrypted database in this test's folder.
  core::ProviderContainer& make(std::vector<core::Override> more = {}, Databases databases = Databases::recorded) {
    auto s = storage;
    auto n = navigator;
    auto r = resets;
    std::vector<core::Override> overrides{
        secureStorageProvider.overrideWith([s](const core::Ref&) -> std::shared_ptr<core::SecureStorage> { return s; }),
        routeNavigatorProvider.overrideWith([n](const core::Ref&) -> std::shared_ptr<RouteNavigator> { return n; }),
        packageInfoProvider.overrideWithValue(
            PackageInfo{.version = QStringLiteral("1.1.9"), .buildNumber = QStringLiteral("1109")}),
    };
    if (databases == Databases::recorded) {
      overrides.push_back(
          databaseResetProvider.overrideWith([r](const core::Ref&) -> std::shared_ptr<DatabaseReset> { return r; }));
    }
    realDatabases = databases == Databases::real;
    for (auto& o : more) overrides.push_back(std::move(o));
    container = std::make_unique<core::ProviderContainer>(std::vector<std::shared_ptr<core::ProviderObserver>>{},
                                                          std::move(overrides));
    return *container;
  }

  void storeToken(core::ProviderContainer& c, const QString& token) {
    wait(c.notifier(tokenProvider).setToken(token));
  }

  // Signs in on the server with its code and returns the stored token.
  QString signIn(core::ProviderContainer& c) {
    wait(c.read(authServiceProvider)->signIn(QStringLiteral("+1"), QStringLiteral("5550100"), QStringLiteral("123456")));
    c.flush();
    return currentToken(c.read(tokenProvider)).value_or(QString());
  }

  // The error a request fails with.
  core::RequestError failure(QCoro::Task<core::HttpReply>&& task) {
    try {
      wait(std::move(task));
    } catch (const core::RequestError& error) {
      return error;
    }
    ADD_FAILURE() << "the request did not fail";
    return core::RequestError(core::RequestError::Kind::other, {}, {});
  }

  // Waits for a task on a nested event loop and rethrows its failure here
  // (QCoro::waitFor alone never returns when the task fails).
  template <typename T>
  static T wait(QCoro::Task<T>&& task) {
    return resultOf(std::move(task));
  }

  QTemporaryDir dataHome;
  QByteArray previousDataHome;
  devserver::DevServer server;
  QString base;
  std::shared_ptr<core::MemorySecureStorage> storage;
  std::shared_ptr<RouteStackNavigator> navigator;
  std::shared_ptr<RecordingDatabaseReset> resets;
  std::unique_ptr<core::ProviderContainer> container;
  bool realDatabases = false;
};

// Signed in against the local backend with the main database on disk, the
// service of one queue kept alive for the whole test.
template <class Service>
class SignedInQueueFixture : public ApiFixture {
 protected:
  explicit SignedInQueueFixture(const core::Provider<std::shared_ptr<Service>>& service) : service_(service) {}

  void SetUp() override {
    ApiFixture::SetUp();
    auto& c = make({}, Databases::real);
    keepDatabase = c.listen(driftDatabaseProvider, [](auto, auto&) {});
    keepService = c.listen(service_, [](auto, auto&) {}, false);
    signIn(c);
    wait(c.future(driftDatabaseProvider));
  }
  void TearDown() override {
    keepService = {};
    keepDatabase = {};
    ApiFixture::TearDown();
  }

  std::shared_ptr<Service> service() { return container->read(service_); }

  core::ProviderSubscription keepDatabase;
  core::ProviderSubscription keepService;

 private:
  const core::Provider<std::shared_ptr<Service>>& service_;
};

}  // namespace quorvel::testing
