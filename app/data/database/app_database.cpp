/*
 * Opens the main database through one set of options and hands out the data-access objects that
 * work on it. The option callbacks choose between creating, rebuilding and completing the schema,
 * and AppDatabaseSchema does the work. Each accessor method goes through lazy(), so repeated calls
 * return the same object, which refers back to this AppDatabase.
 */
#include "data/database/app_database.h"

#include "data/database/channel_dao.h"
#include "data/database/messenger_dao.h"
#include "data/database/news_dao.h"
#include "data/database/notification_dao.h"
#include "data/database/post_dao.h"
#include "data/database/support_dao.h"
#include "data/database/user_profile_dao.h"

namespace quorvel {

namespace {
core::db::DatabaseOptions optionsFor(const QString& path, const QByteArray& key, bool recreateOnOpen) {
  core::db::DatabaseOptions options;
  options.path = path;
  options.key = key;
  options.schemaVersion = AppDatabaseSchema::kSchemaVersion;
  // A file at version 0 that already holds tables (made by an older build that
  // did not create its schema in one transaction) is rebuilt, not re-created
  // over: the index statements would fail on it at every open.
  options.onCreate = [](core::db::SqliteConnection& connection) {
    // An empty file counts 0 tables and gets a plain create; a count of 1 or more takes the
    // rebuild path.
    const bool hasTables =
        connection.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt() > 0;
    if (hasTables) {
      AppDatabaseSchema::dropAllAndRecreate(connection);
    } else {
      AppDatabaseSchema::createAllEntities(connection);
    }
  };
  // The old version number is ignored: a step from 17 to 18 drops the listed tables, so their rows
  // do not survive a raised kSchemaVersion.
  options.onUpgrade = [](core::db::SqliteConnection& connection, int) {
    AppDatabaseSchema::dropAllAndRecreate(connection);
  };
  options.onOpen = [](core::db::SqliteConnection& connection) {
    AppDatabaseSchema::ensureForeignKeyIndexes(connection);
  };
  options.recreateOnOpen = recreateOnOpen;
  options.rebuildWhenUndecryptable = true;
  options.updateRules = AppDatabaseSchema::updateRules();
  return options;
}

template <typename T>
T& lazy(std::unique_ptr<T>& member, AppDatabase& database) {
  if (!member) member = std::make_unique<T>(database);
  return *member;
}
}  // namespace

AppDatabase::AppDatabase(const QString& path, const QByteArray& key, bool recreateOnOpen)
    : database_(std::make_shared<core::db::Database>(optionsFor(path, key, recreateOnOpen))) {}

// Defined here because the header only forward-declares the DAO classes, and unique_ptr needs
// their full definitions to delete them.
AppDatabase::~AppDatabase() = default;

int AppDatabase::tableObjectCount() const {
  int count = 0;
// Reads the member pointer itself, since calling the getter would create the descriptor being
// counted.
#define QUORVEL_COUNT_TABLE(Name, getter) count += getter##_ ? 1 : 0;
  QUORVEL_APP_TABLES(QUORVEL_COUNT_TABLE)
#undef QUORVEL_COUNT_TABLE
  return count;
}

PostDao& AppDatabase::postDao() { return lazy(postDao_, *this); }
ChannelDao& AppDatabase::channelDao() { return lazy(channelDao_, *this); }
UserProfileDao& AppDatabase::userProfileDao() { return lazy(userProfileDao_, *this); }
NotificationDao& AppDatabase::notificationDao() { return lazy(notificationDao_, *this); }
SupportDao& AppDatabase::supportDao() { return lazy(supportDao_, *this); }
MessengerDao& AppDatabase::messengerDao() { return lazy(messengerDao_, *this); }
NewsDao& AppDatabase::newsDao() { return lazy(newsDao_, *this); }

QCoro::Task<void> AppDatabase::close() { co_await database_->close(); }

}  // namespace quorvel
