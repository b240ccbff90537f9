#pragma once

#include "features/compose/file_picker.h"

#include <functional>

namespace quorvel {

// Measures a video and draws its still with the media engine, without a
// window: the engine is loaded at the first use and every call runs on a
// worker thread, so the pages stay responsive while a file is decoded.
class MediaEngineVideoProbe final : public VideoProbe {
 public:
  // `start` loads and starts the engine (the system's by default); it fails
  // with MediaEngineError when the engine cannot start.
  explicit MediaEngineVideoProbe(std::function<void()> start = {});

  QCoro::Task<void> prepare() override;
  QCoro::Task<std::optional<qint64>> durationMicros(QString path) override;
  // The still keeps the picture's proportions within width x height.
  QCoro::Task<bool> createThumbnail(QString source, QString destination, int width, int height,
                                    int quality) override;

  // How long one file may take before it counts as unreadable.
  static constexpr int kTimeoutSeconds = 30;

 private:
  std::function<void()> start_;
};

}  // namespace quorvel
