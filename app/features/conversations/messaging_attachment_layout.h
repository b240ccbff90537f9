#pragma once

#include "data/models/messaging_models.h"

#include <QRectF>
#include <QVariantMap>

namespace quorvel {

// Where the pictures of one message sit in its bubble: one at its own shape
// (4:3 when unknown, kept between 0.6 and 1.8), two side by side, three as
// one beside a column of two, four and more as two rows of two whose last
// tile counts the pictures not shown.
struct MessagingPhotoTileLayout {
  int index = 0;
  QRectF rect;
  int moreCount = 0;
};
struct MessagingImageBlockLayout {
  QString key;  // "messaging_attachment_layout_single", _pair, _triple, _quad
  QSizeF size;
  QList<MessagingPhotoTileLayout> tiles;
};

inline constexpr double kMessagingTileGap = 2;

// Width over height of a single picture.
double messagingSingleImageAspect(const std::optional<qint64>& width, const std::optional<qint64>& height);
// None for no pictures.
std::optional<MessagingImageBlockLayout> layoutMessagingImages(const QList<MessagingAttachmentModel>& images,
                                                               double width);

// One attachment as the views read it: id, fileName, mimeType, isImage,
// uploadState, uploaded, localPath, hasThumbnail, subtitle (of a file tile).
QVariantMap messagingAttachmentEntry(const MessagingAttachmentModel& attachment);
// The attachment block of a message for a bubble `width` wide: images
// (layout key, width, height, tiles with x, y, w, h, index, moreCount,
// attachment) and files (attachment entries), or an empty map.
QVariantMap messagingAttachmentBlock(const MessagingMessageModel& message, double width);

}  // namespace quorvel
