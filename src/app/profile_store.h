// The player profile: best scores, volume and key bindings, kept in profile.json beside the
// executable, merged over the defaults on load and written back whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "input/controls.h"
#include "platform/atomic_file.h"
#include "platform/keyboard.h"

namespace vellicor {

// The profile file's full path, worked out once when the program starts.
extern const std::filesystem::path PROFILE_PATH;

using ProfileRecord = nlohmann::ordered_json;

// The default record; never changed. Every use starts from a copy (this returns one).
ProfileRecord default_profile();

// A file nested deeper than this (objects and lists together) is not a profile: it gives the
// defaults. Keeps every recursive walk of the record (copy, compare, dump) far from the stack's
// limit.
constexpr int MAX_PROFILE_DEPTH = 512;

class ProfileStore {
 public:
  // Loads PROFILE_PATH (or `path`, for tests and tools) at once.
  ProfileStore();
  explicit ProfileStore(std::filesystem::path path);

  ProfileRecord load() const;
  // Rewrites the whole file (through a temporary file renamed over it). A failed write leaves
  // the old file as it was; the game has no error path for it. Also removes temporary files
  // that a killed earlier save left behind.
  void save(Durability durability = Durability::Buffered) const;
  NamedBindings bindings_to_keycodes() const;
  std::vector<KeyCode> action_keycodes(const std::string& action) const;

  const std::filesystem::path& path() const { return path_; }

  ProfileRecord data;

 private:
  std::filesystem::path path_;
};

// The record that a profile file's bytes give: the file merged over the defaults, or the
// defaults alone when the bytes are not a profile (BOM, invalid UTF-8, not JSON, too deep, top
// level not an object).
ProfileRecord profile_from_bytes(std::string_view bytes);

// The exact text save() writes for `record`, with the platform's line endings and no line
// break after the final brace.
std::string profile_text(const ProfileRecord& record);

// Conversions for values taken from the file unchanged: a number is cut toward zero (and
// clamped to the 64-bit range); anything else gives `fallback`.
std::int64_t profile_int(const ProfileRecord& record, const char* key, std::int64_t fallback);
double profile_real(const ProfileRecord& record, const char* key, double fallback);

}  // namespace vellicor
