/*
 * Loads libmpv at run time, resolves its functions into a table and proves that the engine starts
 * by creating and destroying a throwaway handle. Only then is the table published, so a failure at
 * any step throws MediaEngineError and leaves the next call free to try again. Callers get the
 * table from mediaEngineApi(), which starts the engine when needed. Registration is a separate
 * flag that neither starts the engine nor is checked when it starts.
 */
#include "kit/media_playback.h"

#include "core/log/log.h"
#include "kit/media_engine_api.h"

#include <dlfcn.h>

#include <atomic>
#include <clocale>
#include <mutex>

namespace quorvel {

namespace {
// The engine's library by its versioned name, as the runtime linker knows it.
constexpr const char* kEngineLibrary = "libmpv.so.2";

// `api` is filled under the start mutex before `started` turns true and is not written again; the
// atomic lets mediaEngineStarted() look without taking that mutex.
struct PlaybackState {
  bool registered = false;
  std::atomic<bool> started{false};
  MediaEngineApi api{};
};

PlaybackState& state() {
  static PlaybackState value;
  return value;
}

[[noreturn]] void fail(const QString& text) {
  core::debugPrint(text);
  throw MediaEngineError(text.toStdString());
}

// A missing symbol comes back as null and is not reported here; loadEngine() checks the whole
// table at once.
template <class F>
F entry(void* handle, const char* name) {
  return reinterpret_cast<F>(dlsym(handle, name));
}

MediaEngineApi loadEngine(const char* library) {
  // Kept loaded for the life of the process once it has been loaded.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    fail(QStringLiteral("Media engine could not be created: ") + QString::fromLocal8Bit(dlerror()));
  }
  // The initializers follow the field order of MediaEngineApi. Most mix-ups fail to compile, but
  // setOptionString and setPropertyString have the same signature, so swapping those two would go
  // unnoticed.
  MediaEngineApi api{
      entry<decltype(&mpv_create)>(handle, "mpv_create"),
      entry<decltype(&mpv_set_option_string)>(handle, "mpv_set_option_string"),
      entry<decltype(&mpv_initialize)>(handle, "mpv_initialize"),
      entry<decltype(&mpv_error_string)>(handle, "mpv_error_string"),
      entry<decltype(&mpv_terminate_destroy)>(handle, "mpv_terminate_destroy"),
      entry<decltype(&mpv_command)>(handle, "mpv_command"),
      entry<decltype(&mpv_command_async)>(handle, "mpv_command_async"),
      entry<decltype(&mpv_set_property_async)>(handle, "mpv_set_property_async"),
      entry<decltype(&mpv_observe_property)>(handle, "mpv_observe_property"),
      entry<decltype(&mpv_set_property)>(handle, "mpv_set_property"),
      entry<decltype(&mpv_set_property_string)>(handle, "mpv_set_property_string"),
      entry<decltype(&mpv_get_property)>(handle, "mpv_get_property"),
      entry<decltype(&mpv_wait_event)>(handle, "mpv_wait_event"),
      entry<decltype(&mpv_set_wakeup_callback)>(handle, "mpv_set_wakeup_callback"),
      entry<decltype(&mpv_render_context_create)>(handle, "mpv_render_context_create"),
      entry<decltype(&mpv_render_context_set_update_callback)>(handle, "mpv_render_context_set_update_callback"),
      entry<decltype(&mpv_render_context_update)>(handle, "mpv_render_context_update"),
      entry<decltype(&mpv_render_context_render)>(handle, "mpv_render_context_render"),
      entry<decltype(&mpv_render_context_free)>(handle, "mpv_render_context_free"),
  };
  // One missing function rejects the whole library, so users of the table can call its entries
  // without testing them for null.
  if (!api.create || !api.setOptionString || !api.initialize || !api.errorString || !api.terminateDestroy ||
      !api.command || !api.commandAsync || !api.setPropertyAsync || !api.observeProperty || !api.setProperty || !api.setPropertyString || !api.getProperty || !api.waitEvent ||
      !api.setWakeupCallback || !api.renderCreate || !api.renderSetUpdateCallback || !api.renderUpdate ||
      !api.render || !api.renderFree) {
    fail(QStringLiteral("Media engine could not be created: the library lacks its client interface"));
  }
  return api;
}
}  // namespace

void initMediaPlayback() { state().registered = true; }

bool mediaPlaybackReady() { return state().registered; }

void startMediaEngine(const char* library) {
  // The video pick of a post starts the engine on a worker thread, the player
  // on the UI thread: one loads it, the other waits for it.
  static std::mutex starting;
  const std::lock_guard<std::mutex> lock(starting);
  // Tested under the lock, so a thread that waited for another's start returns here instead of
  // loading again.
  if (state().started) return;
  const MediaEngineApi api = loadEngine(library ? library : kEngineLibrary);
  // The media engine parses numbers the C way whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  // mpv_create() returns null when LC_NUMERIC is not "C", so the locale has to be set before this
  // call.
  mpv_handle* probe = api.create();
  if (!probe) fail(QStringLiteral("Media engine could not be created"));
  // Null video and audio outputs keep the probe from opening a window or a sound device.
  api.setOptionString(probe, "vo", "null");
  api.setOptionString(probe, "ao", "null");
  api.setOptionString(probe, "idle", "yes");
  const int status = api.initialize(probe);
  if (status < 0) {
    const QString text = QStringLiteral("Media engine could not start: ") + QString::fromUtf8(api.errorString(status));
    // fail() throws, so the probe has to be destroyed before it is called.
    api.terminateDestroy(probe);
    fail(text);
  }
  api.terminateDestroy(probe);
  // The table is stored before the flag: whoever sees `started` as true finds it complete.
  state().api = api;
  state().started = true;
}

const MediaEngineApi& mediaEngineApi() {
  startMediaEngine();
  return state().api;
}

bool mediaEngineStarted() { return state().started; }

}  // namespace quorvel
