// Registration functions of the native plugins. Each plugin is a library of
// its own that the program links and loads at start, except the Firebase
// core plugin, whose code is part of the runner (firebase_core_plugin.cpp).
#ifndef QUORVEL_RUNNER_WIN32_NATIVE_PLUGINS_H_
#define QUORVEL_RUNNER_WIN32_NATIVE_PLUGINS_H_

#include "engine_interface.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QUORVEL_PLUGIN_IMPLEMENTATION)
#define QUORVEL_PLUGIN_API __declspec(dllexport)
#else
#define QUORVEL_PLUGIN_API __declspec(dllimport)
#endif

// Registration names, the keys of the engine's plugin registrars.
#define QUORVEL_PLUGIN_NETWORK_CONNECTIVITY "NetworkConnectivityPlugin"
#define QUORVEL_PLUGIN_VIDEO_THUMBNAIL "VideoThumbnailPlugin"
#define QUORVEL_PLUGIN_FILE_SELECTOR "FileSelectorPlugin"
#define QUORVEL_PLUGIN_FIREBASE_CORE "FirebaseCorePlugin"
#define QUORVEL_PLUGIN_SECURE_STORAGE "SecureStoragePlugin"
#define QUORVEL_PLUGIN_GALLERY_SAVER "GallerySaverPlugin"
#define QUORVEL_PLUGIN_MEDIA_ENGINE_LIBS "MediaEngineLibsPlugin"
#define QUORVEL_PLUGIN_MEDIA_ENGINE_VIDEO "MediaEngineVideoPlugin"
#define QUORVEL_PLUGIN_PERMISSIONS "PermissionsPlugin"
#define QUORVEL_PLUGIN_CRASH_REPORTING "CrashReportingPlugin"
#define QUORVEL_PLUGIN_URL_LAUNCHER "UrlLauncherPlugin"

QUORVEL_PLUGIN_API void NetworkConnectivityPluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);
QUORVEL_PLUGIN_API void VideoThumbnailPluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);
QUORVEL_PLUGIN_API void FileSelectorPluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);
QUORVEL_PLUGIN_API void SecureStoragePluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);
QUORVEL_PLUGIN_API void GallerySaverPluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);
QUORVEL_PLUGIN_API void MediaEngineLibsPluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);
QUORVEL_PLUGIN_API void MediaEngineVideoPluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);
QUORVEL_PLUGIN_API void PermissionsPluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);
QUORVEL_PLUGIN_API void UrlLauncherPluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);

// Exported by the runner program itself.
__declspec(dllexport) void FirebaseCorePluginRegisterWithRegistrar(
    QuorvelEnginePluginRegistrarRef registrar);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // QUORVEL_RUNNER_WIN32_NATIVE_PLUGINS_H_
