#include "shell/media_playback.h"

#include "core/log/log.h"

#include <mpv/client.h>

#include <dlfcn.h>

#include <clocale>

namespace quorvel {

namespace {
// The engine's library by its versioned name, as the runtime linker knows it.
constexpr const char* kEngineLibrary = "libmpv.so.2";

struct State {
  bool registered = false;
  bool started = false;
};

State& state() {
  static State value;
  return value;
}

[[noreturn]] void fail(const QString& text) {
  core::debugPrint(text);
  throw MediaEngineError(text.toStdString());
}

// The entry points the start-up check uses, looked up in the loaded library.
struct EngineApi {
  decltype(&mpv_create) create;
  decltype(&mpv_set_option_string) setOptionString;
  decltype(&mpv_initialize) initialize;
  decltype(&mpv_error_string) errorString;
  decltype(&mpv_terminate_destroy) terminateDestroy;
};

EngineApi loadEngine(const char* library) {
  // Kept loaded for the life of the process once it has been loaded.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    fail(QStringLiteral("Media engine could not be created: ") + QString::fromLocal8Bit(dlerror()));
  }
  EngineApi api{
      reinterpret_cast<decltype(&mpv_create)>(dlsym(handle, "mpv_create")),
      reinterpret_cast<decltype(&mpv_set_option_string)>(dlsym(handle, "mpv_set_option_string")),
      reinterpret_cast<decltype(&mpv_initialize)>(dlsym(handle, "mpv_initialize")),
      reinterpret_cast<decltype(&mpv_error_string)>(dlsym(handle, "mpv_error_string")),
      reinterpret_cast<decltype(&mpv_terminate_destroy)>(dlsym(handle, "mpv_terminate_destroy")),
  };
  if (!api.create || !api.setOptionString || !api.initialize || !api.errorString || !api.terminateDestroy) {
    fail(QStringLiteral("Media engine could not be created: the library lacks its client interface"));
  }
  return api;
}
}  // namespace

void initMediaPlayback() { state().registered = true; }

bool mediaPlaybackReady() { return state().registered; }

void startMediaEngine(const char* library) {
  if (state().started) return;
  const EngineApi api = loadEngine(library ? library : kEngineLibrary);
  // The media engine parses numbers the C way whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* probe = api.create();
  if (!probe) fail(QStringLiteral("Media engine could not be created"));
  api.setOptionString(probe, "vo", "null");
  api.setOptionString(probe, "ao", "null");
  api.setOptionString(probe, "idle", "yes");
  const int status = api.initialize(probe);
  if (status < 0) {
    const QString text = QStringLiteral("Media engine could not start: ") + QString::fromUtf8(api.errorString(status));
    api.terminateDestroy(probe);
    fail(text);
  }
  api.terminateDestroy(probe);
  state().started = true;
}

bool mediaEngineStarted() { return state().started; }

}  // namespace quorvel
