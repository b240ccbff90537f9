/*
 * Reads notifications from the server's JSON and interprets their types and payloads.
 * readNotification keeps both as text, without comparing the type to the known names or decoding
 * the payload. That is left to notificationTypeOf and decodeNotificationData, so an unfamiliar
 * type or a malformed payload text does not stop a notification from being read.
 */
#include "data/models/notification_model.h"

#include "data/models/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <array>

namespace quorvel {

QUORVEL_VALUE_DEFINE(NotificationModel)

namespace {

constexpr const char* kNotificationWhere = "NotificationModel";

// Indexed by the value of NotificationType, so both must keep the same order: index 1 is
// "postLiked".
constexpr std::array<const char*, 11> kTypeNames{
    "groupInvitationRequested", "postLiked",           "postCommented",       "inviteAccepted",
    "postCommentLiked",         "postPrayed",          "postPraised",         "joinRequestAccepted",
    "joinRequestReceived",      "commentReplied",      "commentTagged",
};

// The JSON text of any value, a bare text or null included.
QString encodeJsonValue(const QJsonValue& value) {
  // QJsonDocument holds only objects and arrays; a one-element array is
  // written and its brackets taken off.
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// The value of a JSON text of any kind; fails when the text is not JSON.
QJsonValue decodeJsonValue(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
  // The size test refuses texts that parse only thanks to the added brackets: "1,2" becomes two
  // elements and an empty text none.
  if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
    throw core::JsonError(QStringLiteral("NotificationModel.data: not a JSON document"));
  }
  return document.array().first();
}

}  // namespace

NotificationModel readNotification(const QJsonObject& json) {
  const QJsonValue payload = json.value(QStringLiteral("data"));
  // A text is kept as it stands, since encoding it would add quotes and escapes; an object becomes
  // its compact JSON.
  const QString data = payload.isString() ? payload.toString() : encodeJsonValue(payload);
  const QString id = jsonread::requiredText(json, "id", kNotificationWhere);
  const QString type = jsonread::requiredText(json, "type", kNotificationWhere);
  const QString created = jsonread::requiredText(json, "created_at", kNotificationWhere);
  const QDateTime createdAt = QDateTime::fromString(created, Qt::ISODateWithMs);
  if (!createdAt.isValid()) {
    throw core::JsonError(QStringLiteral("NotificationModel.created_at: expected an ISO 8601 date-time"));
  }
  const bool isRead = jsonread::optionalBool(json, "is_read", kNotificationWhere).value_or(false);
  return NotificationModel{.id = id, .typeString = type, .data = data, .createdAt = createdAt, .isRead = isRead};
}

QJsonObject decodeNotificationData(const QString& data) {
  QJsonValue value = decodeJsonValue(data);
  // The payload may be an object encoded twice, as a JSON text within JSON. One such layer is
  // taken off; a second would fail the test below.
  if (value.isString()) value = decodeJsonValue(value.toString());
  if (!value.isObject()) throw core::JsonError(QStringLiteral("NotificationModel.data: expected an object"));
  return value.toObject();
}

QString notificationTypeText(NotificationType type) {
  // at() throws for a value beyond the table instead of reading past its end.
  return QStringLiteral("NotificationType.") + QLatin1String(kTypeNames.at(std::size_t(type)));
}

std::optional<NotificationType> notificationTypeOf(const QString& typeString) {
  const QString text = QStringLiteral("NotificationType.") + typeString;
  for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
    // Both sides carry the same prefix, so in effect the bare names are compared: "postLiked" is
    // found at i = 1.
    if (text == notificationTypeText(NotificationType(i))) return NotificationType(i);
  }
  return std::nullopt;
}

}  // namespace quorvel
