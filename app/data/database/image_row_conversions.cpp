/*
 * Converts images between model and cached row, where ownership is spread over one nullable column
 * per kind of owner. Writing takes the owner as a separate argument and fills at most one of those
 * columns; reading copies whatever the row holds.
 */
#include "data/database/image_row_conversions.h"

namespace quorvel {

ImagesTableCompanion toImagesCompanion(const ImageModel& image, const std::optional<ImageOwner>& owner) {
  // Gives the owner's id only to the column of its own kind: with owner {channel, "c1"}, channelId
  // becomes "c1" while postId, profileId and the others become NULL.
  auto ownerColumn = [&owner](ImageOwnerKind kind) -> std::optional<QString> {
    if (owner && owner->kind == kind) return owner->id;
    return std::nullopt;
  };
  // The two member columns have no ImageOwnerKind, so they are NULL for every owner. They are
  // still written, which clears a value stored there before.
  return ImagesTableCompanion{
      .id = image.id(),
      .fileId = image.fileId(),
      .blurHash = image.blurHash(),
      .ratio = image.ratio(),
      .createdAt = image.createdAt(),
      .updatedAt = image.updatedAt(),
      .postId = ownerColumn(ImageOwnerKind::post),
      .channelId = ownerColumn(ImageOwnerKind::channel),
      .memberId = std::optional<QString>(),
      .memberSuggestionId = std::optional<QString>(),
      .profileId = ownerColumn(ImageOwnerKind::profile),
      .connectionId = ownerColumn(ImageOwnerKind::connection),
      .messageUserId = ownerColumn(ImageOwnerKind::messageUser),
  };
}

ImageModel imageModelFromRow(ImagesTableData row) {
  return ImageModel{
      .id = std::move(row.id),
      .fileId = std::move(row.fileId),
      .blurHash = std::move(row.blurHash),
      .ratio = row.ratio,
      .createdAt = row.createdAt,
      .updatedAt = row.updatedAt,
      .postId = std::move(row.postId),
      .channelId = std::move(row.channelId),
      .memberId = std::move(row.memberId),
      .memberSuggestionId = std::move(row.memberSuggestionId),
      .profileId = std::move(row.profileId),
      .connectionId = std::move(row.connectionId),
      .messageUserId = std::move(row.messageUserId),
  };
}

}  // namespace quorvel
