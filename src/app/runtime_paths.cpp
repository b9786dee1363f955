#include "app/runtime_paths.h"

#include <system_error>

namespace vellicor {

std::filesystem::path app_base_dir() {
  // /proc/self/exe is the running executable with every symbolic link resolved.
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) {
    // No procfs: fall back to the working directory rather than failing to start.
    return std::filesystem::weakly_canonical(std::filesystem::current_path(error), error);
  }
  return std::filesystem::weakly_canonical(exe, error).parent_path();
}

std::filesystem::path app_data_path(const std::string& filename) {
  return app_base_dir() / filename;
}

}  // namespace vellicor
