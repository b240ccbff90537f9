/*
 * Carries a channel between its cached row and its model, field by field, with no database access
 * of its own. Reading yields a model whose image objects are still empty, so they have to be
 * filled in afterwards from the image ids. Writing goes the other way: the model becomes a partial
 * row, and withChannelImageIds can set different image ids on a copy of it. A column added to the
 * channel needs a line in both directions, or its value is lost on the way.
 */
#include "data/database/channel_row_conversions.h"

namespace quorvel {

// Takes the row by value so that its strings can be moved out: a caller handing over a temporary
// pays for no string copy, while one passing a named row keeps its own intact.
ChannelModel channelModelFromRow(ChannelsTableData row) {
  return ChannelModel{
      .id = std::move(row.id),
      .name = std::move(row.name),
      .description = std::move(row.description),
      .visibilityString = std::move(row.visibilityString),
      .privacyString = std::move(row.privacyString),
      .posterTypeString = std::move(row.posterTypeString),
      .commenterTypeString = std::move(row.commenterTypeString),
      .memberCount = row.memberCount,
      .unseenPostCount = row.unseenPostCount,
      .canEdit = row.canEdit,
      .canJoin = row.canJoin,
      .canPost = row.canPost,
      .canComment = row.canComment,
      .canLeave = row.canLeave,
      .canInvite = row.canInvite,
      .hasPendingRequest = row.hasPendingRequest,
      .isDefault = row.isDefault,
      .isSubscribed = row.isSubscribed,
      .statusString = std::move(row.statusString),
      .locationAddress = std::move(row.locationAddress),
      .locationCountry = std::move(row.locationCountry),
      .locationId = row.locationId,
      .avatarImageId = std::move(row.avatarImageId),
      .coverImageId = std::move(row.coverImageId),
      .avatarImage = std::nullopt,
      .coverImage = std::nullopt,
  };
}

ChannelsTableCompanion toChannelsCompanion(const ChannelModel& channel) {
  return ChannelsTableCompanion{
      .id = channel.id(),
      .name = channel.name(),
      .description = channel.description(),
      .visibilityString = channel.visibilityString(),
      .privacyString = channel.privacyString(),
      .posterTypeString = channel.posterTypeString(),
      .commenterTypeString = channel.commenterTypeString(),
      .memberCount = channel.memberCount(),
      .unseenPostCount = channel.unseenPostCount(),
      .canEdit = channel.canEdit(),
      .canJoin = channel.canJoin(),
      .canPost = channel.canPost(),
      .canComment = channel.canComment(),
      .canLeave = channel.canLeave(),
      .canInvite = channel.canInvite(),
      .hasPendingRequest = channel.hasPendingRequest(),
      .isDefault = channel.isDefault(),
      .isSubscribed = channel.isSubscribed(),
      .statusString = channel.statusString(),
      .locationAddress = channel.locationAddress(),
      .locationCountry = channel.locationCountry(),
      .locationId = channel.locationId(),
      .avatarImageId = channel.avatarImageId(),
      .coverImageId = channel.coverImageId(),
  };
}

ChannelsTableCompanion withChannelImageIds(const ChannelsTableCompanion& row,
                                           const core::db::FieldValue<QString>& avatarImageId,
                                           const core::db::FieldValue<QString>& coverImageId) {
  ChannelsTableCompanion copy = row;
  // An absent argument makes the column absent as well; it does not leave the source row's id in
  // place.
  copy.avatarImageId = avatarImageId;
  copy.coverImageId = coverImageId;
  // A rowid present in the source row is dropped, so writing the copy cannot set one.
  copy.rowid = core::db::FieldValue<qint64>::absent();
  return copy;
}

}  // namespace quorvel
