#pragma once

#include "engine_api.h"

#include <string>

namespace quorvel {

// The application library (data/app.so) and its engine table.
class EngineLibrary {
 public:
  EngineLibrary() = default;
  ~EngineLibrary();
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  // Loads the library and asks it for the engine table; false with a reason
  // in error() when either fails.
  bool load(const std::string& path);
  const QuorvelEngineApi* api() const { return api_; }
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  const QuorvelEngineApi* api_ = nullptr;
  std::string error_;
};

// The folder that holds the running program.
std::string executableDirectory();

}  // namespace quorvel
