#pragma once

#include "engine/engine_api.h"

namespace quorvel {

// The engine behind the exported entry point: a Qt application hosting the
// application's root view.
const QuorvelEngineApi* engineApi(int version);

}  // namespace quorvel
