#include "shell/media_playback.h"

#include "core/log/log.h"

#include <mpv/client.h>

#include <clocale>

namespace quorvel {

namespace {
bool& ready() {
  static bool value = false;
  return value;
}

[[noreturn]] void fail(const QString& text) {
  core::debugPrint(text);
  throw MediaEngineError(text.toStdString());
}
}  // namespace

void initMediaPlayback() {
  if (ready()) return;
  // The media engine parses numbers the C way whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* probe = mpv_create();
  if (!probe) fail(QStringLiteral("Media engine could not be created"));
  mpv_set_option_string(probe, "vo", "null");
  mpv_set_option_string(probe, "ao", "null");
  mpv_set_option_string(probe, "idle", "yes");
  const int status = mpv_initialize(probe);
  if (status < 0) {
    const QString text = QStringLiteral("Media engine could not start: ") +
                         QString::fromUtf8(mpv_error_string(status));
    mpv_terminate_destroy(probe);
    fail(text);
  }
  mpv_terminate_destroy(probe);
  ready() = true;
}

bool mediaPlaybackReady() { return ready(); }

}  // namespace quorvel
