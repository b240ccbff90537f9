#include "engine/engine.h"

namespace quorvel {

const QuorvelEngineApi* engineApi(int version) {
  (void)version;
  return nullptr;
}

}  // namespace quorvel
