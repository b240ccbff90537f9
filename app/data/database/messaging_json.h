#pragma once

#include "data/models/messaging_models.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace quorvel {

// Readers of the messaging API's objects. A required key that is absent or of
// another kind, an optional key of the wrong kind, or a date text that is no
// ISO 8601 date fails the read with a JSON error.
MessagingThreadModel messagingThreadFromJson(const QJsonObject& json);
MessagingMessageModel messagingMessageFromJson(const QJsonObject& json);
MessagingAttachmentModel messagingAttachmentFromJson(const QJsonObject& json, qint64 position = 0);
MessagingParticipantModel messagingParticipantFromJson(const QJsonObject& json);
MessagingReceiptModel messagingReceiptFromJson(const QJsonObject& json);
MessagingUserModel messagingUserFromJson(const QJsonObject& json);
MessagingAttachmentUrlModel messagingAttachmentUrlFromJson(const QJsonObject& json);
// The `users` member of a response (an object keyed by user id); anything
// other than an object gives an empty map.
QHash<QString, MessagingUserModel> messagingUsersFromJsonMap(const QJsonValue& users);

// A date only when the value is a non-empty text; a text that is no date fails.
std::optional<QDateTime> parseOptionalMessagingDate(const QJsonValue& value, const char* where);

// The JSON texts kept inside columns.
QString encodeMessagingReceipts(const QList<MessagingReceiptModel>& receipts);
QList<MessagingReceiptModel> decodeMessagingReceipts(const std::optional<QString>& text);
std::optional<QString> encodeMessagingReplySnapshot(const std::optional<MessagingReplySnapshot>& snapshot);
std::optional<MessagingReplySnapshot> decodeMessagingReplySnapshot(const std::optional<QString>& text);
std::optional<QString> encodeMessagingAttachmentSummaries(
    const std::optional<QList<MessagingAttachmentModel>>& attachments);
std::optional<QList<MessagingAttachmentModel>> decodeMessagingAttachmentSummaries(const std::optional<QString>& text);
// A JSON text of a column decoded: an object, or a format error.
QJsonObject decodeMessagingObjectColumn(const QString& text, const char* where);
QString compactJson(const QJsonObject& object);
// The stored form of a profile picture and its reader.
QString encodeMessagingPicture(const ImageModel& picture);
std::optional<ImageModel> decodeMessagingPicture(const std::optional<QString>& text);

}  // namespace quorvel
