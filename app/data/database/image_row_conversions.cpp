#include "data/database/image_row_conversions.h"

namespace quorvel {

ImagesTableCompanion toImagesCompanion(const ImageModel& image, const std::optional<ImageOwner>& owner) {
  auto ownerColumn = [&owner](ImageOwnerKind kind) -> std::optional<QString> {
    if (owner && owner->kind == kind) return owner->id;
    return std::nullopt;
  };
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

ImageModel imageModelFromRow(const ImagesTableData& row) {
  return ImageModel{
      .id = row.id,
      .fileId = row.fileId,
      .blurHash = row.blurHash,
      .ratio = row.ratio,
      .createdAt = row.createdAt,
      .updatedAt = row.updatedAt,
      .postId = row.postId,
      .channelId = row.channelId,
      .memberId = row.memberId,
      .memberSuggestionId = row.memberSuggestionId,
      .profileId = row.profileId,
      .connectionId = row.connectionId,
      .messageUserId = row.messageUserId,
  };
}

}  // namespace quorvel
