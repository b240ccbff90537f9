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

// Reads a video's length and draws its still. The application's probe runs
// the media engine on a worker thread.
class VideoProbe {
 public:
  virtual ~VideoProbe() = default;
  // Makes the probe ready (the media engine is loaded at its first use);
  // fails with MediaEngineError when it cannot start.
  virtual QCoro::Task<void> prepare() = 0;
  // The length of a video in microseconds (none when it cannot be read).
  virtual QCoro::Task<std::optional<qint64>> durationMicros(QString path) = 0;
  // A JPEG still of width x height at `quality`, written to `destination`.
  virtual QCoro::Task<bool> createThumbnail(QString source, QString destination, int width, int height,
                                            int quality) = 0;
};

// The media engine's probe; tests provide their own.
extern const core::Provider<std::shared_ptr<VideoProbe>> videoProbeProvider;

}  // namespace quorvel
