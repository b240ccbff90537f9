#include "engine_project.h"

namespace quorvel {

namespace {
// The engine's asset folder inside the data folder.
constexpr wchar_t kAssetFolderName[] = L"assets";
}  // namespace

EngineProject::EngineProject(const std::wstring& data_folder)
    : assets_path_(data_folder + L"\\" + kAssetFolderName),
      icu_data_path_(data_folder + L"\\icudtl.dat"),
      aot_library_path_(data_folder + L"\\app.so") {}

}  // namespace quorvel
