// The Firebase core plugin, built into the runner program, which exports its
// registration function. The application does not use Firebase on Windows, so
// the plugin holds on to its registrar and serves no channel.
#include "native_plugins.h"

namespace {
QuorvelEnginePluginRegistrarRef g_firebase_core_registrar = nullptr;
}  // namespace

extern "C" void FirebaseCorePluginRegisterWithRegistrar(QuorvelEnginePluginRegistrarRef registrar) {
  g_firebase_core_registrar = registrar;
}
