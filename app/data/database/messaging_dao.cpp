#include "data/database/messaging_dao.h"

#include "core/async/clock.h"
#include "core/db/table_statements.h"
#include "core/db/value_codec.h"
#include "core/db/database_error.h"
#include "core/db/watched_query.h"
#include "data/database/messaging_json.h"
#include "data/database/messaging_row_conversions.h"

#include <QJsonDocument>

#include <algorithm>
#include <chrono>

namespace quorvel {

namespace {
namespace messaging_dao_sql {

using core::db::SqliteConnection;
using core::db::TableStatements;
using core::db::TableUpdate;
using core::db::UpdateKind;
using core::db::ValueCodec;
using core::db::WriteContext;

constexpr std::chrono::milliseconds kQuiet{50};

const QString kThreads = QStringLiteral("messaging_threads");
const QString kParticipants = QStringLiteral("messaging_participants");
const QString kMessages = QStringLiteral("messaging_messages");
const QString kUsers = QStringLiteral("messaging_users");
const QString kOutbox = QStringLiteral("messaging_outbox");
const QString kConfig = QStringLiteral("messaging_config");
const QString kAttachments = QStringLiteral("messaging_attachments");
const QString kUnreadRemainder = QStringLiteral("unreadRemainder");

QVariant secs(const QDateTime& time) { return ValueCodec::encode(time); }
QVariant opt(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

// "?, ?, ?" for n bound values.
QString marks(qsizetype n) {
  QString text;
  for (qsizetype i = 0; i < n; ++i) text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
  return text;
}
QVariantList values(const QStringList& ids) {
  QVariantList list;
  list.reserve(ids.size());
  for (const QString& id : ids) list.append(id);
  return list;
}

template <typename Row>
QList<Row> rows(SqliteConnection& c, const QString& sql, const QVariantList& params = {}) {
  return TableStatements::selectRows<Row>(c, sql, params);
}
template <typename Row>
std::optional<Row> firstRow(SqliteConnection& c, const QString& sql, const QVariantList& params = {}) {
  QList<Row> found = rows<Row>(c, sql, params);
  return found.isEmpty() ? std::nullopt : std::optional<Row>(found.first());
}

std::optional<MessagingThreadsTableData> threadRow(SqliteConnection& c, const QString& id) {
  return firstRow<MessagingThreadsTableData>(c, QStringLiteral("SELECT * FROM messaging_threads WHERE id = ?"), {id});
}
std::optional<MessagingMessagesTableData> messageRow(SqliteConnection& c, const QString& id) {
  return firstRow<MessagingMessagesTableData>(c, QStringLiteral("SELECT * FROM messaging_messages WHERE id = ?"), {id});
}

QHash<QString, MessagingUserModel> usersByIds(SqliteConnection& c, const QSet<QString>& ids) {
  QHash<QString, MessagingUserModel> users;
  if (ids.isEmpty()) return users;
  const QStringList list(ids.cbegin(), ids.cend());
  for (const MessagingUsersTableData& row : rows<MessagingUsersTableData>(
           c, QStringLiteral("SELECT * FROM messaging_users WHERE id IN (%1)").arg(marks(list.size())), values(list))) {
    users.insert(row.id, messagingUserFromRow(row));
  }
  return users;
}

QList<MessagingThreadModel> threadModels(SqliteConnection& c, const QList<MessagingThreadsTableData>& threadRows) {
  QList<MessagingThreadModel> models;
  if (threadRows.isEmpty()) return models;
  QStringList ids;
  for (const auto& row : threadRows) ids.append(row.id);
  const QList<MessagingParticipantsTableData> participants = rows<MessagingParticipantsTableData>(
      c, QStringLiteral("SELECT * FROM messaging_participants WHERE thread_id IN (%1)").arg(marks(ids.size())),
      values(ids));
  QSet<QString> userIds;
  QHash<QString, QList<MessagingParticipantModel>> byThread;
  for (const auto& p : participants) {
    userIds.insert(p.userId);
    byThread[p.threadId].append(messagingParticipantFromRow(p));
  }
  const QHash<QString, MessagingUserModel> users = usersByIds(c, userIds);
  models.reserve(threadRows.size());
  for (const auto& row : threadRows) {
    const QList<MessagingParticipantModel> own = byThread.value(row.id);
    QList<MessagingUserModel> ownUsers;
    for (const auto& p : own) {
      const auto user = users.constFind(p.userId());
      if (user != users.cend()) ownUsers.append(*user);
    }
    models.append(messagingThreadFromRow(row, own, ownUsers));
  }
  return models;
}

QList<MessagingAttachmentsTableData> attachmentRowsOf(SqliteConnection& c, const QString& messageId) {
  return rows<MessagingAttachmentsTableData>(
      c, QStringLiteral("SELECT * FROM messaging_attachments WHERE message_id = ? ORDER BY position ASC, id ASC"),
      {messageId});
}
QList<MessagingRemovedAttachment> removedOf(const QList<MessagingAttachmentsTableData>& found) {
  QList<MessagingRemovedAttachment> removed;
  for (const auto& row : found) removed.append(messagingRemovedAttachmentFromRow(row));
  return removed;
}

void moveAttachmentsIn(WriteContext& w, const QString& from, const QString& to) {
  w.executeIfChanged(QStringLiteral("UPDATE messaging_attachments SET message_id = ? WHERE message_id = ?"), {to, from},
                     {kAttachments, UpdateKind::Update});
}

QList<MessagingRemovedAttachment> replaceAttachmentsIn(WriteContext& w, const QString& messageId,
                                                       const QList<MessagingAttachmentModel>& attachments,
                                                       const QDateTime& now) {
  QSet<QString> keep;
  for (const auto& a : attachments) keep.insert(a.id());
  QList<MessagingAttachmentsTableData> gone;
  for (const auto& row : attachmentRowsOf(w.connection(), messageId)) {
    if (!keep.contains(row.id)) gone.append(row);
  }
  if (!gone.isEmpty()) {
    QStringList ids;
    for (const auto& row : gone) ids.append(row.id);
    w.execute(QStringLiteral("DELETE FROM messaging_attachments WHERE id IN (%1)").arg(marks(ids.size())), values(ids),
              {{kAttachments, UpdateKind::Delete}});
  }
  QList<MessagingAttachmentsTableCompanion> companions;
  for (qsizetype i = 0; i < attachments.size(); ++i) {
    companions.append(toMessagingAttachmentsCompanion(attachments[i], messageId, i, now));
  }
  if (!companions.isEmpty()) TableStatements::insertOrUpdateAll(w, companions);
  return removedOf(gone);
}

QList<MessagingRemovedAttachment> upsertMessagesIn(WriteContext& w, const QList<MessagingMessageModel>& messages,
                                                   const QDateTime& now) {
  QList<MessagingRemovedAttachment> removed;
  if (messages.isEmpty()) return removed;
  QList<MessagingMessagesTableCompanion> companions;
  companions.reserve(messages.size());
  for (const auto& m : messages) companions.append(toMessagingMessagesCompanion(m));
  TableStatements::insertOrUpdateAll(w, companions);
  for (const auto& m : messages) {
    if (m.clientId() && *m.clientId() != m.id()) {
      moveAttachmentsIn(w, *m.clientId(), m.id());
      w.executeIfChanged(QStringLiteral("DELETE FROM messaging_messages WHERE id = ?"), {*m.clientId()},
                         {kMessages, UpdateKind::Delete});
    }
    if (m.attachments()) removed += replaceAttachmentsIn(w, m.id(), *m.attachments(), now);
  }
  return removed;
}

bool shouldCountUnread(const MessagingThreadsTableData& row, const QString& id) {
  if (row.unreadCountedUpToId && id <= *row.unreadCountedUpToId) return false;
  if (row.lastReadUpToId && id <= *row.lastReadUpToId) return false;
  return true;
}

void updateSummaryIn(WriteContext& w, const MessagingMessageModel& message, bool countUnread) {
  const std::optional<MessagingThreadsTableData> row = threadRow(w.connection(), message.threadId());
  if (!row) return;
  const bool newest = row->latestMessageId == message.id() ||
                      (message.clientId() && row->latestMessageId == *message.clientId()) ||
                      !row->latestMessageCreatedAt ||
                      ValueCodec::secondsOf(message.createdAt()) >= ValueCodec::secondsOf(*row->latestMessageCreatedAt);
  const bool newId = row->latestMessageId != message.id();
  MessagingThreadsTableCompanion c;
  if (newest && ValueCodec::secondsOf(message.createdAt()) > ValueCodec::secondsOf(row->lastActivityAt)) {
    c.lastActivityAt = message.createdAt();
  }
  if (newest) {
    c.latestMessageId = message.id();
    c.latestMessageType = message.typeString();
    c.latestMessageSenderId = message.senderId();
    c.latestMessageText = message.textContent();
    c.latestMessageCreatedAt = message.createdAt();
    c.latestMessageDeleted = message.deletedAt().has_value();
    c.latestMessageAttachmentsJson = encodeMessagingAttachmentSummaries(message.attachments());
    if (newId && !message.deletedAt()) c.hiddenAt = std::optional<QDateTime>();
  }
  if (countUnread && newId && shouldCountUnread(*row, message.id())) c.unreadCount = row->unreadCount + 1;
  TableStatements::update(w, c, core::db::SqlCondition::equals(QStringLiteral("id"), message.threadId()));
}

void recomputeSummaryIn(WriteContext& w, const QString& threadId, const QDateTime& now) {
  const std::optional<MessagingMessagesTableData> latest = firstRow<MessagingMessagesTableData>(
      w.connection(),
      QStringLiteral("SELECT * FROM messaging_messages WHERE thread_id = ? AND (countdown_end IS NULL OR countdown_end "
                     "> ?) ORDER BY created_at DESC, id DESC LIMIT 1"),
      {threadId, secs(now)});
  MessagingThreadsTableCompanion c;
  if (latest) {
    QList<MessagingAttachmentModel> attachments;
    for (const auto& row : attachmentRowsOf(w.connection(), latest->id)) {
      attachments.append(messagingAttachmentFromRow(row));
    }
    c.latestMessageId = latest->id;
    c.latestMessageType = latest->typeString;
    c.latestMessageSenderId = latest->senderId;
    c.latestMessageText = latest->textContent;
    c.latestMessageCreatedAt = latest->createdAt;
    c.latestMessageDeleted = latest->deletedAt.has_value();
    c.latestMessageAttachmentsJson = encodeMessagingAttachmentSummaries(attachments);
    c.lastActivityAt = latest->createdAt;
  } else {
    c.latestMessageId = std::optional<QString>();
    c.latestMessageType = std::optional<QString>();
    c.latestMessageSenderId = std::optional<QString>();
    c.latestMessageText = std::optional<QString>();
    c.latestMessageCreatedAt = std::optional<QDateTime>();
    c.latestMessageDeleted = false;
    c.latestMessageAttachmentsJson = std::optional<QString>();
  }
  TableStatements::update(w, c, core::db::SqlCondition::equals(QStringLiteral("id"), threadId));
}

QList<MessagingRemovedAttachment> purgeUnsentIn(WriteContext& w, const QString& id) {
  const QList<MessagingRemovedAttachment> removed = removedOf(attachmentRowsOf(w.connection(), id));
  w.executeIfChanged(QStringLiteral("DELETE FROM messaging_messages WHERE id = ?"), {id},
                     {kMessages, UpdateKind::Delete});
  return removed;
}

QList<MessagingRemovedAttachment> replacePendingIn(WriteContext& w, const QString& clientId,
                                                   const MessagingMessageModel& message, const QDateTime& now) {
  TableStatements::insertOrUpdate(w, toMessagingMessagesCompanion(message));
  if (clientId != message.id()) {
    moveAttachmentsIn(w, clientId, message.id());
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_messages WHERE id = ?"), {clientId},
                       {kMessages, UpdateKind::Delete});
  }
  if (!message.attachments()) return {};
  return replaceAttachmentsIn(w, message.id(), *message.attachments(), now);
}

std::optional<QString> configIn(SqliteConnection& c, const QString& key) {
  const auto row =
      firstRow<MessagingConfigTableData>(c, QStringLiteral("SELECT * FROM messaging_config WHERE key = ?"), {key});
  return row ? std::optional(row->value) : std::nullopt;
}
void writeConfigIn(WriteContext& w, const QString& key, const QString& value) {
  MessagingConfigTableCompanion c;
  c.key = key;
  c.value = value;
  TableStatements::insertOrUpdate(w, c);
}
qint64 remainderIn(SqliteConnection& c) {
  const std::optional<QString> text = configIn(c, kUnreadRemainder);
  if (!text) return 0;
  bool ok = false;
  const qint64 value = text->toLongLong(&ok);
  return ok ? value : 0;
}
void adjustRemainderIn(WriteContext& w, qint64 delta) {
  const qint64 old = remainderIn(w.connection());
  const qint64 updated = std::max<qint64>(old + delta, 0);
  if (updated != old) writeConfigIn(w, kUnreadRemainder, QString::number(updated));
}
qint64 sumVisibleIn(SqliteConnection& c) {
  return c.selectValue(QStringLiteral("SELECT SUM(unread_count) FROM messaging_threads WHERE hidden_at IS NULL"))
      .toLongLong();
}

qint64 countUnseenIn(SqliteConnection& c, const QString& threadId, const std::optional<QString>& afterId,
                     const QString& userId) {
  QString sql = QStringLiteral(
      "SELECT COUNT(id) FROM messaging_messages WHERE thread_id = ? AND sender_id IS NOT NULL AND NOT (sender_id = ?) "
      "AND deleted_at IS NULL AND send_state = 'sent'");
  QVariantList params{threadId, userId};
  if (afterId) {
    sql += QStringLiteral(" AND id > ?");
    params.append(*afterId);
  }
  return c.selectValue(sql, params).toLongLong();
}

QSet<QString> readOpThreadsIn(SqliteConnection& c) {
  QSet<QString> ids;
  for (const core::db::SqlRow& row :
       c.select(QStringLiteral("SELECT DISTINCT thread_id FROM messaging_outbox WHERE op_type = 'read'"))) {
    ids.insert(row.value(QStringLiteral("thread_id")).toString());
  }
  return ids;
}

QList<MessagingOutboxOpModel> outboxModels(const QList<MessagingOutboxTableData>& found) {
  QList<MessagingOutboxOpModel> models;
  for (const auto& row : found) models.append(messagingOutboxOpFromRow(row));
  return models;
}

// The columns of a message that its model holds, in this order: the page
// of a thread is read straight from the stepped statement into models.
enum MessageColumn {
  kMessageId,
  kMessageThreadId,
  kMessageSenderId,
  kMessageType,
  kMessageSystemPayload,
  kMessageClientId,
  kMessageText,
  kMessageDeletedAt,
  kMessageEditedAt,
  kMessageCountdownStart,
  kMessageCountdownEnd,
  kMessageCreatedAt,
  kMessageUpdatedAt,
  kMessageReceipts,
  kMessageReplyToId,
  kMessageReplySnapshot,
  kMessageSendState,
  kMessageColumns
};
const char* const kMessageColumnNames[kMessageColumns] = {
    "id",           "thread_id",  "sender_id",      "type",          "system_payload_json", "client_id",
    "text_content", "deleted_at", "edited_at",      "countdown_start", "countdown_end",     "created_at",
    "updated_at",   "receipts_json", "reply_to_id", "reply_snapshot_json", "send_state"};

QString messageColumnList() {
  QStringList names;
  for (const char* name : kMessageColumnNames) names.append(QString::fromLatin1(name));
  return names.join(QStringLiteral(", "));
}

[[noreturn]] void nullInRequiredColumn(int column) {
  throw core::db::DatabaseError(QStringLiteral("Null check operator used on a null value: messaging_messages.%1")
                                    .arg(QString::fromLatin1(kMessageColumnNames[column])));
}

// What a message row holds on its way to a model: the decoded values, moved
// into the model once the senders are known.
struct MessageCells {
  QString id;
  QString threadId;
  std::optional<QString> senderId;
  QString type;
  std::optional<QJsonObject> systemPayload;
  std::optional<QString> clientId;
  std::optional<QString> text;
  std::optional<QDateTime> deletedAt;
  std::optional<QDateTime> editedAt;
  std::optional<QDateTime> countdownStart;
  std::optional<QDateTime> countdownEnd;
  QDateTime createdAt;
  QDateTime updatedAt;
  QList<MessagingReceiptModel> receipts;
  std::optional<QString> replyToId;
  std::optional<MessagingReplySnapshot> replySnapshot;
  MessagingSendState sendState = MessagingSendState::sent;
};

// Reads the cells of one stepped message row. Texts that repeat from row to
// row (the type, the state, the sender) are shared rather than decoded again.
class MessageCellReader {
 public:
  MessageCells read(const core::db::ResultCursor& cursor) {
    MessageCells cells;
    cells.id = requiredText(cursor, kMessageId);
    cells.threadId = requiredText(cursor, kMessageThreadId, &texts_[3]);
    cells.senderId = optionalText(cursor, kMessageSenderId, &texts_[0]);
    cells.type = requiredText(cursor, kMessageType, &texts_[1]);
    if (const auto payload = optionalText(cursor, kMessageSystemPayload)) {
      cells.systemPayload = decodeMessagingObjectColumn(*payload, "system_payload_json");
    }
    cells.clientId = optionalText(cursor, kMessageClientId);
    cells.text = optionalText(cursor, kMessageText);
    cells.deletedAt = optionalDate(cursor, kMessageDeletedAt);
    cells.editedAt = optionalDate(cursor, kMessageEditedAt);
    cells.countdownStart = optionalDate(cursor, kMessageCountdownStart);
    cells.countdownEnd = optionalDate(cursor, kMessageCountdownEnd);
    cells.createdAt = requiredDate(cursor, kMessageCreatedAt);
    cells.updatedAt = requiredDate(cursor, kMessageUpdatedAt);
    cells.receipts = decodeMessagingReceipts(optionalText(cursor, kMessageReceipts));
    cells.replyToId = optionalText(cursor, kMessageReplyToId);
    cells.replySnapshot = decodeMessagingReplySnapshot(optionalText(cursor, kMessageReplySnapshot));
    cells.sendState =
        parseMessaging(std::optional(requiredText(cursor, kMessageSendState, &texts_[2])), MessagingSendState::sent);
    return cells;
  }

 private:
  static QString text(const core::db::ResultCursor& cursor, int column,
                      core::db::ResultCursor::PreviousText* previous) {
    return previous ? cursor.text(column, *previous) : cursor.text(column);
  }
  static QString requiredText(const core::db::ResultCursor& cursor, int column,
                              core::db::ResultCursor::PreviousText* previous = nullptr) {
    if (cursor.isNull(column)) nullInRequiredColumn(column);
    return text(cursor, column, previous);
  }
  static std::optional<QString> optionalText(const core::db::ResultCursor& cursor, int column,
                                             core::db::ResultCursor::PreviousText* previous = nullptr) {
    if (cursor.isNull(column)) return std::nullopt;
    return text(cursor, column, previous);
  }
  // Date-times are stored as whole seconds; a real is truncated and a text
  // parsed, as every other read of the table does.
  static QDateTime dateAt(const core::db::ResultCursor& cursor, int column, core::db::ResultCursor::Type type) {
    using Type = core::db::ResultCursor::Type;
    if (type == Type::Integer) return ValueCodec::dateTimeOf(cursor.integer(column));
    if (type == Type::Real) return ValueCodec::dateTimeOf(qint64(cursor.real(column)));
    bool ok = false;
    const qint64 seconds = cursor.utf8(column).toLongLong(&ok);
    if (!ok) {
      throw core::db::DatabaseError(
          QStringLiteral("Column %1 does not hold an integer").arg(QString::fromLatin1(kMessageColumnNames[column])));
    }
    return ValueCodec::dateTimeOf(seconds);
  }
  static QDateTime requiredDate(const core::db::ResultCursor& cursor, int column) {
    const auto type = cursor.type(column);
    if (type == core::db::ResultCursor::Type::Null) nullInRequiredColumn(column);
    return dateAt(cursor, column, type);
  }
  static std::optional<QDateTime> optionalDate(const core::db::ResultCursor& cursor, int column) {
    const auto type = cursor.type(column);
    if (type == core::db::ResultCursor::Type::Null) return std::nullopt;
    return dateAt(cursor, column, type);
  }

  core::db::ResultCursor::PreviousText texts_[4];
};

QList<MessagingMessageModel> threadMessagesIn(SqliteConnection& c, const QString& threadId, const QDateTime& now,
                                             int limit) {
  static const QString columns = messageColumnList();
  QString sql = QStringLiteral(
                    "SELECT %1 FROM messaging_messages WHERE thread_id = ? AND (countdown_end IS NULL OR countdown_end "
                    "> ?) ORDER BY created_at DESC, id DESC")
                    .arg(columns);
  QVariantList params{threadId, secs(now)};
  if (limit >= 0) {
    sql += QStringLiteral(" LIMIT ?");
    params.append(qint64(limit));
  }
  MessageCellReader reader;
  std::vector<MessageCells> messageRows;
  if (limit > 0) messageRows.reserve(std::size_t(limit));
  c.query(sql, params, [&](const core::db::ResultCursor& cursor) { messageRows.push_back(reader.read(cursor)); });
  QHash<QString, QList<MessagingAttachmentModel>> attachments;
  QList<MessagingAttachmentsTableData> attachmentRows;
  if (limit < 0) {
    attachmentRows = rows<MessagingAttachmentsTableData>(
        c,
        QStringLiteral("SELECT messaging_attachments.* FROM messaging_attachments INNER JOIN messaging_messages ON "
                       "messaging_messages.id = messaging_attachments.message_id WHERE messaging_messages.thread_id "
                       "= ? ORDER BY messaging_attachments.position ASC, messaging_attachments.id ASC"),
        {threadId});
  } else if (!messageRows.empty()) {
    QStringList ids;
    for (const auto& row : messageRows) ids.append(row.id);
    attachmentRows = rows<MessagingAttachmentsTableData>(
        c,
        QStringLiteral("SELECT * FROM messaging_attachments WHERE message_id IN (%1) ORDER BY position ASC, id ASC")
            .arg(marks(ids.size())),
        values(ids));
  }
  for (const auto& row : attachmentRows) attachments[row.messageId].append(messagingAttachmentFromRow(row));
  QSet<QString> senders;
  for (const auto& row : messageRows) {
    if (row.senderId) senders.insert(*row.senderId);
  }
  const QHash<QString, MessagingUserModel> users = usersByIds(c, senders);
  QList<MessagingMessageModel> models;
  models.reserve(qsizetype(messageRows.size()));
  for (MessageCells& row : messageRows) {
    std::optional<MessagingUserModel> sender;
    if (row.senderId) {
      const auto found = users.constFind(*row.senderId);
      if (found != users.cend()) sender = *found;
    }
    QList<MessagingAttachmentModel> own = attachments.value(row.id);
    models.append(MessagingMessageModel{.id = std::move(row.id),
                                        .threadId = std::move(row.threadId),
                                        .senderId = std::move(row.senderId),
                                        .typeString = std::move(row.type),
                                        .systemPayload = std::move(row.systemPayload),
                                        .clientId = std::move(row.clientId),
                                        .textContent = std::move(row.text),
                                        .deletedAt = row.deletedAt,
                                        .editedAt = row.editedAt,
                                        .countdownStart = row.countdownStart,
                                        .countdownEnd = row.countdownEnd,
                                        .createdAt = row.createdAt,
                                        .updatedAt = row.updatedAt,
                                        .receipts = std::move(row.receipts),
                                        .attachments = std::move(own),
                                        .replyToId = std::move(row.replyToId),
                                        .replySnapshot = std::move(row.replySnapshot),
                                        .sendState = row.sendState,
                                        .sender = std::move(sender)});
  }
  return models;
}

void insertOutboxOpIn(WriteContext& w, MessagingOutboxTableCompanion op) {
  if (!op.sequence.present()) {
    op.sequence = w.connection()
                      .selectValue(QStringLiteral("SELECT COALESCE(MAX(sequence), 0) + 1 FROM messaging_outbox"))
                      .toLongLong();
  }
  TableStatements::insertOrUpdate(w, op);
}

}  // namespace messaging_dao_sql
}  // namespace

using namespace messaging_dao_sql;

MessagingDao::MessagingDao(std::shared_ptr<core::db::Database> database) : db_(std::move(database)) {}

core::Stream<QList<MessagingThreadModel>> MessagingDao::watchVisibleThreads() const {
  return core::db::WatchedQuery<QList<MessagingThreadModel>>(
             db_, {kThreads, kParticipants, kUsers},
             [](SqliteConnection& c) {
               return threadModels(c, rows<MessagingThreadsTableData>(
                                          c, QStringLiteral("SELECT * FROM messaging_threads WHERE hidden_at IS NULL "
                                                            "ORDER BY last_activity_at DESC")));
             })
      .stream()
      .debounce(kQuiet);
}

core::Stream<std::optional<MessagingThreadModel>> MessagingDao::watchThread(const QString& threadId) const {
  return core::db::WatchedQuery<std::optional<MessagingThreadModel>>(
             db_, {kThreads, kParticipants, kUsers},
             [threadId](SqliteConnection& c) -> std::optional<MessagingThreadModel> {
               const auto row = threadRow(c, threadId);
               if (!row) return std::nullopt;
               return threadModels(c, {*row}).first();
             })
      .stream();
}

core::Stream<QList<MessagingMessageModel>> MessagingDao::watchThreadMessages(const QString& threadId, int limit) const {
  const auto watched = core::db::WatchedQuery<QList<MessagingMessageModel>>(
             db_, {kMessages, kAttachments, kUsers},
             [threadId, limit](SqliteConnection& c) { return threadMessagesIn(c, threadId, core::clock().now(), limit); })
      .stream();
  // A conversation being opened shows its messages without the quiet time;
  // the changes after that are debounced.
  return watched.debounce(kQuiet, core::DebounceFirst::AtOnce);
}

core::Stream<QSet<QString>> MessagingDao::watchPendingThreadIds() const {
  return core::db::WatchedQuery<QSet<QString>>(db_, {kOutbox},
                                                [](SqliteConnection& c) {
                                                  QSet<QString> ids;
                                                  for (const auto& row : rows<MessagingOutboxTableData>(
                                                           c, QStringLiteral("SELECT * FROM messaging_outbox"))) {
                                                    ids.insert(row.threadId);
                                                  }
                                                  return ids;
                                                })
      .stream()
      .debounce(kQuiet);
}

core::Stream<qint64> MessagingDao::watchUnreadTotal() const {
  return core::db::WatchedQuery<qint64>(db_, {kThreads, kConfig},
                                         [](SqliteConnection& c) { return sumVisibleIn(c) + remainderIn(c); })
      .stream()
      .debounce(kQuiet);
}

// ---- threads

QCoro::Task<std::optional<MessagingThreadsTableData>> MessagingDao::findThreadRow(QString id) {
  auto task = db_->read([id](SqliteConnection& c) { return threadRow(c, id); });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingThreadModel>> MessagingDao::threadModelsFromRows(QList<MessagingThreadsTableData> rowList) {
  if (rowList.isEmpty()) co_return QList<MessagingThreadModel>();
  auto task = db_->read([rowList](SqliteConnection& c) { return threadModels(c, rowList); });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::upsertThreads(QList<MessagingThreadModel> threads, std::optional<QString> userId,
                                              QDateTime now) {
  auto task = db_->write([threads, userId, now](WriteContext& w) {
    SqliteConnection& c = w.connection();
    const QSet<QString> withReadOps = readOpThreadsIn(c);
    qint64 newUnread = 0;
    QList<MessagingThreadsTableCompanion> companions;
    for (const MessagingThreadModel& thread : threads) {
      const std::optional<MessagingThreadsTableData> stored = threadRow(c, thread.id());
      const std::optional<QString> latest =
          thread.latestMessage() ? std::optional(thread.latestMessage()->id()) : std::nullopt;
      qint64 unread = 0;
      if (!withReadOps.contains(thread.id())) {
        const std::optional<QString> lastRead = stored ? stored->lastReadUpToId : std::nullopt;
        const qint64 base = (!latest || !lastRead || *latest > *lastRead) ? thread.unreadCount() : 0;
        unread = base;
        if (userId) {
          std::optional<QString> after;
          if (latest && lastRead) after = std::max(*latest, *lastRead);
          else if (latest) after = latest;
          else if (lastRead) after = lastRead;
          unread += countUnseenIn(c, thread.id(), after, *userId);
        }
      }
      if (!stored) newUnread += unread;
      MessagingThreadsTableCompanion companion = toMessagingThreadsCompanion(thread, now);
      companion.unreadCount = unread;
      companion.unreadCountedUpToId = latest;
      if (thread.hidden() && *thread.hidden() && stored && stored->hiddenAt) companion.hiddenAt = stored->hiddenAt;
      companions.append(companion);
    }
    TableStatements::insertOrUpdateAll(w, companions);
    if (newUnread > 0) adjustRemainderIn(w, -newUnread);
    for (const MessagingThreadModel& thread : threads) {
      if (thread.participants().isEmpty()) continue;
      w.executeIfChanged(QStringLiteral("DELETE FROM messaging_participants WHERE thread_id = ?"), {thread.id()},
                         {kParticipants, UpdateKind::Delete});
      QList<MessagingParticipantsTableCompanion> participants;
      for (const auto& p : thread.participants()) participants.append(toMessagingParticipantsCompanion(p, thread.id()));
      TableStatements::insertOrUpdateAll(w, participants);
    }
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::hideThreadLocally(QString id, QDateTime now) {
  auto task = db_->write([id, now](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_threads SET hidden_at = ? WHERE id = ?"), {secs(now), id},
                       {kThreads, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::unhideThreadLocally(QString id) {
  auto task = db_->write([id](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_threads SET hidden_at = NULL WHERE id = ?"), {id},
                       {kThreads, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::renameThreadLocally(QString id, std::optional<QString> name) {
  auto task = db_->write([id, name](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_threads SET name = ? WHERE id = ?"), {opt(name), id},
                       {kThreads, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::markThreadReadLocally(QString id, QString upTo) {
  auto task = db_->write([id, upTo](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_threads SET unread_count = 0, last_read_up_to_id = ? WHERE id = ?"),
                       {upTo, id}, {kThreads, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::updateThreadSummaryForMessage(MessagingMessageModel message, bool countUnread) {
  auto task = db_->write([message, countUnread](WriteContext& w) { updateSummaryIn(w, message, countUnread); });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::recomputeThreadSummary(QString threadId, QDateTime now) {
  auto task = db_->write([threadId, now](WriteContext& w) { recomputeSummaryIn(w, threadId, now); });
  co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::deleteThreadLocally(QString threadId) {
  auto task = db_->write([threadId](WriteContext& w) {
    const QList<MessagingRemovedAttachment> removed = removedOf(rows<MessagingAttachmentsTableData>(
        w.connection(),
        QStringLiteral("SELECT messaging_attachments.* FROM messaging_attachments INNER JOIN messaging_messages ON "
                       "messaging_messages.id = messaging_attachments.message_id WHERE messaging_messages.thread_id = ?"),
        {threadId}));
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_threads WHERE id = ?"), {threadId},
                       {kThreads, UpdateKind::Delete});
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_outbox WHERE thread_id = ?"), {threadId},
                       {kOutbox, UpdateKind::Delete});
    return removed;
  });
  co_return co_await std::move(task);
}

QCoro::Task<QSet<QString>> MessagingDao::threadIdsWithReadOps() {
  auto task = db_->read([](SqliteConnection& c) { return readOpThreadsIn(c); });
  co_return co_await std::move(task);
}

// ---- messages

QCoro::Task<std::optional<MessagingMessagesTableData>> MessagingDao::findMessageRowById(QString id) {
  auto task = db_->read([id](SqliteConnection& c) { return messageRow(c, id); });
  co_return co_await std::move(task);
}

QCoro::Task<std::optional<MessagingMessagesTableData>> MessagingDao::findMessageRowByClientId(QString clientId) {
  auto task = db_->read([clientId](SqliteConnection& c) {
    return firstRow<MessagingMessagesTableData>(c, QStringLiteral("SELECT * FROM messaging_messages WHERE client_id = ?"),
                                                {clientId});
  });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::upsertMessages(QList<MessagingMessageModel> messages,
                                                                            QDateTime now) {
  if (messages.isEmpty()) co_return QList<MessagingRemovedAttachment>();
  auto task = db_->write([messages, now](WriteContext& w) { return upsertMessagesIn(w, messages, now); });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::storeMessage(MessagingMessageModel message,
                                                                          bool countUnread, QDateTime now) {
  auto task = db_->write([message, countUnread, now](WriteContext& w) {
    QList<MessagingRemovedAttachment> removed = upsertMessagesIn(w, {message}, now);
    updateSummaryIn(w, message, countUnread);
    return removed;
  });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::setMessageSendState(QString id, MessagingSendState state) {
  auto task = db_->write([id, state](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_messages SET send_state = ? WHERE id = ?"),
                       {messagingName(state), id}, {kMessages, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::editMessageLocally(QString id, QString text, QDateTime now) {
  auto task = db_->write([id, text, now](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_messages SET text_content = ?, edited_at = ? WHERE id = ?"),
                       {text, secs(now), id}, {kMessages, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::deleteMessageLocally(QString id, QDateTime now) {
  auto task = db_->write([id, now](WriteContext& w) {
    const QList<MessagingRemovedAttachment> removed = removedOf(attachmentRowsOf(w.connection(), id));
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_attachments WHERE message_id = ?"), {id},
                       {kAttachments, UpdateKind::Delete});
    w.executeIfChanged(QStringLiteral("UPDATE messaging_messages SET text_content = NULL, deleted_at = COALESCE(deleted_at, ?) "
                                      "WHERE id = ?"),
                       {secs(now), id}, {kMessages, UpdateKind::Update});
    return removed;
  });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::purgeUnsentMessage(QString id) {
  auto task = db_->write([id](WriteContext& w) { return purgeUnsentIn(w, id); });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::insertPendingMessage(MessagingMessagesTableCompanion message,
                                                     QList<MessagingAttachmentsTableCompanion> attachments,
                                                     MessagingMessageModel summary,
                                                     QList<MessagingOutboxTableCompanion> ops) {
  auto task = db_->write([message, attachments, summary, ops](WriteContext& w) {
    TableStatements::insertOrUpdate(w, message);
    if (!attachments.isEmpty()) TableStatements::insertOrUpdateAll(w, attachments);
    updateSummaryIn(w, summary, false);
    for (MessagingOutboxTableCompanion op : ops) insertOutboxOpIn(w, op);
  });
  co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::replacePendingMessage(QString clientId,
                                                                                   MessagingMessageModel message,
                                                                                   QDateTime now) {
  auto task = db_->write(
      [clientId, message, now](WriteContext& w) { return replacePendingIn(w, clientId, message, now); });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::storeConfirmedMessage(QString clientId,
                                                                                   MessagingMessageModel message,
                                                                                   QDateTime now) {
  auto task = db_->write([clientId, message, now](WriteContext& w) {
    if (!threadRow(w.connection(), message.threadId())) return purgeUnsentIn(w, clientId);
    QList<MessagingRemovedAttachment> removed = replacePendingIn(w, clientId, message, now);
    updateSummaryIn(w, message, false);
    return removed;
  });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::discardUnsentMessageLocally(QString id, QDateTime now) {
  auto task = db_->write([id, now](WriteContext& w) -> QList<MessagingRemovedAttachment> {
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_outbox WHERE message_id = ? OR client_id = ?"), {id, id},
                       {kOutbox, UpdateKind::Delete});
    const std::optional<MessagingMessagesTableData> row = messageRow(w.connection(), id);
    if (!row || row->sendState == QLatin1String("sent")) return {};
    QList<MessagingRemovedAttachment> removed = purgeUnsentIn(w, id);
    recomputeSummaryIn(w, row->threadId, now);
    return removed;
  });
  co_return co_await std::move(task);
}

QCoro::Task<int> MessagingDao::retargetReplyReferences(QString oldId, QString newId) {
  if (oldId == newId) co_return 0;
  auto task = db_->write([oldId, newId](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_messages SET reply_to_id = ? WHERE reply_to_id = ?"),
                       {newId, oldId}, {kMessages, UpdateKind::Update});
    int count = 0;
    for (const auto& row : rows<MessagingOutboxTableData>(
             w.connection(),
             QStringLiteral("SELECT * FROM messaging_outbox WHERE op_type = 'send' AND state IS NOT 'failed'"))) {
      const QJsonDocument document = QJsonDocument::fromJson(row.payloadJson.toUtf8());
      if (!document.isObject()) continue;
      QJsonObject payload = document.object();
      if (payload.value(QLatin1String("reply_to_id")) != QJsonValue(oldId)) continue;
      payload.insert(QStringLiteral("reply_to_id"), newId);
      payload.remove(QStringLiteral("reply_to_pending"));
      w.executeWrite(QStringLiteral("UPDATE messaging_outbox SET payload_json = ? WHERE id = ?"),
                     {compactJson(payload), row.id}, {kOutbox, UpdateKind::Update});
      ++count;
    }
    return count;
  });
  co_return co_await std::move(task);
}

QCoro::Task<QStringList> MessagingDao::findUnackedReceivedIds(QString userId) {
  auto task = db_->read([userId](SqliteConnection& c) {
    QStringList ids;
    for (const auto& row : rows<MessagingMessagesTableData>(
             c, QStringLiteral("SELECT * FROM messaging_messages WHERE received_acked_at IS NULL AND send_state = 'sent' "
                               "AND (sender_id IS NOT ? OR sender_id IS NULL) ORDER BY created_at ASC LIMIT 100"),
             {userId})) {
      ids.append(row.id);
    }
    return ids;
  });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::markReceivedAcked(QStringList ids, QDateTime now) {
  if (ids.isEmpty()) co_return;
  auto task = db_->write([ids, now](WriteContext& w) {
    QVariantList params{secs(now)};
    params += values(ids);
    w.executeIfChanged(
        QStringLiteral("UPDATE messaging_messages SET received_acked_at = ? WHERE id IN (%1)").arg(marks(ids.size())),
        params, {kMessages, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<qint64> MessagingDao::countUnseenIncoming(QString threadId, std::optional<QString> afterId,
                                                      QString userId) {
  auto task = db_->read(
      [threadId, afterId, userId](SqliteConnection& c) { return countUnseenIn(c, threadId, afterId, userId); });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::purgeExpiredMessages(QDateTime cutoff, QDateTime now) {
  auto task = db_->write([cutoff, now](WriteContext& w) -> QList<MessagingRemovedAttachment> {
    const QList<MessagingMessagesTableData> expired = rows<MessagingMessagesTableData>(
        w.connection(), QStringLiteral("SELECT * FROM messaging_messages WHERE countdown_end < ?"), {secs(cutoff)});
    if (expired.isEmpty()) return {};
    QStringList ids;
    QStringList threads;
    for (const auto& row : expired) {
      ids.append(row.id);
      if (!threads.contains(row.threadId)) threads.append(row.threadId);
    }
    const QString in = marks(ids.size());
    const QList<MessagingRemovedAttachment> removed = removedOf(rows<MessagingAttachmentsTableData>(
        w.connection(), QStringLiteral("SELECT * FROM messaging_attachments WHERE message_id IN (%1)").arg(in),
        values(ids)));
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_attachments WHERE message_id IN (%1)").arg(in), values(ids),
                       {kAttachments, UpdateKind::Delete});
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_messages WHERE id IN (%1)").arg(in), values(ids),
                       {kMessages, UpdateKind::Delete});
    w.executeIfChanged(
        QStringLiteral("UPDATE messaging_messages SET reply_snapshot_json = NULL WHERE reply_to_id IN (%1)").arg(in),
        values(ids), {kMessages, UpdateKind::Update});
    for (const QString& thread : threads) recomputeSummaryIn(w, thread, now);
    return removed;
  });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::resetMirror() {
  auto task = db_->write([](WriteContext& w) {
    SqliteConnection& c = w.connection();
    const QList<MessagingRemovedAttachment> removed = removedOf(rows<MessagingAttachmentsTableData>(
        c, QStringLiteral("SELECT messaging_attachments.* FROM messaging_attachments INNER JOIN messaging_messages ON "
                          "messaging_messages.id = messaging_attachments.message_id WHERE "
                          "messaging_attachments.local_path IS NOT NULL AND messaging_messages.send_state = 'sent'")));
    QStringList keep;
    for (const core::db::SqlRow& row : c.select(QStringLiteral(
             "SELECT DISTINCT thread_id FROM messaging_messages WHERE send_state IS NOT 'sent'"))) {
      keep.append(row.value(QStringLiteral("thread_id")).toString());
    }
    w.execute(QStringLiteral("DELETE FROM messaging_messages WHERE send_state = 'sent'"), {},
              {{kMessages, UpdateKind::Delete}});
    w.execute(QStringLiteral("DELETE FROM messaging_participants"), {}, {{kParticipants, UpdateKind::Delete}});
    if (keep.isEmpty()) {
      w.execute(QStringLiteral("DELETE FROM messaging_threads"), {}, {{kThreads, UpdateKind::Delete}});
    } else {
      w.execute(QStringLiteral("DELETE FROM messaging_threads WHERE id NOT IN (%1)").arg(marks(keep.size())),
                values(keep), {{kThreads, UpdateKind::Delete}});
    }
    w.execute(QStringLiteral("DELETE FROM messaging_config WHERE key IN ('syncedAt', 'unreadRemainder')"), {},
              {{kConfig, UpdateKind::Delete}});
    return removed;
  });
  co_return co_await std::move(task);
}

// ---- attachments

QCoro::Task<QList<MessagingAttachmentModel>> MessagingDao::findAttachmentsOfMessage(QString messageId) {
  auto task = db_->read([messageId](SqliteConnection& c) {
    QList<MessagingAttachmentModel> models;
    for (const auto& row : attachmentRowsOf(c, messageId)) models.append(messagingAttachmentFromRow(row));
    return models;
  });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::attachmentFilesOfMessage(QString messageId) {
  auto task = db_->read([messageId](SqliteConnection& c) { return removedOf(attachmentRowsOf(c, messageId)); });
  co_return co_await std::move(task);
}

QCoro::Task<std::optional<MessagingAttachmentModel>> MessagingDao::findAttachmentByClientId(QString clientId) {
  auto task = db_->read([clientId](SqliteConnection& c) -> std::optional<MessagingAttachmentModel> {
    const auto row = firstRow<MessagingAttachmentsTableData>(
        c, QStringLiteral("SELECT * FROM messaging_attachments WHERE client_id = ?"), {clientId});
    if (!row) return std::nullopt;
    return messagingAttachmentFromRow(*row);
  });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::setAttachmentUploadState(QString id, MessagingUploadState state,
                                                         std::optional<QString> error) {
  auto task = db_->write([id, state, error](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_attachments SET upload_state = ?, upload_error = ? WHERE id = ?"),
                       {messagingName(state), opt(error), id}, {kAttachments, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<bool> MessagingDao::markAttachmentUploaded(QString localId, MessagingAttachmentModel server,
                                                       QDateTime now) {
  auto task = db_->write([localId, server, now](WriteContext& w) {
    auto number = [](const std::optional<qint64>& v) { return v ? QVariant::fromValue(*v) : QVariant(); };
    return w.executeIfChanged(
               QStringLiteral("UPDATE messaging_attachments SET id = ?, user_id = ?, file_name = ?, mime_type = ?, "
                              "size = ?, width = ?, height = ?, has_thumbnail = ?, created_at = ?, upload_state = "
                              "'uploaded', upload_error = NULL WHERE id = ?"),
               {server.id(), opt(server.userId()), server.fileName(), server.mimeType(), number(server.size()),
                number(server.width()), number(server.height()), qint64(server.hasThumbnail() ? 1 : 0),
                secs(server.createdAt().value_or(now)), localId},
               {kAttachments, UpdateKind::Update}) > 0;
  });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingRemovedAttachment>> MessagingDao::replaceAttachments(
    QString messageId, QList<MessagingAttachmentModel> attachments, QDateTime now) {
  auto task = db_->write([messageId, attachments, now](WriteContext& w) {
    return replaceAttachmentsIn(w, messageId, attachments, now);
  });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::moveAttachmentsToMessage(QString oldMessageId, QString newMessageId) {
  auto task = db_->write([oldMessageId, newMessageId](WriteContext& w) { moveAttachmentsIn(w, oldMessageId, newMessageId); });
  co_await std::move(task);
}

// ---- outbox

QCoro::Task<void> MessagingDao::insertOutboxOp(MessagingOutboxTableCompanion op) {
  auto task = db_->write([op](WriteContext& w) mutable { insertOutboxOpIn(w, op); });
  co_await std::move(task);
}

QCoro::Task<std::optional<MessagingOutboxOpModel>> MessagingDao::findOutboxOp(QString id) {
  auto task = db_->read([id](SqliteConnection& c) -> std::optional<MessagingOutboxOpModel> {
    const auto row =
        firstRow<MessagingOutboxTableData>(c, QStringLiteral("SELECT * FROM messaging_outbox WHERE id = ?"), {id});
    if (!row) return std::nullopt;
    return messagingOutboxOpFromRow(*row);
  });
  co_return co_await std::move(task);
}

QCoro::Task<std::optional<MessagingOutboxOpModel>> MessagingDao::findQueuedSendOp(QString clientId) {
  auto task = db_->read([clientId](SqliteConnection& c) -> std::optional<MessagingOutboxOpModel> {
    const auto row = firstRow<MessagingOutboxTableData>(
        c,
        QStringLiteral(
            "SELECT * FROM messaging_outbox WHERE op_type = 'send' AND client_id = ? AND state = 'queued'"),
        {clientId});
    if (!row) return std::nullopt;
    return messagingOutboxOpFromRow(*row);
  });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingOutboxOpModel>> MessagingDao::listPendingOutboxOps() {
  auto task = db_->read([](SqliteConnection& c) {
    return outboxModels(rows<MessagingOutboxTableData>(
        c, QStringLiteral("SELECT * FROM messaging_outbox WHERE state IS NOT 'failed' ORDER BY created_at ASC, "
                          "sequence ASC, id ASC")));
  });
  co_return co_await std::move(task);
}

QCoro::Task<QList<MessagingOutboxOpModel>> MessagingDao::listAllOutboxOps() {
  auto task = db_->read([](SqliteConnection& c) {
    return outboxModels(rows<MessagingOutboxTableData>(
        c, QStringLiteral("SELECT * FROM messaging_outbox ORDER BY created_at ASC, sequence ASC, id ASC")));
  });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::updateOutboxOpState(QString id, MessagingOutboxState state,
                                                    std::optional<qint64> attempts, std::optional<QString> lastError) {
  auto task = db_->write([id, state, attempts, lastError](WriteContext& w) {
    QString sql = QStringLiteral("UPDATE messaging_outbox SET state = ?");
    QVariantList params{messagingName(state)};
    if (attempts) {
      sql += QStringLiteral(", attempts = ?");
      params.append(*attempts);
    }
    if (lastError) {
      sql += QStringLiteral(", last_error = ?");
      params.append(*lastError);
    }
    sql += QStringLiteral(" WHERE id = ?");
    params.append(id);
    w.executeIfChanged(sql, params, {kOutbox, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::rewriteQueuedOpPayload(QString opId, QString payload) {
  auto task = db_->write([opId, payload](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("UPDATE messaging_outbox SET payload_json = ? WHERE id = ?"), {payload, opId},
                       {kOutbox, UpdateKind::Update});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::deleteOutboxOp(QString id) {
  auto task = db_->write([id](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_outbox WHERE id = ?"), {id}, {kOutbox, UpdateKind::Delete});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::deleteOutboxOpsForMessage(QString messageId) {
  auto task = db_->write([messageId](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_outbox WHERE message_id = ? OR client_id = ?"),
                       {messageId, messageId}, {kOutbox, UpdateKind::Delete});
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::deleteQueuedReadOps(QString threadId) {
  auto task = db_->write([threadId](WriteContext& w) {
    w.executeIfChanged(
        QStringLiteral("DELETE FROM messaging_outbox WHERE op_type = 'read' AND thread_id = ? AND state = 'queued'"),
        {threadId}, {kOutbox, UpdateKind::Delete});
  });
  co_await std::move(task);
}

// ---- configuration

QCoro::Task<std::optional<QString>> MessagingDao::readConfigValue(QString key) {
  auto task = db_->read([key](SqliteConnection& c) { return configIn(c, key); });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::writeConfigValue(QString key, QString value) {
  auto task = db_->write([key, value](WriteContext& w) { writeConfigIn(w, key, value); });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::deleteConfigValue(QString key) {
  auto task = db_->write([key](WriteContext& w) {
    w.executeIfChanged(QStringLiteral("DELETE FROM messaging_config WHERE key = ?"), {key},
                       {kConfig, UpdateKind::Delete});
  });
  co_await std::move(task);
}

QCoro::Task<qint64> MessagingDao::readUnreadRemainder() {
  auto task = db_->read([](SqliteConnection& c) { return remainderIn(c); });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::adjustUnreadRemainder(qint64 delta) {
  auto task = db_->write([delta](WriteContext& w) { adjustRemainderIn(w, delta); });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::storeUnreadRemainder(qint64 serverTotal) {
  auto task = db_->write([serverTotal](WriteContext& w) {
    writeConfigIn(w, kUnreadRemainder, QString::number(std::max<qint64>(serverTotal - sumVisibleIn(w.connection()), 0)));
  });
  co_await std::move(task);
}

QCoro::Task<qint64> MessagingDao::sumVisibleUnreadCounts() {
  auto task = db_->read([](SqliteConnection& c) { return sumVisibleIn(c); });
  co_return co_await std::move(task);
}

// ---- users

QCoro::Task<QHash<QString, MessagingUserModel>> MessagingDao::findUsersByIds(QSet<QString> ids) {
  if (ids.isEmpty()) co_return QHash<QString, MessagingUserModel>();
  auto task = db_->read([ids](SqliteConnection& c) { return usersByIds(c, ids); });
  co_return co_await std::move(task);
}

QCoro::Task<void> MessagingDao::upsertUsers(QList<MessagingUsersTableCompanion> users) {
  if (users.isEmpty()) co_return;
  auto task = db_->write([users](WriteContext& w) { TableStatements::insertOrUpdateAll(w, users); });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::insertUserIfAbsent(MessagingUsersTableCompanion user) {
  auto task = db_->write([user](WriteContext& w) {
    const std::optional<MessagingUsersTableData> stored = firstRow<MessagingUsersTableData>(
        w.connection(), QStringLiteral("SELECT * FROM messaging_users WHERE id = ?"), {user.id.value().value_or(QString())});
    if (!stored) TableStatements::insert(w, user);
  });
  co_await std::move(task);
}

QCoro::Task<void> MessagingDao::transaction(std::function<void(core::db::WriteContext&)> body) {
  auto task = db_->write([body](WriteContext& w) { body(w); });
  co_await std::move(task);
}

}  // namespace quorvel
