/*
 * Holds in memory the upload fraction and the rejection message of pending posts, and signals
 * after the map has been updated, so a slot that reads back sees the new value.
 */
#include "data/services/post_upload_tracker.h"

namespace quorvel {

const core::Provider<std::shared_ptr<PostUploadTracker>> postUploadTrackerProvider(
    QStringLiteral("postUploadTrackerProvider"), [](const core::Ref&) { return std::make_shared<PostUploadTracker>(); },
    core::ProviderOptions{.keepAlive = true});

void PostUploadTracker::setProgress(qint64 pendingId, std::optional<double> fraction) {
  const auto found = progress_.constFind(pendingId);
  // Two calls emit nothing: the same fraction again, and a clear for an id without an entry. After
  // 0.5, a second 0.5 stops here; none for an unknown id stops at the next check.
  if (found != progress_.constEnd() && *found == fraction) return;
  if (!fraction && found == progress_.constEnd()) return;
  if (fraction) {
    progress_.insert(pendingId, fraction);
  } else {
    progress_.remove(pendingId);
  }
  Q_EMIT progressChanged(pendingId);
}

std::optional<QString> PostUploadTracker::rejection(qint64 pendingId) const {
  const auto found = rejected_.constFind(pendingId);
  if (found == rejected_.constEnd()) return std::nullopt;
  return *found;
}

QHash<qint64, QString> PostUploadTracker::addRejectedVideoUpload(qint64 pendingId, const QString& message) {
  // The map is replaced, so copies handed out earlier keep their content.
  QHash<qint64, QString> next = rejected_;
  next.insert(pendingId, message);
  rejected_ = std::move(next);
  Q_EMIT rejectionsChanged();
  return rejected_;
}

void PostUploadTracker::removeRejectedVideoUpload(std::optional<qint64> pendingId) {
  if (!pendingId || !rejected_.contains(*pendingId)) return;
  QHash<qint64, QString> next = rejected_;
  next.remove(*pendingId);
  rejected_ = std::move(next);
  Q_EMIT rejectionsChanged();
}

}  // namespace quorvel
