#pragma once

#include "core/providers/providers.h"
#include "data/database/app_database.h"
#include "data/database/main_database_opener.h"

#include <memory>

namespace quorvel {

class PostDao;
class ChannelDao;
class UserProfileDao;
class NotificationDao;
class SupportDao;
class MessengerDao;
class NewsDao;

// Opens the main database with the key from secure storage and closes it when
// the provider is disposed or rebuilt.
class MainDatabaseNotifier final : public core::AsyncNotifier<std::shared_ptr<AppDatabase>> {
 public:
  QCoro::Task<std::shared_ptr<AppDatabase>> build() override;

  // Closes the database, deletes its files and opens a new, empty one.
  QCoro::Task<void> reset();

 private:
  std::shared_ptr<core::SecureStorage> storage_;
  // Shared with a reset under way, which may outlive the notifier.
  std::shared_ptr<MainDatabaseOpener> opener_;
};

// The open main database, kept alive for the whole run.
extern const core::AsyncNotifierProvider<MainDatabaseNotifier> driftDatabaseProvider;

// The folder of the application's own data, where the database files live.
QString applicationSupportDirectory();

// Resets the main database (sign-out): closes it, deletes its files and the
// earlier store's, and invalidates the provider so the next read opens a new,
// empty database. Never fails; problems are logged.
QCoro::Task<void> resetAppDatabase(core::ProviderContainer& container);

// The data-access objects of the open database; each is rebuilt when the
// database is. Reading one before the first open finished is a state error;
// after a failed open it rethrows the open's error.
extern const core::Provider<std::shared_ptr<PostDao>> postDaoProvider;
extern const core::Provider<std::shared_ptr<ChannelDao>> channelDaoProvider;
extern const core::Provider<std::shared_ptr<UserProfileDao>> userProfileDaoProvider;
extern const core::Provider<std::shared_ptr<NotificationDao>> notificationDaoProvider;
extern const core::Provider<std::shared_ptr<SupportDao>> supportDaoProvider;
extern const core::Provider<std::shared_ptr<MessengerDao>> messengerDaoProvider;
extern const core::Provider<std::shared_ptr<NewsDao>> newsDaoProvider;

}  // namespace quorvel
