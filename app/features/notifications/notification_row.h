#pragma once

#include "core/router/route_value.h"
#include "data/models/notification_model.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quorvel {

// What a tap on a notification opens.
struct NotificationTarget {
  enum class Kind { nothing, route, post };
  Kind kind = Kind::nothing;
  // Kind::route: the page to push.
  std::optional<core::RouteValue> route;
  // Kind::post: the post, the comment to scroll to and the hero tag prefix.
  QString postId;
  std::optional<QString> commentId;
  QString heroTagPrefix;
};

// One row of the notifications page, read from the notification's payload.
// A payload that cannot be read, or a kind the page does not know, gives a
// neutral row that opens nothing; a person-based kind without its person
// gives a row that draws nothing.
struct NotificationRow {
  QString id;
  bool isRead = false;
  QDateTime createdAt;
  // -1 for a neutral row.
  int kind = -1;
  bool drawsNothing = false;
  QString label;
  // The picture's id (none when there is no picture) and the initials
  // standing in for it.
  std::optional<QString> pictureId;
  QString initials;
  NotificationTarget target;

  QVariantMap toVariant(bool lastOfSection) const;
};

// Labels are translated with `tr` (key and named arguments).
using NotificationTr = QString (*)(const QString& key, const QVariantMap& arguments);
NotificationRow notificationRow(const NotificationModel& notification, NotificationTr tr);

}  // namespace quorvel
