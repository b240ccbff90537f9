#pragma once

#include "core/providers/providers.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace quorvel {

// Chooses files for a post. The application uses the page's Qt Quick file
// dialog (no picker provided); tests provide the choice.
class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // The chosen files, none when the member cancelled. `extensions` without
  // the dot.
  virtual QCoro::Task<QList<QUrl>> pickFiles(QStringList extensions, bool multiple) = 0;
};

// None: the page's file dialog.
extern const core::Provider<std::shared_ptr<FilePicker>> filePickerProvider;

// The length of a video in microseconds (none when it cannot be read).
class VideoProbe {
 public:
  virtual ~VideoProbe() = default;
  virtual QCoro::Task<std::optional<qint64>> durationMicros(QString path) = 0;
  // A JPEG still of width x height at `quality`, written to `destination`.
  virtual QCoro::Task<bool> createThumbnail(QString source, QString destination, int width, int height,
                                            int quality) = 0;
};

extern const core::Provider<std::shared_ptr<VideoProbe>> videoProbeProvider;

}  // namespace quorvel
