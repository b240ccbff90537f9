// Stand-ins for the native plugin libraries, for the Windows test build: each
// records its registration in the event log.
#define QUORVEL_PLUGIN_IMPLEMENTATION
#include "../native_plugins.h"

#include "standin_protocol.h"

// Defines one registration function with C linkage, matching its declaration in native_plugins.h.
// The registrar is only tested for null and not used further, so the log shows whether the runner
// passed one on.
#define QUORVEL_STANDIN_PLUGIN(function, name)                          \
  extern "C" void function(QuorvelEnginePluginRegistrarRef registrar) { \
    quorvel::standin::LogEvent("plugin %s %s", name,                    \
                               registrar ? "registrar" : "(null)");     \
  }

// This first use logs "plugin NetworkConnectivityPlugin registrar" when given a handle. Firebase
// core is absent from the list because the runner defines that function itself, and crash
// reporting because it has no registration function to call.
QUORVEL_STANDIN_PLUGIN(NetworkConnectivityPluginRegisterWithRegistrar,
                       QUORVEL_PLUGIN_NETWORK_CONNECTIVITY)
QUORVEL_STANDIN_PLUGIN(VideoThumbnailPluginRegisterWithRegistrar, QUORVEL_PLUGIN_VIDEO_THUMBNAIL)
QUORVEL_STANDIN_PLUGIN(FileSelectorPluginRegisterWithRegistrar, QUORVEL_PLUGIN_FILE_SELECTOR)
QUORVEL_STANDIN_PLUGIN(SecureStoragePluginRegisterWithRegistrar, QUORVEL_PLUGIN_SECURE_STORAGE)
QUORVEL_STANDIN_PLUGIN(GallerySaverPluginRegisterWithRegistrar, QUORVEL_PLUGIN_GALLERY_SAVER)
QUORVEL_STANDIN_PLUGIN(MediaEngineLibsPluginRegisterWithRegistrar,
                       QUORVEL_PLUGIN_MEDIA_ENGINE_LIBS)
QUORVEL_STANDIN_PLUGIN(MediaEngineVideoPluginRegisterWithRegistrar,
                       QUORVEL_PLUGIN_MEDIA_ENGINE_VIDEO)
QUORVEL_STANDIN_PLUGIN(PermissionsPluginRegisterWithRegistrar, QUORVEL_PLUGIN_PERMISSIONS)
QUORVEL_STANDIN_PLUGIN(UrlLauncherPluginRegisterWithRegistrar, QUORVEL_PLUGIN_URL_LAUNCHER)
