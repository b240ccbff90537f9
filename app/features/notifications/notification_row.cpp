/*
 * Builds a page row from one notification: its label, picture, initials and the target a tap
 * opens. notificationRow finds the kind, decodes the payload and fills the row in one of three
 * ways: for an accepted join request, for a received one, or through fillPersonRow and its table.
 * An std::exception thrown on the way discards the partly filled row for a neutral one. toVariant
 * flattens a row for QML.
 */
#include "features/notifications/notification_row.h"

#include "data/models/channel_model.h"
#include "data/models/notification_user_model.h"
#include "data/models/profile_model.h"
#include "env/navigation/app_routes.h"

namespace quorvel {

namespace {

const QString kPrefix = QStringLiteral("10_0_view_notifications_notifications_");

struct KindText {
  NotificationType type;
  // Null for the group invitation, whose label depends on the group's privacy; fillPersonRow has
  // to return for that kind before it reads this field.
  const char* label;
  const char* heroTagPrefix;  // post kinds only
  bool comment;               // the payload may name a comment
};

// The person-based kinds with their label and, for the post kinds, the hero
// tag prefix.
constexpr KindText kPersonKinds[] = {
    {NotificationType::groupInvitationRequested, nullptr, nullptr, false},
    {NotificationType::postLiked, "likedPost_label", "notification_post_liked_item_", false},
    {NotificationType::postCommented, "commentedPost_label", "notification_post_commented_item_", true},
    {NotificationType::inviteAccepted, "acceptedInvite_label", nullptr, false},
    {NotificationType::postCommentLiked, "likedComment_label", "notification_comment_liked_item_", true},
    {NotificationType::postPrayed, "prayedForPost_label", "notification_post_prayed_item_", false},
    {NotificationType::postPraised, "gaveThanksforPost_label", "notification_post_praised_item_", false},
    {NotificationType::commentReplied, "commentedAfter_label", "notification_comment_replied_item_", true},
    {NotificationType::commentTagged, "tagged_label", "notification_comment_tagged_item_", true},
};

// A text shorter than the limit is taken whole, so "a" with a limit of 2 gives "A".
QString upperStart(const QString& text, int characters) { return text.left(characters).toUpper(); }

// An empty name adds nothing: "Ada" without a last name gives "A", and two empty names give an
// empty string.
QString personInitials(const NotificationUserModel& user) {
  QString initials;
  if (!user.firstName().isEmpty()) initials += user.firstName().left(1);
  if (!user.lastName().isEmpty()) initials += user.lastName().left(1);
  return initials.toUpper();
}

std::optional<QString> pictureOf(const std::optional<ImageModel>& image) {
  return image ? std::optional<QString>(image->id()) : std::nullopt;
}

// A text of the payload, or none when absent, null or of another kind.
std::optional<QString> textOf(const QJsonObject& payload, const char* key) {
  const QJsonValue value = payload.value(QLatin1String(key));
  return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Fills the row in place. An early return keeps what was set before it, so a payload without the
// id of its group, user or post still shows its label but opens nothing.
void fillPersonRow(NotificationRow& row, NotificationType type, const QJsonObject& payload, NotificationTr tr) {
  const QJsonValue userJson = payload.value(QStringLiteral("user"));
  // An absent or null person makes a row that draws nothing, while a value of another kind is
  // malformed and throws, which notificationRow answers with a neutral row.
  if (userJson.isUndefined() || userJson.isNull()) {
    row.drawsNothing = true;
    return;
  }
  if (!userJson.isObject()) throw core::JsonError(QStringLiteral("notification user: expected an object"));
  const NotificationUserModel user = NotificationUserModel::fromJson(userJson.toObject());
  row.pictureId = pictureOf(user.profilePicture());
  row.initials = personInitials(user);
  const QVariantMap names{{QStringLiteral("first name"), user.firstName()},
                          {QStringLiteral("second name"), user.lastName()}};
  // A type that reaches this function must have an entry in kPersonKinds, because the label and
  // the hero tag prefix are read through the entry found here.
  const KindText* kind = nullptr;
  for (const KindText& k : kPersonKinds) {
    if (k.type == type) kind = &k;
  }
  if (type == NotificationType::groupInvitationRequested) {
    const QString groupName = textOf(payload, "group_name").value_or(QString());
    // An absent privacy is an empty optional and compares unequal to "public", so it takes the
    // private label, as does a value other than "public".
    const bool isPublic = textOf(payload, "group_privacy") == QStringLiteral("public");
    // The full name is put in front of the translated text here, whereas the other kinds pass the
    // names as arguments for the translation to place.
    row.label = user.fullName() + tr(kPrefix + (isPublic ? QStringLiteral("publicChannelJoin_label")
                                                         : QStringLiteral("privateChannelJoin_label")),
                                     {{QStringLiteral("Channel name"), groupName}});
    if (const auto groupId = textOf(payload, "group_id")) {
      row.target = {.kind = NotificationTarget::Kind::route, .route = ChannelDetailRoute({.channelId = *groupId})};
    }
    return;
  }
  row.label = tr(kPrefix + QLatin1String(kind->label), names);
  if (type == NotificationType::inviteAccepted) {
    if (const auto userId = textOf(payload, "user_id")) {
      row.target = {.kind = NotificationTarget::Kind::route, .route = ProfileViewRoute({.userId = *userId})};
    }
    return;
  }
  const auto postId = textOf(payload, "post_id");
  if (!postId) return;
  // A comment id counts only for kinds whose entry allows it: a postLiked payload that names a
  // comment still opens the post without scrolling. The hero tag prefix is completed with the
  // post's id when the post is opened.
  row.target = {.kind = NotificationTarget::Kind::post,
                .postId = *postId,
                .commentId = kind->comment ? textOf(payload, "comment_id") : std::nullopt,
                .heroTagPrefix = QLatin1String(kind->heroTagPrefix)};
}

// The group is required: when it is absent or no object this throws, and the whole notification
// becomes a neutral row.
ChannelModel channelOf(const QJsonObject& payload) {
  const QJsonValue group = payload.value(QStringLiteral("group"));
  if (!group.isObject()) throw core::JsonError(QStringLiteral("notification group: expected an object"));
  return ChannelModel::fromJson(group.toObject());
}

}  // namespace

// The target is left out, since a tap comes back with the id alone and the row is then built
// again. A missing picture becomes an empty string.
QVariantMap NotificationRow::toVariant(bool lastOfSection) const {
  return QVariantMap{{QStringLiteral("id"), id},
                     {QStringLiteral("isRead"), isRead},
                     {QStringLiteral("createdAt"), createdAt},
                     {QStringLiteral("kind"), kind},
                     {QStringLiteral("drawsNothing"), drawsNothing},
                     {QStringLiteral("label"), label},
                     {QStringLiteral("pictureId"), pictureId.value_or(QString())},
                     {QStringLiteral("initials"), initials},
                     {QStringLiteral("last"), lastOfSection}};
}

NotificationRow notificationRow(const NotificationModel& notification, NotificationTr tr) {
  NotificationRow row{.id = notification.id(), .isRead = notification.isRead(), .createdAt = notification.createdAt()};
  const std::optional<NotificationType> type = notificationTypeOf(notification.typeString());
  // Starts again from the notification's own fields, so a kind, picture or label set before an
  // exception does not survive; kind is back at -1.
  auto neutral = [&row, tr] {
    NotificationRow plain{.id = row.id, .isRead = row.isRead, .createdAt = row.createdAt};
    plain.label = tr(kPrefix + QStringLiteral("other_label"), {});
    return plain;
  };
  if (!type) return neutral();
  try {
    const QJsonObject payload = decodeNotificationData(notification.data());
    row.kind = int(*type);
    if (*type == NotificationType::joinRequestAccepted) {
      const ChannelModel channel = channelOf(payload);
      std::optional<QString> picture = pictureOf(channel.avatarImage());
      // The picture is sought in order: the channel's avatar, its cover, then a "cover" beside the
      // group in the payload. A last one that is no object is passed over without an exception.
      if (!picture) picture = pictureOf(channel.coverImage());
      if (!picture) {
        const QJsonValue cover = payload.value(QStringLiteral("cover"));
        if (cover.isObject()) picture = pictureOf(ImageModel::fromJson(cover.toObject()));
      }
      row.pictureId = picture;
      row.initials = upperStart(channel.name(), 2);
      row.label = tr(kPrefix + QStringLiteral("channelJoinAccepted_label"), {{QStringLiteral("Channel name"), channel.name()}});
      row.target = {.kind = NotificationTarget::Kind::route, .route = ChannelDetailRoute({.channelId = channel.id()})};
    } else if (*type == NotificationType::joinRequestReceived) {
      const ChannelModel channel = channelOf(payload);
      const QJsonValue userJson = payload.value(QStringLiteral("user"));
      // Unlike in fillPersonRow, an absent person throws here and gives a neutral row instead of
      // one that draws nothing.
      if (!userJson.isObject()) throw core::JsonError(QStringLiteral("notification user: expected an object"));
      const ProfileModel requester = ProfileModel::fromJson(userJson.toObject());
      row.pictureId = pictureOf(requester.profilePicture());
      row.initials = upperStart(requester.fullName(), 2);
      row.label = tr(kPrefix + QStringLiteral("channelJoin_Request"),
                     {{QStringLiteral("Full name"), requester.fullName()}, {QStringLiteral("Channel name"), channel.name()}});
      row.target = {.kind = NotificationTarget::Kind::route, .route = ChannelJoinRequestRoute()};
    } else {
      fillPersonRow(row, *type, payload, tr);
    }
  } catch (const std::exception&) {
    return neutral();
  }
  return row;
}

}  // namespace quorvel
