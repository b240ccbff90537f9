/*
 * Checks files picked for a message, keeps copies of them, and later removes those copies.
 * stageMessagingAttachment only reads: it finds the type, byte size and picture dimensions and
 * assigns a new local id. copyStagedFile then builds the copy's name from that id and type.
 * discard deletes local files and evicts two cached images per attachment, whose keys are derived
 * from the attachment's id, so code that caches such images has to use the same key functions.
 */
#include "data/services/messaging_attachment_store.h"

#include "core/log/log.h"
#include "core/util/uuid7.h"
#include "data/database/drift_database_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace quorvel {

namespace {
namespace messaging_attachment_store_detail {
// The types staging lets through. GIF is recognised by sniffMimeType but absent here, so a GIF is
// refused as unsupported.
const QStringList& acceptedTypes() {
  static const QStringList types{QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("image/webp"),
                                 QStringLiteral("application/pdf")};
  return types;
}
}  // namespace messaging_attachment_store_detail
}  // namespace

using namespace messaging_attachment_store_detail;

std::optional<QString> sniffMimeType(const QString& path) {
  QByteArray head;
  {
    QFile file(path);
    // A file that cannot be opened leaves the header empty, so the type is then decided by the
    // extension alone.
    if (file.open(QIODevice::ReadOnly)) head = file.read(12);
  }
  if (head.startsWith("\xFF\xD8\xFF")) return QStringLiteral("image/jpeg");
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return QStringLiteral("image/png");
  // WebP needs all 12 bytes: "RIFF" fills bytes 0 to 3 and "WEBP" bytes 8 to 11, with other data
  // between them. Testing "RIFF" alone would also match WAV or AVI files.
  if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") return QStringLiteral("image/webp");
  if (head.startsWith("%PDF")) return QStringLiteral("application/pdf");
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QStringLiteral("image/gif");
  const QString name = fileNameOfPath(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  // Content wins over the name: a PNG called "photo.jpg" has already returned as PNG. Only an
  // unrecognised header gets here, where "SCAN.PDF" is lowered to "pdf" and a name without a dot
  // gives no extension.
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
  if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
  if (extension == QLatin1String("png")) return QStringLiteral("image/png");
  if (extension == QLatin1String("webp")) return QStringLiteral("image/webp");
  if (extension == QLatin1String("pdf")) return QStringLiteral("application/pdf");
  if (extension == QLatin1String("gif")) return QStringLiteral("image/gif");
  return std::nullopt;
}

std::optional<QSize> readImageSize(const QString& path) {
  QImageReader reader(path);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return std::nullopt;
  return size;
}

QString fileNameOfPath(const QString& path) {
  // lastIndexOf gives -1 for an absent separator, so the maximum is the last separator of either
  // kind, or -1 when the path is already a bare name.
  const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return at < 0 ? path : path.mid(at + 1);
}

QString messagingExtensionForMime(const QString& mimeType) {
  if (mimeType == QLatin1String("image/jpeg")) return QStringLiteral(".jpg");
  if (mimeType == QLatin1String("image/png")) return QStringLiteral(".png");
  if (mimeType == QLatin1String("image/webp")) return QStringLiteral(".webp");
  if (mimeType == QLatin1String("application/pdf")) return QStringLiteral(".pdf");
  return {};
}

MessagingStagedFile stageMessagingAttachment(const QString& sourcePath, const QString& displayName) {
  const QFileInfo info(sourcePath);
  if (!info.exists() || !info.isFile()) throw MessagingAttachmentError(MessagingAttachmentErrorKind::missing, sourcePath);
  // A file of exactly 52428800 bytes is accepted; one byte more is refused.
  if (info.size() > kMaxMessagingAttachmentBytes) {
    throw MessagingAttachmentError(MessagingAttachmentErrorKind::tooLarge, sourcePath);
  }
  const std::optional<QString> type = sniffMimeType(sourcePath);
  if (!type || !acceptedTypes().contains(*type)) {
    throw MessagingAttachmentError(MessagingAttachmentErrorKind::unsupported, sourcePath);
  }
  std::optional<QSize> size;
  // Unreadable dimensions do not refuse the picture; its width and height are simply left unset. A
  // PDF skips this step.
  if (type->startsWith(QLatin1String("image/"))) size = readImageSize(sourcePath);
  return MessagingStagedFile{.localId = core::newId(),
                             .sourcePath = sourcePath,
                             .name = displayName.isEmpty() ? fileNameOfPath(sourcePath) : displayName,
                             .mimeType = *type,
                             .size = info.size(),
                             .width = size ? std::optional<qint64>(size->width()) : std::nullopt,
                             .height = size ? std::optional<qint64>(size->height()) : std::nullopt};
}

MessagingAttachmentStore::MessagingAttachmentStore(Folder applicationSupport, core::ImageDiskCache* cache)
    : applicationSupport_(std::move(applicationSupport)), cache_(cache) {}

QString MessagingAttachmentStore::directory() const {
  // The support folder is asked for at each call, not stored at construction.
  const QString folder = QDir(applicationSupport_()).filePath(QStringLiteral("messaging_attachments"));
  QDir().mkpath(folder);
  return folder;
}

QString MessagingAttachmentStore::copyStagedFile(const MessagingStagedFile& file) const {
  const QString target =
      QDir(directory()).filePath(file.localId() + messagingExtensionForMime(file.mimeType()));
  // QFile::copy does not overwrite an existing file, so a copy left from an earlier attempt with
  // the same local id has to go first.
  QFile::remove(target);
  if (!QFile::copy(file.sourcePath(), target)) {
    throw std::runtime_error(("Cannot copy " + file.sourcePath() + " into the attachment folder").toStdString());
  }
  // The copy can inherit the source's permissions; this makes it readable and writable by the
  // owner even when the source was read-only.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return target;
}

QString MessagingAttachmentStore::thumbnailKey(const QString& attachmentId) {
  return QStringLiteral("msg-att-") + attachmentId + QStringLiteral("-t");
}
QString MessagingAttachmentStore::fullSizeKey(const QString& attachmentId) {
  return QStringLiteral("msg-att-") + attachmentId + QStringLiteral("-f");
}

core::ImageDiskCache& MessagingAttachmentStore::cache() const {
  // Without a cache given at construction, the default one is looked up at first use and
  // remembered, which is why the pointer is mutable. The store does not own it.
  if (!cache_) cache_ = &core::ImageDiskCache::defaultCache();
  return *cache_;
}

void MessagingAttachmentStore::discard(const QList<MessagingRemovedAttachment>& removed) const {
  for (const MessagingRemovedAttachment& entry : removed) {
    if (const std::optional<QString>& path = entry.localPath()) {
      QFile file(*path);
      // A file that is already gone is not a failure, so discarding the same attachment twice logs
      // nothing for it.
      if (file.exists() && !file.remove()) {
        core::debugPrint(QStringLiteral("MessagingAttachmentStore.discard(") + *path + QStringLiteral("): ") +
                         file.errorString());
      }
    }
    // Both keys are evicted even when there is no local path or the file could not be deleted.
    for (const QString& key : {thumbnailKey(entry.id()), fullSizeKey(entry.id())}) {
      if (!cache().remove(key)) {
        core::debugPrint(QStringLiteral("MessagingAttachmentStore.discard(") + key +
                         QStringLiteral("): the cached image cannot be removed"));
      }
    }
  }
}

const core::Provider<std::shared_ptr<MessagingAttachmentStore>> messagingAttachmentStoreProvider(
    QStringLiteral("messagingAttachmentStoreProvider"),
    [](const core::Ref&) { return std::make_shared<MessagingAttachmentStore>(applicationSupportDirectory); },
    {.keepAlive = true});

}  // namespace quorvel
