#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>

#include "core/db/database.h"
#include "data/database/app_database_schema.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

class PostDao;
class ChannelDao;
class UserProfileDao;
class NotificationDao;
class SupportDao;
class MessengerDao;
class NewsDao;

// The main database `app_drift_db`: its table descriptors and data-access
// objects, each made on first use and kept for the life of this object.
// Creating it opens nothing; the first statement opens, keys and migrates
// the file on the database's worker thread.
class AppDatabase {
 public:
  static constexpr int kSchemaVersion = AppDatabaseSchema::kSchemaVersion;

  // recreateOnOpen empties the database at its first open whatever its
  // version (stale files that could not be deleted).
  AppDatabase(const QString& path, const QByteArray& key, bool recreateOnOpen = false);
  ~AppDatabase();

  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  int schemaVersion() const { return kSchemaVersion; }
  core::db::Database& database() const { return *database_; }
  std::shared_ptr<core::db::Database> sharedDatabase() const { return database_; }

#define QUORVEL_TABLE_GETTER(Name, getter)                           \
  const Name##Table& getter() const {                                \
    if (!getter##_) getter##_ = std::make_unique<Name##Table>(this); \
    return *getter##_;                                               \
  }
  QUORVEL_APP_TABLES(QUORVEL_TABLE_GETTER)
#undef QUORVEL_TABLE_GETTER

  // How many table descriptors exist so far (they are made on first use).
  int tableObjectCount() const;

  PostDao& postDao();
  ChannelDao& channelDao();
  UserProfileDao& userProfileDao();
  NotificationDao& notificationDao();
  SupportDao& supportDao();
  MessengerDao& messengerDao();
  NewsDao& newsDao();

  // Finishes the statements already issued, then closes the connection;
  // statements after it fail with the closed-connection error.
  QCoro::Task<void> close();
  bool isClosed() const { return database_->isClosed(); }

 private:
  std::shared_ptr<core::db::Database> database_;

#define QUORVEL_TABLE_MEMBER(Name, getter) mutable std::unique_ptr<Name##Table> getter##_;
  QUORVEL_APP_TABLES(QUORVEL_TABLE_MEMBER)
#undef QUORVEL_TABLE_MEMBER

  std::unique_ptr<PostDao> postDao_;
  std::unique_ptr<ChannelDao> channelDao_;
  std::unique_ptr<UserProfileDao> userProfileDao_;
  std::unique_ptr<NotificationDao> notificationDao_;
  std::unique_ptr<SupportDao> supportDao_;
  std::unique_ptr<MessengerDao> messengerDao_;
  std::unique_ptr<NewsDao> newsDao_;
};

}  // namespace quorvel
