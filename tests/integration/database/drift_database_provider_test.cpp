/*
 * Opens the app's database through its provider in real containers, with secure storage overridden
 * by an in-memory or a failing one. Each test listens to a provider, then spins the event loop
 * until the open succeeds or fails, since nothing can be checked before that. The tests then end
 * the database in different ways: a reset, a disposed container, or a container disposed while a
 * reset is still running.
 */
#include "core/storage/memory_secure_storage.h"
#include "data/database/drift_database_provider.h"
#include "data/database/main_database_opener.h"
#include "data/database/post_dao.h"
#include "data/database/support_dao.h"
#include "env/device_providers.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {
// A value alone is not enough: a provider that is loading again may still carry its earlier value,
// so a wait right after a reset could otherwise end on the old database.
bool isOpen(core::ProviderContainer& container) {
  const auto value = container.read(driftDatabaseProvider);
  return value.hasValue() && !value.isLoading();
}
}  // namespace

TEST(DriftDatabaseProvider, OpensWithAStoredKeyAndResetGivesNewObjects) {
  auto storage = std::make_shared<core::MemorySecureStorage>();
  core::ProviderContainer container({}, {secureStorageProvider.overrideWithValue(storage)});
  auto sub = container.listen(postDaoProvider, [](const auto*, const auto&) {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return isOpen(container); }, 20000));
  EXPECT_EQ(storage->values().value(QStringLiteral("drift_db_key")).size(), 44);

  // Both pointers are held across the reset, so the old objects stay allocated and the address
  // comparison below cannot be fooled by reused memory.
  const auto firstDatabase = *container.read(driftDatabaseProvider).valueOrNull();
  const std::shared_ptr<PostDao> firstDao = container.read(postDaoProvider);
  EXPECT_EQ(firstDao.get(), &firstDatabase->postDao());

  QCoro::waitFor(resetAppDatabase(container));
  ASSERT_TRUE(QTest::qWaitFor([&] { return isOpen(container); }, 20000));
  const std::shared_ptr<PostDao> secondDao = container.read(postDaoProvider);
  EXPECT_NE(secondDao.get(), firstDao.get());
  EXPECT_TRUE(firstDatabase->isClosed()) << "the reset closed the old database";
  EXPECT_EQ(storage->values().value(QStringLiteral("drift_db_key")).size(), 44)
      << "the key is kept across resets";
}

TEST(DriftDatabaseProvider, AFailedOpenIsRethrownByTheDaoProviders) {
  class BrokenStorage final : public core::SecureStorage {
   public:
    QCoro::Task<std::optional<QString>> read(QString) override {
      throw std::runtime_error("keychain locked");
      // Never reached, but a co_return makes this function a coroutine. The exception is therefore
      // stored in the task and surfaces where the task is awaited, not at the call.
      co_return std::nullopt;
    }
    QCoro::Task<void> write(QString, QString) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
  };
  core::ProviderContainer container(
      {}, {secureStorageProvider.overrideWithValue(std::make_shared<BrokenStorage>())});
  auto sub = container.listen(driftDatabaseProvider, [](const auto*, const auto&) {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return container.read(driftDatabaseProvider).hasError(); }, 20000));
  try {
    container.read(postDaoProvider);
    FAIL() << "the DAO provider must fail";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "keychain locked");
  }
}

TEST(DriftDatabaseProvider, ADisposedDatabaseIsClosedAtOnceAndOpensAgain) {
  auto storage = std::make_shared<core::MemorySecureStorage>();
  auto makeContainer = [&] {
    return std::make_unique<core::ProviderContainer>(
        std::vector<std::shared_ptr<core::ProviderObserver>>{},
        std::vector<core::Override>{secureStorageProvider.overrideWithValue(storage)});
  };
  auto container = makeContainer();
  // Watches the database without owning it; a shared_ptr kept here would hold it open past the
  // disposal.
  std::weak_ptr<AppDatabase> weak;
  {
    auto sub = container->listen(driftDatabaseProvider, [](const auto*, const auto&) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return isOpen(*container); }, 20000));
    weak = *container->read(driftDatabaseProvider).valueOrNull();
  }
  // Disposing releases the database there and then: nothing is left running
  // that the end of the event loop could strand.
  container.reset();
  EXPECT_TRUE(weak.expired());

  // The lambda hands over the same storage object, so this container finds the key that the
  // existing file was made with.
  container = makeContainer();
  auto sub = container->listen(postDaoProvider, [](const auto*, const auto&) {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return isOpen(*container); }, 20000));
  EXPECT_FALSE(container->read(driftDatabaseProvider).hasError());
}

TEST(DriftDatabaseProvider, AResetThatOutlivesItsContainerStillDeletesTheFiles) {
  auto storage = std::make_shared<core::MemorySecureStorage>();
  auto container = std::make_unique<core::ProviderContainer>(
      std::vector<std::shared_ptr<core::ProviderObserver>>{},
      std::vector<core::Override>{secureStorageProvider.overrideWithValue(storage)});
  auto sub = container->listen(driftDatabaseProvider, [](const auto*, const auto&) {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return isOpen(*container); }, 20000));
  // The file exists once the database has been used.
  QCoro::waitFor(container->read(supportDaoProvider)->getConfig(QStringLiteral("k")));
  const QString path = MainDatabaseOpener(*storage, applicationSupportDirectory()).databasePath();
  ASSERT_TRUE(QFile::exists(path));

  // Signing out starts the reset; the application ends before it is done.
  bool finished = false;
  // The container and flag are passed as parameters because those are copied into the coroutine
  // frame, while captures would die with the temporary lambda. The task starts at the call, so c
  // is used before the first suspension and not after the container is gone.
  auto reset = [](core::ProviderContainer* c, bool* done) -> QCoro::Task<void> {
    auto task = resetAppDatabase(*c);
    co_await std::move(task);
    *done = true;
  }(container.get(), &finished);
  sub.close();
  container.reset();

  ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
  EXPECT_FALSE(QFile::exists(path)) << "what sign-out asked to delete is deleted";
}
