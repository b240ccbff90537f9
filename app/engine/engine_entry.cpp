// The exported entry point of data/app.so.
#include "engine/engine_api.h"
#include "engine/engine.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuorvelPlugin)

extern "C" QUORVEL_ENGINE_EXPORT const QuorvelEngineApi* QuorvelGetEngineApi(int version) {
  return quorvel::engineApi(version);
}
