#pragma once

#include "core/providers/providers.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace quorvel {

// What the uploads of pending posts share with the screens that show them:
// the fraction of each pending post's bytes sent so far (none while no
// transfer runs, or when the fraction is unknown) and the rejection messages
// of refused videos per pending post. Lives as long as the application.
class PostUploadTracker : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  std::optional<double> progress(qint64 pendingId) const { return progress_.value(pendingId); }
  void setProgress(qint64 pendingId, std::optional<double> fraction);

  // The rejections as a whole; every change replaces the map.
  QHash<qint64, QString> rejectedVideoUploads() const { return rejected_; }
  std::optional<QString> rejection(qint64 pendingId) const;
  QHash<qint64, QString> addRejectedVideoUpload(qint64 pendingId, const QString& message);
  // Nothing happens (and nobody is told) for an id without entry.
  void removeRejectedVideoUpload(std::optional<qint64> pendingId);

 Q_SIGNALS:
  void progressChanged(qint64 pendingId);
  void rejectionsChanged();

 private:
  QHash<qint64, std::optional<double>> progress_;
  QHash<qint64, QString> rejected_;
};

extern const core::Provider<std::shared_ptr<PostUploadTracker>> postUploadTrackerProvider;

}  // namespace quorvel
