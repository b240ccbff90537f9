#ifndef QUORVEL_RUNNER_WIN32_PLUGIN_REGISTRANT_H_
#define QUORVEL_RUNNER_WIN32_PLUGIN_REGISTRANT_H_

#include "engine_interface.h"

namespace quorvel {

// Registers the native plugins with the engine, before its first frame.
void RegisterPlugins(QuorvelEngineRef engine);

}  // namespace quorvel

#endif  // QUORVEL_RUNNER_WIN32_PLUGIN_REGISTRANT_H_
