#pragma once

#include "core/providers/providers.h"
#include "core/storage/image_disk_cache.h"
#include "data/models/messaging_models.h"

#include <QSize>

#include <functional>
#include <optional>

namespace quorvel {

// What a message may carry: at most 10 files, each a JPEG, PNG or WebP
// picture or a PDF of at most 52428800 bytes.
inline constexpr int kMaxMessagingAttachments = 10;
inline constexpr qint64 kMaxMessagingAttachmentBytes = 52428800;

// The type of a file from its first 12 bytes, else from its name's
// extension; none when neither is known.
std::optional<QString> sniffMimeType(const QString& path);
// The size of a picture read from its header alone; none when unreadable.
std::optional<QSize> readImageSize(const QString& path);
// The part of a path after its last "/" or "\".
QString fileNameOfPath(const QString& path);
// ".jpg", ".png", ".webp", ".pdf" or none for another type.
QString messagingExtensionForMime(const QString& mimeType);

// Checks a picked file: missing, too large or unsupported fail with
// MessagingAttachmentError, in that order; nothing is written.
MessagingStagedFile stageMessagingAttachment(const QString& sourcePath, const QString& displayName);

// The attachment folder "messaging_attachments" of the application-support
// directory: copies of the files sent from here, and their removal together
// with the cached images of their attachments.
class MessagingAttachmentStore {
 public:
  using Folder = std::function<QString()>;
  explicit MessagingAttachmentStore(Folder applicationSupport, core::ImageDiskCache* cache = nullptr);

  // The folder, created when missing.
  QString directory() const;
  // Copies the staged file as its local id plus its type's extension;
  // returns the copy's path. Fails when the copy cannot be made.
  QString copyStagedFile(const MessagingStagedFile& file) const;
  // Deletes each local file and evicts both cached images. Never fails:
  // each failure is logged and the rest goes on.
  void discard(const QList<MessagingRemovedAttachment>& removed) const;

  static QString thumbnailKey(const QString& attachmentId);
  static QString fullSizeKey(const QString& attachmentId);

 private:
  core::ImageDiskCache& cache() const;

  Folder applicationSupport_;
  mutable core::ImageDiskCache* cache_;
};

extern const core::Provider<std::shared_ptr<MessagingAttachmentStore>> messagingAttachmentStoreProvider;

}  // namespace quorvel
