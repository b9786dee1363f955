// Where data files live: the directory of the running executable.
#pragma once

#include <filesystem>
#include <string>

namespace vellicor {

// The directory holding the running executable, absolute, with symbolic links followed.
std::filesystem::path app_base_dir();
// A file in that directory.
std::filesystem::path app_data_path(const std::string& filename);

}  // namespace vellicor
