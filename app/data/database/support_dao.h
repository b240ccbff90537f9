#pragma once

#include <optional>

#include "core/reactive/stream.h"
#include "data/database/database_accessor.h"
#include "data/database/tables/app_tables.h"

namespace quorvel {

// The statements of key-value flags, resolved addresses, the engagement queues, the
// registration draft and the invitation checklist.
class SupportDao : public DatabaseAccessor {
 public:
  explicit SupportDao(AppDatabase& database);

  const ConfigTable& config() const;
  const ResolvedUrlsTable& resolvedUrls() const;
  const ViewsTable& views() const;
  const VideoWatchEventsTable& videoWatchEvents() const;
  const NewUsersTable& newUsers() const;
  const UserInviteChannelsTable& userInviteChannels() const;

  // The config row of a key; none while there is no such row.
  core::Stream<std::optional<ConfigTableData>> watchConfig(const QString& key) const;
  // The resolved address of an id; none while it is not resolved.
  core::Stream<std::optional<QString>> watchResolvedUrl(const QString& id) const;
  // Stores (or replaces) the resolved address of an id.
  QCoro::Task<void> saveResolvedUrl(QString id, QString url);
  // The number of queued video watch events.
  core::Stream<int> countVideoWatchEvents() const;
  // The number of queued post views.
  core::Stream<int> watchViewRowCount() const;

  QCoro::Task<std::optional<ConfigTableData>> getConfig(QString key);
  QCoro::Task<void> upsertConfig(ConfigTableCompanion row);
  QCoro::Task<void> deleteConfig(QString key);

  // The queued post views; a flush deletes exactly the ids it read and sent.
  QCoro::Task<QList<ViewsTableData>> allViews();
  QCoro::Task<void> deleteViews(QStringList viewIds);

  // The queued video watch events, deleted the same way after a flush.
  QCoro::Task<QList<VideoWatchEventsTableData>> allWatchEvents();
  QCoro::Task<void> deleteWatchEvents(QList<qint64> eventIds);
  // Plain insert (an existing id fails); returns the new row's id.
  QCoro::Task<qint64> insertWatchEventRow(VideoWatchEventsTableCompanion event);

  QCoro::Task<void> upsertInviteChannelRow(UserInviteChannelsTableCompanion row);
  QCoro::Task<QList<UserInviteChannelsTableData>> allInviteChannels();

  // The unfinished registration: at most one row, replaced whole.
  QCoro::Task<void> replaceNewUserRow(NewUsersTableCompanion row);
  QCoro::Task<std::optional<NewUsersTableData>> firstNewUserRow();
  QCoro::Task<void> deleteNewUserRows();
};

}  // namespace quorvel
