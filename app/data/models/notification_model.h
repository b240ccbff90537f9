#pragma once

#include "core/value/value.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace quorvel {

// One notification of the member's list; `data` is the server's payload as JSON text.
struct NotificationModel final {
  core::Field<QString> id;
  core::Field<QString> typeString;
  core::Field<QString> data;
  core::Field<QDateTime> createdAt;
  core::Field<bool> isRead = false;

  static constexpr std::array jsonRules{
      core::JsonRule{.field = "typeString", .key = "type"},
  };

  QUORVEL_MODEL_DECL(NotificationModel, id, typeString, data, createdAt, isRead)
};

// A notification as the API sends it. "data" is kept as text: a text value
// unchanged, anything else (object, list, number, null, absent) JSON-encoded,
// so that an absent payload becomes "null". "id", "type" and "created_at"
// (ISO 8601) are required; "is_read" absent or null reads as false. Fails
// with a core::JsonError naming the key.
NotificationModel readNotification(const QJsonObject& json);

// The payload of a notification as an object. A payload the server encoded
// twice (a JSON text holding JSON) is decoded once more; anything that is not
// an object in the end fails with a core::JsonError.
QJsonObject decodeNotificationData(const QString& data);

// The kinds of notification the list can show, in their fixed order.
enum class NotificationType {
  groupInvitationRequested,
  postLiked,
  postCommented,
  inviteAccepted,
  postCommentLiked,
  postPrayed,
  postPraised,
  joinRequestAccepted,
  joinRequestReceived,
  commentReplied,
  commentTagged,
};

// "NotificationType.postLiked".
QString notificationTypeText(NotificationType type);
// The kind whose name equals the server's type text exactly (letter case and
// blanks count); none for any other text.
std::optional<NotificationType> notificationTypeOf(const QString& typeString);

}  // namespace quorvel
