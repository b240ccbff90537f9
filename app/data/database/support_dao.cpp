/*
 * Builds the conditions and queries for several small tables and leaves running them to the
 * inherited accessor methods. Reads come in two forms: streams for values that are watched, and
 * coroutines for one-time reads and writes. The two queues are read whole and then emptied by id,
 * so rows added in between stay. The registration draft is the one case that needs two statements,
 * which is why it opens a transaction.
 */
#include "data/database/support_dao.h"

#include "data/database/app_database.h"

namespace quorvel {

using core::db::SqlCondition;
using core::db::TableStatements;

namespace {
// "key" is the primary key of config, so this matches at most one row, as the single-row reads
// need.
SqlCondition keyIs(const QString& key) { return SqlCondition::equals(QStringLiteral("key"), key); }

// COUNT without GROUP BY yields one row even for an empty table, so a normal 0 comes from that
// row; the empty check covers a select that returns nothing. The table name is joined into the
// text, quoted, because SQL parameters cannot stand for identifiers.
int countRows(core::db::SqliteConnection& connection, const QString& table) {
  const QList<core::db::SqlRow> rows =
      connection.select(QStringLiteral("SELECT COUNT(*) AS c FROM ") + SqlCondition::quoteIdentifier(table));
  return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("c")).toInt();
}
}  // namespace

SupportDao::SupportDao(AppDatabase& database) : DatabaseAccessor(database) {}

const ConfigTable& SupportDao::config() const { return attachedDatabase().config(); }
const ResolvedUrlsTable& SupportDao::resolvedUrls() const { return attachedDatabase().resolvedUrls(); }
const ViewsTable& SupportDao::views() const { return attachedDatabase().views(); }
const VideoWatchEventsTable& SupportDao::videoWatchEvents() const { return attachedDatabase().videoWatchEvents(); }
const NewUsersTable& SupportDao::newUsers() const { return attachedDatabase().newUsers(); }
const UserInviteChannelsTable& SupportDao::userInviteChannels() const {
  return attachedDatabase().userInviteChannels();
}

core::Stream<std::optional<ConfigTableData>> SupportDao::watchConfig(const QString& key) const {
  return watchSingle<ConfigTableData>(keyIs(key));
}

core::Stream<std::optional<QString>> SupportDao::watchResolvedUrl(const QString& id) const {
  // The table set has to name what the lambda reads, since watchQuery cannot see that from the
  // lambda itself. The id is captured by value because the query can run after this call has
  // returned.
  return watchQuery<std::optional<QString>>(
      {QStringLiteral("resolved_urls")}, [id](core::db::SqliteConnection& connection) -> std::optional<QString> {
        const auto row = TableStatements::selectOne<ResolvedUrlsTableData>(
            connection, SqlCondition::equals(QStringLiteral("id"), id));
        if (!row) return std::nullopt;
        return row->url;
      });
}

core::Stream<int> SupportDao::countVideoWatchEvents() const {
  // The name in the set and the one given to countRows must stay the same.
  return watchQuery<int>({QStringLiteral("video_watch_events")}, [](core::db::SqliteConnection& connection) {
    return countRows(connection, QStringLiteral("video_watch_events"));
  });
}

core::Stream<int> SupportDao::watchViewRowCount() const {
  return watchQuery<int>({QStringLiteral("views")}, [](core::db::SqliteConnection& connection) {
    return countRows(connection, QStringLiteral("views"));
  });
}

// The coroutines of this class take their parameters by value: the coroutine frame then owns them,
// while a reference could dangle once the call is suspended.
QCoro::Task<std::optional<ConfigTableData>> SupportDao::getConfig(QString key) {
  auto task = getSingle<ConfigTableData>(keyIs(key));
  co_return co_await std::move(task);
}

QCoro::Task<void> SupportDao::upsertConfig(ConfigTableCompanion row) {
  auto task = insertOrUpdate(std::move(row));
  co_await std::move(task);
}

QCoro::Task<void> SupportDao::deleteConfig(QString key) {
  auto task = deleteWhere<ConfigTableData>(keyIs(key));
  co_await std::move(task);
}

QCoro::Task<QList<ViewsTableData>> SupportDao::allViews() {
  auto task = get<ViewsTableData>();
  co_return co_await std::move(task);
}

QCoro::Task<void> SupportDao::deleteViews(QStringList viewIds) {
  // With no ids there is nothing to delete, so the call ends without reaching the database.
  if (viewIds.isEmpty()) co_return;
  auto task = deleteWhere<ViewsTableData>(SqlCondition::in(QStringLiteral("id"), viewIds));
  co_await std::move(task);
}

QCoro::Task<QList<VideoWatchEventsTableData>> SupportDao::allWatchEvents() {
  auto task = get<VideoWatchEventsTableData>();
  co_return co_await std::move(task);
}

QCoro::Task<void> SupportDao::deleteWatchEvents(QList<qint64> eventIds) {
  if (eventIds.isEmpty()) co_return;
  // A QList<qint64> does not convert to a QVariantList, so the ids are wrapped one by one. With 4
  // and 7 given, an event 8 queued during the send is kept.
  QVariantList ids;
  ids.reserve(eventIds.size());
  for (qint64 id : eventIds) ids.append(id);
  auto task = deleteWhere<VideoWatchEventsTableData>(SqlCondition::in(QStringLiteral("id"), ids));
  co_await std::move(task);
}

QCoro::Task<qint64> SupportDao::insertWatchEventRow(VideoWatchEventsTableCompanion event) {
  auto task = insert(std::move(event));
  co_return co_await std::move(task);
}

QCoro::Task<void> SupportDao::upsertInviteChannelRow(UserInviteChannelsTableCompanion row) {
  auto task = insertOrUpdate(std::move(row));
  co_await std::move(task);
}

QCoro::Task<QList<UserInviteChannelsTableData>> SupportDao::allInviteChannels() {
  auto task = get<UserInviteChannelsTableData>();
  co_return co_await std::move(task);
}

QCoro::Task<void> SupportDao::replaceNewUserRow(NewUsersTableCompanion row) {
  // Delete and insert share one transaction, so a failed insert brings the old draft back. The
  // empty condition matches all rows, which is what keeps the table at one row at most.
  auto task = transaction([row = std::move(row)](core::db::WriteContext& context) {
    TableStatements::deleteWhere(context, NewUsersTableData::tableSpec(), {});
    TableStatements::insert(context, row);
  });
  co_await std::move(task);
}

QCoro::Task<std::optional<NewUsersTableData>> SupportDao::firstNewUserRow() {
  // No condition is needed because replaceNewUserRow leaves a single row.
  auto task = getSingle<NewUsersTableData>();
  co_return co_await std::move(task);
}

QCoro::Task<void> SupportDao::deleteNewUserRows() {
  auto task = deleteWhere<NewUsersTableData>({});
  co_await std::move(task);
}

QCoro::Task<void> SupportDao::saveResolvedUrl(QString id, QString url) {
  auto task = insertOrUpdate(ResolvedUrlsTableCompanion{.id = std::move(id), .url = std::move(url)});
  co_await std::move(task);
}

}  // namespace quorvel
