// The engine interface of the Windows runner.
//
// The runner hosts the UI engine through this small C interface and nothing
// else. The engine library (quorvel_engine.dll) implements it: the shipped
// one over Qt, which loads the compiled application from data\app.so; the
// test build links a stand-in that draws a plain view. The runner links the
// library's import library, so the library loads with the program.
//
// All functions are called on the process's main thread, which also runs the
// message loop of the top-level window; the engine's callbacks arrive on it too.
#ifndef QUORVEL_RUNNER_WIN32_ENGINE_INTERFACE_H_
#define QUORVEL_RUNNER_WIN32_ENGINE_INTERFACE_H_

#include <stdbool.h>
#include <stddef.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QUORVEL_ENGINE_IMPLEMENTATION)
#define QUORVEL_ENGINE_API __declspec(dllexport)
#else
#define QUORVEL_ENGINE_API __declspec(dllimport)
#endif

// Opaque handles. The view controller owns the engine and the view; both are
// valid until the controller is destroyed.
typedef struct QuorvelEngineViewController* QuorvelEngineViewControllerRef;
typedef struct QuorvelEngine* QuorvelEngineRef;
typedef struct QuorvelEngineView* QuorvelEngineViewRef;
typedef struct QuorvelEnginePluginRegistrar* QuorvelEnginePluginRegistrarRef;

// What the engine starts from. Paths may be relative; the engine resolves
// them against the folder of the running executable. Options not listed here
// keep the engine's defaults.
typedef struct QuorvelEngineProperties {
  const wchar_t* assets_path;       // the application's asset folder
  const wchar_t* icu_data_path;     // the ICU data file
  const wchar_t* aot_library_path;  // the compiled application
  const char* entrypoint;           // null or empty: the application's default entry
  int entrypoint_argc;              // arguments handed to the entry, UTF-8
  const char* const* entrypoint_argv;
} QuorvelEngineProperties;

// Called once, on the main thread, after the engine has drawn its next frame.
typedef void (*QuorvelEngineNextFrameCallback)(void* user_data);

// Creates a view controller whose view is `width` x `height` physical pixels,
// and with it creates and starts the engine for `properties`. Never returns
// null; when the engine or its view cannot be created the controller reports
// null for them and only has to be destroyed.
QUORVEL_ENGINE_API QuorvelEngineViewControllerRef QuorvelEngineViewControllerCreate(
    int width, int height, const QuorvelEngineProperties* properties);

// Destroys the view and shuts the engine down. Accepts null.
QUORVEL_ENGINE_API void QuorvelEngineViewControllerDestroy(QuorvelEngineViewControllerRef controller);

QUORVEL_ENGINE_API QuorvelEngineRef QuorvelEngineViewControllerGetEngine(
    QuorvelEngineViewControllerRef controller);
QUORVEL_ENGINE_API QuorvelEngineViewRef QuorvelEngineViewControllerGetView(
    QuorvelEngineViewControllerRef controller);

// Asks the engine to draw the view again even if nothing changed.
QUORVEL_ENGINE_API void QuorvelEngineViewControllerForceRedraw(QuorvelEngineViewControllerRef controller);

// Offers a message of the top-level window that hosts the view. Returns true
// when the engine handled it; `result` then holds the window procedure's result.
QUORVEL_ENGINE_API bool QuorvelEngineViewControllerHandleTopLevelWindowProc(
    QuorvelEngineViewControllerRef controller, HWND window, UINT message, WPARAM wparam,
    LPARAM lparam, LRESULT* result);

// The view's child window. The host makes it a child of its own window.
QUORVEL_ENGINE_API HWND QuorvelEngineViewGetHWND(QuorvelEngineViewRef view);

// Re-reads the installed system fonts (after the font-change message).
QUORVEL_ENGINE_API void QuorvelEngineReloadSystemFonts(QuorvelEngineRef engine);

// Registers `callback` for the engine's next drawn frame, replacing any earlier
// one. The callback runs once and is then discarded.
QUORVEL_ENGINE_API void QuorvelEngineSetNextFrameCallback(
    QuorvelEngineRef engine, QuorvelEngineNextFrameCallback callback, void* user_data);

// The registrar through which the plugin of the given name registers its
// channels. Owned by the engine.
QUORVEL_ENGINE_API QuorvelEnginePluginRegistrarRef QuorvelEngineGetPluginRegistrar(
    QuorvelEngineRef engine, const char* plugin_name);

// The DPI of a monitor (96 is 100 %), as the engine scales for it.
QUORVEL_ENGINE_API UINT QuorvelEngineGetDpiForMonitor(HMONITOR monitor);

// Re-attaches the engine's own log output to the process's current standard
// output and error (after the host opened a console).
QUORVEL_ENGINE_API void QuorvelEngineResyncOutputStreams(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // QUORVEL_RUNNER_WIN32_ENGINE_INTERFACE_H_
