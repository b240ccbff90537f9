// Quorvel on Linux: loads the application from data/app.so, starts its engine
// and runs it. The window appears when the application allows its first frame.
#include "engine_library.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Host {
  const QuorvelEngineApi* api = nullptr;
  QuorvelEngine* engine = nullptr;
  bool exitAfterFirstFrame = false;
};

void onFirstFrame(void* userData) {
  auto* host = static_cast<Host*>(userData);
  // Start-up measurements ask the program to end once its first frame is drawn.
  if (host->exitAfterFirstFrame) host->api->quit(host->engine, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dataDir = executableDirectory() + "/data";
  const std::string assets = dataDir + "/assets";
  const std::string icu = dataDir + "/icudtl.dat";
  const std::string library = dataDir + "/app.so";

  EngineLibrary engineLibrary;
  if (!engineLibrary.load(library)) {
    std::fprintf(stderr, "Quorvel: %s\n", engineLibrary.error().c_str());
    return 1;
  }

  // The arguments after the program name, as UTF-8 (the platform's own form here).
  std::vector<const char*> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);

  QuorvelEngineProject project{assets.c_str(), icu.c_str(), library.c_str(),
                               static_cast<int>(arguments.size()), arguments.data()};

  Host host;
  host.api = engineLibrary.api();
  const char* exitFlag = std::getenv("QUORVEL_EXIT_AFTER_FIRST_FRAME");
  host.exitAfterFirstFrame = exitFlag && std::string(exitFlag) == "1";
  host.engine = host.api->create(&project);
  if (!host.engine) {
    std::fprintf(stderr, "Quorvel: the engine could not be started\n");
    return 1;
  }
  host.api->set_next_frame_callback(host.engine, onFirstFrame, &host);
  const int code = host.api->run(host.engine);
  host.api->destroy(host.engine);
  return code;
}
