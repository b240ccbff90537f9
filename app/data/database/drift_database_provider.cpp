#include "data/database/drift_database_provider.h"

#include "core/log/log.h"
#include "data/database/channel_dao.h"
#include "data/database/messenger_dao.h"
#include "data/database/news_dao.h"
#include "data/database/notification_dao.h"
#include "data/database/post_dao.h"
#include "data/database/support_dao.h"
#include "data/database/user_profile_dao.h"
#include "env/device_providers.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quorvel {

QString applicationSupportDirectory() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(path);
  // The databases and attachments in it are the user's alone.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

QCoro::Task<std::shared_ptr<AppDatabase>> MainDatabaseNotifier::build() {
  if (!opener_) {
    storage_ = ref().read(secureStorageProvider);
    opener_ = std::make_shared<MainDatabaseOpener>(*storage_, applicationSupportDirectory());
  }
  const core::Ref buildRef = ref();
  auto task = opener_->build();
  std::shared_ptr<AppDatabase> database = co_await std::move(task);
  // A database no longer referenced closes itself: its destructor lets the
  // statements already issued finish, closes the connection and joins the
  // worker thread. That also holds when the application ends, when nothing
  // would resume a close left running in the background. (A newer build that
  // replaced this one while it opened simply drops it.)
  co_return database;
}

QCoro::Task<void> MainDatabaseNotifier::reset() {
  std::shared_ptr<AppDatabase> current;
  if (const auto& value = state().valueOrNull()) current = *value;
  // The notifier may be gone before the reset is done (the provider
  // container ended meanwhile): the reset holds what it uses, and only this
  // copy of the notifier's Ref, which tells whether it still exists, is read
  // after the wait.
  const core::Ref self = ref();
  const std::shared_ptr<core::SecureStorage> storage = storage_;
  const std::shared_ptr<MainDatabaseOpener> opener = opener_;
  if (opener) {
    auto task = opener->resetAppDatabase(current);
    co_await std::move(task);
  }
  if (self.mounted()) self.invalidateSelf();
}

const core::AsyncNotifierProvider<MainDatabaseNotifier> driftDatabaseProvider(
    QStringLiteral("driftDatabaseProvider"), {.keepAlive = true, .retry = false});

QCoro::Task<void> resetAppDatabase(core::ProviderContainer& container) {
  try {
    auto task = container.notifier(driftDatabaseProvider).reset();
    co_await std::move(task);
  } catch (const std::exception& e) {
    core::debugPrint(QStringLiteral("Error deleting database files: ") + QString::fromUtf8(e.what()));
    container.invalidate(driftDatabaseProvider);
  }
}

namespace {
// The open database, or the state error / open error of the rules above.
std::shared_ptr<AppDatabase> requireDatabase(const core::Ref& ref) {
  const auto value = ref.watch(driftDatabaseProvider);
  if (value.hasValue() && !value.hasError()) return *value.valueOrNull();
  return value.value();  // rethrows the error, or fails while still opening
}

template <class Dao, Dao& (AppDatabase::*getter)()>
core::Provider<std::shared_ptr<Dao>> daoProvider(const char* name) {
  return core::Provider<std::shared_ptr<Dao>>(
      QString::fromLatin1(name),
      [](const core::Ref& ref) {
        const std::shared_ptr<AppDatabase> database = requireDatabase(ref);
        // The handle keeps its database object alive.
        return std::shared_ptr<Dao>(database, &((*database).*getter)());
      },
      {.retry = false});
}
}  // namespace

const core::Provider<std::shared_ptr<PostDao>> postDaoProvider =
    daoProvider<PostDao, &AppDatabase::postDao>("postDaoProvider");
const core::Provider<std::shared_ptr<ChannelDao>> channelDaoProvider =
    daoProvider<ChannelDao, &AppDatabase::channelDao>("channelDaoProvider");
const core::Provider<std::shared_ptr<UserProfileDao>> userProfileDaoProvider =
    daoProvider<UserProfileDao, &AppDatabase::userProfileDao>("userProfileDaoProvider");
const core::Provider<std::shared_ptr<NotificationDao>> notificationDaoProvider =
    daoProvider<NotificationDao, &AppDatabase::notificationDao>("notificationDaoProvider");
const core::Provider<std::shared_ptr<SupportDao>> supportDaoProvider =
    daoProvider<SupportDao, &AppDatabase::supportDao>("supportDaoProvider");
const core::Provider<std::shared_ptr<MessengerDao>> messengerDaoProvider =
    daoProvider<MessengerDao, &AppDatabase::messengerDao>("messengerDaoProvider");
const core::Provider<std::shared_ptr<NewsDao>> newsDaoProvider =
    daoProvider<NewsDao, &AppDatabase::newsDao>("newsDaoProvider");

}  // namespace quorvel
