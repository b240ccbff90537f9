/*
 * Loads the application library, looks up its one entry function and asks that for the engine
 * table of the interface version this runner was built with. Each step that fails puts its reason
 * into error_ and ends the load, so api() is usable only after load has returned true.
 */
#include "engine_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace quorvel {

EngineLibrary::~EngineLibrary() {
  // The library stays loaded until the process ends: Qt's plugins and
  // static destructors inside it may still run at exit.
}

bool EngineLibrary::load(const std::string& path) {
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = ::dlerror();
    error_ = "cannot load " + path + ": " + (reason ? reason : "unknown error");
    return false;
  }
  using Entry = const QuorvelEngineApi* (*)(int);
  auto entry = reinterpret_cast<Entry>(::dlsym(handle_, QUORVEL_ENGINE_ENTRY_POINT));
  if (!entry) {
    error_ = std::string(path) + " has no entry point " + QUORVEL_ENGINE_ENTRY_POINT;
    return false;
  }
  api_ = entry(QUORVEL_ENGINE_API_VERSION);
  if (!api_) {
    error_ = path + " does not speak engine interface version " +
             std::to_string(QUORVEL_ENGINE_API_VERSION);
    return false;
  }
  return true;
}

std::string executableDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length. On failure
  // the current directory stands in.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(length));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace quorvel
