/*
 * Computes where the pictures of a message go for a given bubble width and packs them, with the
 * file attachments, into variant maps for the views. messagingAttachmentBlock() splits the
 * attachments into images and the rest, has layoutMessagingImages() turn the images into
 * rectangles, and describes both kinds with messagingAttachmentEntry(). Nothing is kept between
 * calls, so a new width needs a new call.
 */
#include "features/conversations/messaging_attachment_layout.h"

#include "features/conversations/messaging_message_rules.h"

#include <QVariantList>

#include <algorithm>

namespace quorvel {

// A missing size or one below 1 keeps 4:3, which also avoids a division by zero. A 4000 by 1000
// picture gives 4.0 and is clamped to 1.8; a 1000 by 4000 one gives 0.25 and becomes 0.6.
double messagingSingleImageAspect(const std::optional<qint64>& width, const std::optional<qint64>& height) {
  double aspect = 4.0 / 3.0;
  if (width && height && *width >= 1 && *height >= 1) aspect = double(*width) / double(*height);
  return std::clamp(aspect, 0.6, 1.8);
}

std::optional<MessagingImageBlockLayout> layoutMessagingImages(const QList<MessagingAttachmentModel>& images,
                                                               double w) {
  const qsizetype n = images.size();
  if (n == 0) return std::nullopt;
  const double g = kMessagingTileGap;
  // Two halves and the gap fill the width exactly: w = 202 with a gap of 2 gives halves of 100,
  // and the second column starts at 102.
  const double half = (w - g) / 2;
  MessagingImageBlockLayout layout;
  if (n == 1) {
    // The height follows from the width: 180 wide at an aspect of 1.8 gives 100.
    const double h = w / messagingSingleImageAspect(images.first().width(), images.first().height());
    layout.key = QStringLiteral("messaging_attachment_layout_single");
    layout.size = QSizeF(w, h);
    layout.tiles = {{0, QRectF(0, 0, w, h), 0}};
  } else if (n == 2) {
    layout.key = QStringLiteral("messaging_attachment_layout_pair");
    layout.size = QSizeF(w, half);
    layout.tiles = {{0, QRectF(0, 0, half, half), 0}, {1, QRectF(half + g, 0, half, half), 0}};
  } else if (n == 3) {
    layout.key = QStringLiteral("messaging_attachment_layout_triple");
    // The block is square because the right column stacks two half tiles and the gap, which add up
    // to w, the height of the left tile.
    layout.size = QSizeF(w, w);
    layout.tiles = {{0, QRectF(0, 0, half, w), 0},
                    {1, QRectF(half + g, 0, half, half), 0},
                    {2, QRectF(half + g, half + g, half, half), 0}};
  } else {
    layout.key = QStringLiteral("messaging_attachment_layout_quad");
    layout.size = QSizeF(w, w);
    layout.tiles = {{0, QRectF(0, 0, half, half), 0},
                    {1, QRectF(half + g, 0, half, half), 0},
                    {2, QRectF(0, half + g, half, half), 0},
                    {3, QRectF(half + g, half + g, half, half), int(n - 4)}};
  }
  return layout;
}

QVariantMap messagingAttachmentEntry(const MessagingAttachmentModel& a) {
  QString subtitle = messagingText(QStringLiteral("21_0_messaging_thread_attachment_pdf_label"));
  if (a.size()) subtitle += QStringLiteral(" · ") + messagingFileSizeLabel(*a.size());
  return QVariantMap{
      {QStringLiteral("id"), a.id()},
      {QStringLiteral("fileName"), a.fileName()},
      {QStringLiteral("mimeType"), a.mimeType()},
      {QStringLiteral("isImage"), isImageAttachment(a)},
      {QStringLiteral("uploadState"), messagingName(a.uploadState())},
      {QStringLiteral("uploaded"), a.uploadState() == MessagingUploadState::uploaded},
      {QStringLiteral("localPath"), a.localPath().value_or(QString())},
      {QStringLiteral("hasThumbnail"), a.hasThumbnail()},
      {QStringLiteral("subtitle"), subtitle},
  };
}

QVariantMap messagingAttachmentBlock(const MessagingMessageModel& message, double width) {
  if (!hasAttachments(message)) return {};
  const QList<MessagingAttachmentModel> images = attachmentImagesOf(message);
  QVariantMap block;
  if (std::optional<MessagingImageBlockLayout> layout = layoutMessagingImages(images, width)) {
    QVariantList tiles;
    for (const MessagingPhotoTileLayout& t : layout->tiles) {
      // The index is a position in images, not in the message's full attachment list, where files
      // may stand in between.
      tiles.append(QVariantMap{{QStringLiteral("index"), t.index},
                               {QStringLiteral("x"), t.rect.x()},
                               {QStringLiteral("y"), t.rect.y()},
                               {QStringLiteral("w"), t.rect.width()},
                               {QStringLiteral("h"), t.rect.height()},
                               {QStringLiteral("moreCount"), t.moreCount},
                               {QStringLiteral("attachment"), messagingAttachmentEntry(images.at(t.index))}});
    }
    block.insert(QStringLiteral("images"), QVariantMap{{QStringLiteral("key"), layout->key},
                                                       {QStringLiteral("width"), layout->size.width()},
                                                       {QStringLiteral("height"), layout->size.height()},
                                                       {QStringLiteral("count"), int(images.size())},
                                                       {QStringLiteral("tiles"), tiles}});
  }
  QVariantList files;
  for (const MessagingAttachmentModel& a : *message.attachments()) {
    if (!isImageAttachment(a)) files.append(messagingAttachmentEntry(a));
  }
  // Set even when the list is empty, whereas "images" is left out when there are no pictures.
  block.insert(QStringLiteral("files"), files);
  return block;
}

}  // namespace quorvel
