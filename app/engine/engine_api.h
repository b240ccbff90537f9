// The engine interface between the runner and the application library.
//
// The runner loads data/app.so and asks it for this table of functions through
// the one exported entry point, QuorvelGetEngineApi. Everything the runner needs
// from the UI engine goes through the table, so the runner stays a thin host.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define QUORVEL_ENGINE_API_VERSION 1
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

typedef void (*QuorvelFrameCallback)(void* user_data);

typedef struct QuorvelEngineApi {
  int version;
  // Creates the engine and starts the application. Returns null when the
  // engine cannot start; the reason has been printed.
  QuorvelEngine* (*create)(const QuorvelEngineProject* project);
  // Called once, on the UI thread, after the application drew its first frame.
  void (*set_next_frame_callback)(QuorvelEngine* engine, QuorvelFrameCallback callback,
                                  void* user_data);
  // Shows and raises the application's window.
  void (*show_window)(QuorvelEngine* engine);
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
