#include "app/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/profile_store.h"
#include "app/runtime_paths.h"
#include "core/atomic_file.h"

namespace vellicor {

std::filesystem::path settings_path_beside(const std::filesystem::path& profile) {
  if (profile.empty()) return {};
  return profile.parent_path() / "settings.json";
}

Settings settings_from_bytes(std::string_view bytes) {
  Settings out;
  // Exceptions off: a damaged file is a discarded value, not a throw.
  const nlohmann::json parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr,
                                                      /*allow_exceptions=*/false,
                                                      /*ignore_comments=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return out;
  const auto scale = parsed.find("window_scale");
  if (scale != parsed.end() && scale->is_number_integer()) {
    const auto value = scale->get<std::int64_t>();
    if (value >= 1 && value <= MAX_SCALE) out.window_scale = static_cast<int>(value);
  }
  for (auto [key, field] : {std::pair<const char*, bool*>{"fullscreen", &out.fullscreen},
                            std::pair<const char*, bool*>{"help_seen", &out.help_seen},
                            std::pair<const char*, bool*>{"quick_retry", &out.quick_retry},
                            std::pair<const char*, bool*>{"focus_marker", &out.focus_marker}}) {
    const auto it = parsed.find(key);
    if (it != parsed.end() && it->is_boolean()) *field = it->get<bool>();
  }
  return out;
}

std::string settings_text(const Settings& settings) {
  nlohmann::ordered_json j;
  j["window_scale"] = settings.window_scale;
  j["fullscreen"] = settings.fullscreen;
  j["help_seen"] = settings.help_seen;
  j["quick_retry"] = settings.quick_retry;
  j["focus_marker"] = settings.focus_marker;
  return j.dump(2);
}

namespace {

// The whole save of `settings` to `path`; false when nothing was written.
bool write_settings(const std::filesystem::path& path, const Settings& settings) {
  try {
    // A symbolic link to a regular file (settings kept elsewhere) is followed, as the profile's
    // is: the file it points to is rewritten and the link stays.
    return write_beside_profile(write_target(path), path, settings_text(settings),
                                Durability::Buffered);
  } catch (...) {
    // Out of memory while building the text: nothing was written.
  }
  return false;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path path, FileWriter* writer)
    : path_(std::move(path)),
      writer_(writer),
      saves_([path = path_](Settings& settings, Durability) { write_settings(path, settings); }) {
  if (path_.empty()) return;
  try {
    std::string bytes;
    ProfileRead found = ProfileRead::missing;
    if (read_profile_file(path_, bytes, &found)) {
      settings = settings_from_bytes(bytes);
    } else if (found == ProfileRead::unreadable) {
      // Another user's private file is left alone. A FIFO, a directory or a huge file is no
      // one's settings and may be replaced.
      writable_ = false;
    }
  } catch (...) {
    settings = Settings{};
  }
}

bool SettingsStore::save() {
  if (path_.empty() || !writable_) return false;
  if (writer_ == nullptr) return write_settings(path_, settings);
  return saves_.hand_over(*writer_, settings, Durability::Buffered);
}

}  // namespace vellicor
