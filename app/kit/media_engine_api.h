#pragma once

// The media engine's entry points, looked up in its library when it is
// loaded at first use. Only sources compiled with the engine's headers
// include this file.

#include <mpv/client.h>
#include <mpv/render.h>

namespace quorvel {

struct MediaEngineApi {
  decltype(&mpv_create) create;
  decltype(&mpv_set_option_string) setOptionString;
  decltype(&mpv_initialize) initialize;
  decltype(&mpv_error_string) errorString;
  decltype(&mpv_terminate_destroy) terminateDestroy;
  decltype(&mpv_command) command;
  decltype(&mpv_command_async) commandAsync;
  decltype(&mpv_set_property_async) setPropertyAsync;
  decltype(&mpv_observe_property) observeProperty;
  decltype(&mpv_set_property) setProperty;
  decltype(&mpv_set_property_string) setPropertyString;
  decltype(&mpv_get_property) getProperty;
  decltype(&mpv_wait_event) waitEvent;
  decltype(&mpv_set_wakeup_callback) setWakeupCallback;
  decltype(&mpv_render_context_create) renderCreate;
  decltype(&mpv_render_context_set_update_callback) renderSetUpdateCallback;
  decltype(&mpv_render_context_update) renderUpdate;
  decltype(&mpv_render_context_render) render;
  decltype(&mpv_render_context_free) renderFree;
};

// The loaded engine: loads and starts it first when needed (see
// startMediaEngine), failing as that does.
const MediaEngineApi& mediaEngineApi();

}  // namespace quorvel
