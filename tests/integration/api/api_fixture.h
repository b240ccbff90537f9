#pragma once

#include "core/storage/memory_secure_storage.h"
#include "data/api/database_reset.h"
#include "data/api/route_navigator.h"
#include "data/api/token_notifier.h"
#include "devserver/auth_routes.h"
#include "devserver/dev_server.h"
#include "shell/app_config.h"
#include "shell/shell_providers.h"

#include <QCoro/QCoroTask>
#include <QStringList>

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
// pointing every client at it, and a container with an in-memory secure store.
class ApiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    devserver::installAuthRoutes(server);
    ASSERT_TRUE(server.start());
    base = server.baseUrl().toString();
    configure({});
    storage = std::make_shared<core::MemorySecureStorage>();
    navigator = std::make_shared<RouteStackNavigator>();
    resets = std::make_shared<RecordingDatabaseReset>();
  }
  void TearDown() override {
    container.reset();
    appEnv().clear();
  }

  void configure(const QString& extra) {
    appEnv().loadFromString(QStringLiteral("BASE_URL=") + base + QStringLiteral("\nMESSAGING_BASE_URL=") + base +
                            QStringLiteral("\nMESSENGER_BASE_URL=") + base + QStringLiteral("\nSUPPORTER_BASE_URL=") +
                            base + QStringLiteral("\nMESSAGE_HUB=") + base + QStringLiteral("/hub\n") + extra);
  }

  core::ProviderContainer& make(std::vector<core::Override> more = {}) {
    auto s = storage;
    auto n = navigator;
    auto r = resets;
    std::vector<core::Override> overrides{
        secureStorageProvider.overrideWith([s](const core::Ref&) -> std::shared_ptr<core::SecureStorage> { return s; }),
        routeNavigatorProvider.overrideWith([n](const core::Ref&) -> std::shared_ptr<RouteNavigator> { return n; }),
        databaseResetProvider.overrideWith([r](const core::Ref&) -> std::shared_ptr<DatabaseReset> { return r; }),
        packageInfoProvider.overrideWithValue(
            PackageInfo{.version = QStringLiteral("1.1.9"), .buildNumber = QStringLiteral("1109")}),
    };
    for (auto& o : more) overrides.push_back(std::move(o));
    container = std::make_unique<core::ProviderContainer>(std::vector<std::shared_ptr<core::ProviderObserver>>{},
                                                          std::move(overrides));
    return *container;
  }

  // Signs a token in on the server and stores it, as sign-in does.
  QString signInOnServer() {
    const QString token = QStringLiteral("token-") + QString::number(++serverTokens);
    return token;
  }

  template <typename T>
  static T wait(QCoro::Task<T>&& task) {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct Outcome {
      std::optional<Stored> value;
      std::exception_ptr error;
    };
    auto guarded = [](QCoro::Task<T> inner) -> QCoro::Task<Outcome> {
      Outcome outcome;
      try {
        if constexpr (std::is_void_v<T>) {
          co_await std::move(inner);
          outcome.value.emplace();
        } else {
          outcome.value.emplace(co_await std::move(inner));
        }
      } catch (...) {
        outcome.error = std::current_exception();
      }
      co_return outcome;
    };
    Outcome outcome = QCoro::waitFor(guarded(std::move(task)));
    if (outcome.error) std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
  }

  devserver::DevServer server;
  QString base;
  std::shared_ptr<core::MemorySecureStorage> storage;
  std::shared_ptr<RouteStackNavigator> navigator;
  std::shared_ptr<RecordingDatabaseReset> resets;
  std::unique_ptr<core::ProviderContainer> container;
  int serverTokens = 0;
};

}  // namespace quorvel::testing
