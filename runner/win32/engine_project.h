#ifndef QUORVEL_RUNNER_WIN32_ENGINE_PROJECT_H_
#define QUORVEL_RUNNER_WIN32_ENGINE_PROJECT_H_

#include <string>
#include <vector>

#include "engine_interface.h"

namespace quorvel {

// What the engine is started from: the application's paths inside the bundle's
// data folder, the entrypoint and its arguments.
class EngineProject {
 public:
  // `data_folder` is relative to the executable, e.g. L"data".
  explicit EngineProject(const std::wstring& data_folder);

  const std::wstring& assets_path() const { return assets_path_; }
  const std::wstring& icu_data_path() const { return icu_data_path_; }
  const std::wstring& aot_library_path() const { return aot_library_path_; }

  // Empty: the application's default entrypoint.
  const std::string& entrypoint() const { return entrypoint_; }

  void set_entrypoint_arguments(std::vector<std::string> arguments) {
    entrypoint_arguments_ = std::move(arguments);
  }
  const std::vector<std::string>& entrypoint_arguments() const { return entrypoint_arguments_; }

 private:
  std::wstring assets_path_;
  std::wstring icu_data_path_;
  std::wstring aot_library_path_;
  std::string entrypoint_;
  std::vector<std::string> entrypoint_arguments_;
};

}  // namespace quorvel

#endif  // QUORVEL_RUNNER_WIN32_ENGINE_PROJECT_H_
