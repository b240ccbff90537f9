/*
 * Defines the records that conversations are made of. A thread holds its participants, users and
 * latest message; a message holds its receipts, attachments, sender and the snapshot of the
 * message it answers. Threads and messages keep their type as text and it is interpreted on
 * reading, so an unfamiliar type survives unchanged. Unsent work has its own records: a draft with
 * its staged files, and outbox operations that carry their payload as JSON text. Fields are read
 * by calling them, as in readAt().
 */
#pragma once

#include "core/value/value.h"
#include "data/models/messaging_enums.h"
#include "data/models/image_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>
#include <stdexcept>

namespace quorvel {

// The value types of conversations. Lists that the server may leave out
// (`receipts`, `attachments`) are none when it did, which differs from an
// empty list: storing none leaves the stored rows alone.

struct MessagingParticipantModel final {
  core::Field<QString> id;
  core::Field<QString> userId;
  QUORVEL_MODEL_DECL(MessagingParticipantModel, id, userId)
};

struct MessagingUserModel final {
  core::Field<QString> id;
  core::Field<QString> firstName;
  core::Field<QString> lastName;
  core::Field<QString> fullName;
  core::Field<QString> country;
  core::Field<std::optional<ImageModel>> profilePicture;
  QUORVEL_MODEL_DECL(MessagingUserModel, id, firstName, lastName, fullName, country, profilePicture)
};

// The two times alone hold the state: with neither set the message is undelivered, with receivedAt
// alone it is delivered but unread, and with readAt it counts as both delivered and read, even
// when receivedAt is none.
struct MessagingReceiptModel final {
  core::Field<QString> userId;
  core::Field<std::optional<QDateTime>> receivedAt;
  core::Field<std::optional<QDateTime>> readAt;

  bool isRead() const { return readAt().has_value(); }
  bool isDelivered() const { return receivedAt().has_value() || readAt().has_value(); }
  QUORVEL_MODEL_DECL(MessagingReceiptModel, userId, receivedAt, readAt)
};

struct MessagingReplySnapshot final {
  core::Field<QString> senderId;
  // None when the quoted message had no text or only blanks, as with a lone picture; `kind` then
  // still tells what was quoted.
  core::Field<std::optional<QString>> excerpt;
  core::Field<MessagingReplyKind> kind = MessagingReplyKind::text;
  QUORVEL_MODEL_DECL(MessagingReplySnapshot, senderId, excerpt, kind)
};

struct MessagingAttachmentModel final {
  core::Field<QString> id;
  core::Field<std::optional<QString>> clientId;
  core::Field<std::optional<QString>> messageId;
  core::Field<std::optional<QString>> userId;
  core::Field<QString> fileName;
  // Only the part before the slash decides how a reply quotes the file, whatever its case:
  // "image/png" gives an image, "application/pdf" a plain file.
  core::Field<QString> mimeType;
  core::Field<std::optional<qint64>> size;
  core::Field<std::optional<qint64>> width;
  core::Field<std::optional<qint64>> height;
  core::Field<bool> hasThumbnail = false;
  core::Field<std::optional<QDateTime>> createdAt;
  core::Field<qint64> position = 0;
  core::Field<std::optional<QString>> localPath;
  // An attachment built without a state counts as already uploaded, so code that adds a file still
  // to be sent must set another state itself.
  core::Field<MessagingUploadState> uploadState = MessagingUploadState::uploaded;
  core::Field<std::optional<QString>> uploadError;
  QUORVEL_MODEL_DECL(MessagingAttachmentModel, id, clientId, messageId, userId, fileName, mimeType, size, width, height,
                     hasThumbnail, createdAt, position, localPath, uploadState, uploadError)
};

struct MessagingMessageModel final {
  core::Field<QString> id;
  core::Field<QString> threadId;
  // May be none; a message without a sender, or with an empty one, yields no reply snapshot.
  core::Field<std::optional<QString>> senderId;
  // Holds the wire text, such as "group_created", not the enumerator's name.
  // parseMessagingMessageType turns a text it does not know into `unknown`, while the text itself
  // stays here.
  core::Field<QString> typeString = QStringLiteral("text");
  core::Field<std::optional<QJsonObject>> systemPayload;
  core::Field<std::optional<QString>> clientId;
  core::Field<std::optional<QString>> textContent;
  // The presence of a time marks the message as deleted; isEditableMessage does not look at which
  // time it is.
  core::Field<std::optional<QDateTime>> deletedAt;
  core::Field<std::optional<QDateTime>> editedAt;
  core::Field<std::optional<QDateTime>> countdownStart;
  core::Field<std::optional<QDateTime>> countdownEnd;
  core::Field<QDateTime> createdAt;
  core::Field<QDateTime> updatedAt;
  core::Field<std::optional<QList<MessagingReceiptModel>>> receipts;
  // Storing tells none from an empty list, but replyKindOfMessage treats both as a message without
  // attachments.
  core::Field<std::optional<QList<MessagingAttachmentModel>>> attachments;
  core::Field<std::optional<QString>> replyToId;
  // Carries its own sender, excerpt and kind, so reading the quote does not require the message
  // that replyToId names.
  core::Field<std::optional<MessagingReplySnapshot>> replySnapshot;
  // A message built without a state counts as sent. A local message that is still on its way has
  // to be given `pending` explicitly.
  core::Field<MessagingSendState> sendState = MessagingSendState::sent;
  core::Field<std::optional<MessagingUserModel>> sender;
  QUORVEL_MODEL_DECL(MessagingMessageModel, id, threadId, senderId, typeString, systemPayload, clientId, textContent,
                     deletedAt, editedAt, countdownStart, countdownEnd, createdAt, updatedAt, receipts, attachments,
                     replyToId, replySnapshot, sendState, sender)
};

struct MessagingThreadModel final {
  core::Field<QString> id;
  // Holds an enumerator's name, "direct" or "group", unlike the type of a message, which is a wire
  // text.
  core::Field<QString> typeString = QStringLiteral("group");
  core::Field<std::optional<QString>> clientId;
  core::Field<std::optional<QString>> name;
  core::Field<std::optional<qint64>> countdown;
  core::Field<qint64> unreadCount = 0;
  core::Field<QDateTime> createdAt;
  core::Field<QDateTime> updatedAt;
  core::Field<QDateTime> lastActivityAt;
  core::Field<QList<MessagingParticipantModel>> participants;
  core::Field<std::optional<MessagingMessageModel>> latestMessage;
  core::Field<std::optional<bool>> hidden;
  core::Field<std::optional<QDateTime>> hiddenAt;
  core::Field<std::optional<QString>> lastReadUpToId;
  core::Field<std::optional<QString>> unreadCountedUpToId;
  core::Field<QList<MessagingUserModel>> users;

  // An unknown type counts as a group.
  bool isGroupThread() const {
    // Only the exact text "direct" gives false. "Direct" or an empty text matches no name, takes
    // the fallback and so counts as a group.
    return parseMessaging(std::optional<QString>(typeString()), MessagingThreadType::group) ==
           MessagingThreadType::group;
  }
  QUORVEL_MODEL_DECL(MessagingThreadModel, id, typeString, clientId, name, countdown, unreadCount, createdAt,
                     updatedAt, lastActivityAt, participants, latestMessage, hidden, hiddenAt, lastReadUpToId,
                     unreadCountedUpToId, users)
};

// A short-lived signed address of an uploaded attachment.
struct MessagingAttachmentUrlModel final {
  core::Field<QString> url;
  core::Field<QDateTime> expiresAt;
  core::Field<QString> variant = QStringLiteral("original");
  QUORVEL_MODEL_DECL(MessagingAttachmentUrlModel, url, expiresAt, variant)
};

// One operation waiting in the outbox.
struct MessagingOutboxOpModel final {
  core::Field<QString> id;
  core::Field<MessagingOutboxOpType> opType = MessagingOutboxOpType::send;
  core::Field<QString> threadId;
  core::Field<std::optional<QString>> messageId;
  core::Field<std::optional<QString>> clientId;
  // The default is the smallest text payload() accepts; an empty text would make it throw.
  core::Field<QString> payloadJson = QStringLiteral("{}");
  core::Field<MessagingOutboxState> state = MessagingOutboxState::queued;
  core::Field<qint64> attempts = 0;
  core::Field<std::optional<QString>> lastError;
  core::Field<QDateTime> createdAt;
  core::Field<qint64> sequence = 0;

  // The payload as an object; a text that is no object fails.
  QJsonObject payload() const;
  QUORVEL_MODEL_DECL(MessagingOutboxOpModel, id, opType, threadId, messageId, clientId, payloadJson, state, attempts,
                     lastError, createdAt, sequence)
};

// An attachment row that a write removed: the caller deletes its file and
// cached images once the write has committed.
struct MessagingRemovedAttachment final {
  core::Field<QString> id;
  // None when the row named no local file, so the caller has to test it before deleting one.
  core::Field<std::optional<QString>> localPath;
  QUORVEL_MODEL_DECL(MessagingRemovedAttachment, id, localPath)
  // "MessagingRemovedAttachment(<id>, localPath: <path>)"
  static void appendText(QString& out, const MessagingRemovedAttachment& value);
};

// A file the member picked, checked and ready to be sent.
struct MessagingStagedFile final {
  core::Field<QString> localId;
  core::Field<QString> sourcePath;
  core::Field<QString> name;
  core::Field<QString> mimeType;
  core::Field<qint64> size = 0;
  core::Field<std::optional<qint64>> width;
  core::Field<std::optional<qint64>> height;
  QUORVEL_MODEL_DECL(MessagingStagedFile, localId, sourcePath, name, mimeType, size, width, height)
};

// The unsent message of a conversation's composer: its text, staged files
// and the id of the message it answers.
struct MessagingDraft final {
  // isEmpty() tests a trimmed copy: three blanks count as no text, but the field keeps them.
  core::Field<QString> text;
  core::Field<QList<MessagingStagedFile>> files;
  // A reply target alone is enough to make the draft count as not empty.
  core::Field<std::optional<QString>> replyToId;

  // Nothing worth keeping: blank text, no files and no reply target.
  bool isEmpty() const { return text().trimmed().isEmpty() && files().isEmpty() && !replyToId().has_value(); }
  QUORVEL_MODEL_DECL(MessagingDraft, text, files, replyToId)
};

// A picked file that cannot be attached.
class MessagingAttachmentError : public std::runtime_error {
 public:
  // what() gives a text such as "MessagingAttachmentError(tooLarge: clip.mov)". Handlers that need
  // the reason or the file can take them from kind() and path() instead of parsing it.
  MessagingAttachmentError(MessagingAttachmentErrorKind kind, QString path);
  MessagingAttachmentErrorKind kind() const { return kind_; }
  // Refers into the exception object, so copy it if it is needed after the handler ends.
  const QString& path() const { return path_; }

 private:
  MessagingAttachmentErrorKind kind_;
  QString path_;
};

}  // namespace quorvel
