/*
 * Connects the native plugins to a running engine: for each plugin name it fetches a registrar
 * from the engine and, crash reporting aside, hands it straight to that plugin's registration
 * function.
 */
#include "plugin_registrant.h"

#include "native_plugins.h"

namespace quorvel {

// `engine` is passed on unchecked, so the caller must rule out null first, as
// EngineWindow::OnCreate does. A further plugin needs its name and function declared in
// native_plugins.h as well as a call here; the name must be the key its registrar is kept under.
void RegisterPlugins(QuorvelEngineRef engine) {
  NetworkConnectivityPluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_NETWORK_CONNECTIVITY));
  VideoThumbnailPluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_VIDEO_THUMBNAIL));
  FileSelectorPluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_FILE_SELECTOR));
  FirebaseCorePluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_FIREBASE_CORE));
  SecureStoragePluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_SECURE_STORAGE));
  GallerySaverPluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_GALLERY_SAVER));
  MediaEngineLibsPluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_MEDIA_ENGINE_LIBS));
  MediaEngineVideoPluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_MEDIA_ENGINE_VIDEO));
  PermissionsPluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_PERMISSIONS));
  // Crash reporting has no native part on Windows: its registrar is fetched so
  // that the engine knows the plugin, and nothing is registered with it.
  QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_CRASH_REPORTING);
  UrlLauncherPluginRegisterWithRegistrar(
      QuorvelEngineGetPluginRegistrar(engine, QUORVEL_PLUGIN_URL_LAUNCHER));
}

}  // namespace quorvel
