// The engine interface between the runner and the application library.
//
// The runner loads data/app.so and asks it for this table of functions through
// the one exported entry point, QuorvelGetEngineApi. Everything the runner needs
// from the UI engine goes through the table, so the runner stays a thin host.
//
// Both sides are built from this header; a runner and a library of different
// versions refuse each other (the entry point answers null).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// 2: the window's options at creation, raising the window, watching a
// descriptor in the engine's loop and the window report.
#define QUORVEL_ENGINE_API_VERSION 2
#define QUORVEL_ENGINE_ENTRY_POINT "QuorvelGetEngineApi"

#if defined(_WIN32)
#define QUORVEL_ENGINE_EXPORT __declspec(dllexport)
#else
#define QUORVEL_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

typedef struct QuorvelEngine QuorvelEngine;

// What the engine is started from: the bundle's paths and the arguments after
// the program name, as UTF-8. The application does not read the arguments.
typedef struct QuorvelEngineProject {
  const char* assets_path;       // data/assets
  const char* icu_data_path;     // data/icudtl.dat (unused by this engine)
  const char* aot_library_path;  // data/app.so
  int argc;
  const char* const* argv;
} QuorvelEngineProject;

// The top-level window the runner asks for. Positions and sizes are in
// unscaled (logical) pixels; the engine scales them for the screen's DPI and
// the user's scale factor. The window is created hidden.
typedef struct QuorvelWindowOptions {
  const char* title;  // UTF-8
  int x;
  int y;
  int width;
  int height;
  int min_width;
  int min_height;
} QuorvelWindowOptions;

// What the window looks like now (for logs and checks). Logical pixels.
typedef struct QuorvelWindowReport {
  int visible;
  int minimized;
  int x;
  int y;
  int width;
  int height;
  int min_width;
  int min_height;
  double device_pixel_ratio;  // physical pixels per logical pixel
  int dark;                   // the desktop prefers a dark appearance
} QuorvelWindowReport;

typedef void (*QuorvelFrameCallback)(void* user_data);
typedef void (*QuorvelDescriptorCallback)(int fd, void* user_data);

typedef struct QuorvelEngineApi {
  int version;
  // Creates the engine and starts the application, whose window takes the
  // given options. Returns null when the engine cannot start; the reason has
  // been printed.
  QuorvelEngine* (*create)(const QuorvelEngineProject* project, const QuorvelWindowOptions* window);
  // Called once, on the UI thread, after the application drew its first frame.
  void (*set_next_frame_callback)(QuorvelEngine* engine, QuorvelFrameCallback callback,
                                  void* user_data);
  // Restores the window when minimised, shows it and brings it to the front
  // with the focus. Returns 1 when done; 0 when the window may not show yet
  // (it then appears with its first frame).
  int (*raise_window)(QuorvelEngine* engine);
  // Calls `callback` on the UI thread whenever `fd` is readable, until the
  // engine is destroyed. The descriptor stays the caller's.
  void (*watch_descriptor)(QuorvelEngine* engine, int fd, QuorvelDescriptorCallback callback,
                           void* user_data);
  // Fills `report`; returns 0 (and leaves it untouched) while there is no window.
  int (*report_window)(QuorvelEngine* engine, QuorvelWindowReport* report);
  // Asks the running engine to quit its loop with the given code.
  void (*quit)(QuorvelEngine* engine, int exit_code);
  // Runs the event loop until the application ends; returns the exit code.
  int (*run)(QuorvelEngine* engine);
  void (*destroy)(QuorvelEngine* engine);
} QuorvelEngineApi;

// The one exported entry point. Returns null for a version it does not speak.
QUORVEL_ENGINE_EXPORT const QuorvelEngineApi* QuorvelGetEngineApi(int version);

#ifdef __cplusplus
}
#endif
