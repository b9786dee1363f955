// The player profile: best scores, volume and key bindings, kept in profile.json beside the
// executable, merged over the defaults on load and written back whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/keyboard.h"
#include "session/vellicor_game.h"

namespace vellicor {

// The profile file's full path, worked out once when the program starts.
extern const std::filesystem::path PROFILE_PATH;

using ProfileRecord = nlohmann::ordered_json;

// The default record; never changed. Every use starts from a copy (this returns one).
ProfileRecord default_profile();

class ProfileStore {
 public:
  // Loads PROFILE_PATH (or `path`, for tests and tools) at once.
  ProfileStore();
  explicit ProfileStore(std::filesystem::path path);

  ProfileRecord load() const;
  // Rewrites the whole file (through a temporary file renamed over it). A failed write leaves
  // the old file as it was; the game has no error path for it.
  void save() const;
  Controls bindings_to_keycodes() const;
  std::vector<KeyCode> action_keycodes(const std::string& action) const;

  const std::filesystem::path& path() const { return path_; }

  ProfileRecord data;

 private:
  std::filesystem::path path_;
};

// Conversions for values taken from the file unchanged: a number is cut toward zero (and
// clamped to the 64-bit range); anything else gives `fallback`.
std::int64_t profile_int(const ProfileRecord& record, const char* key, std::int64_t fallback);
double profile_real(const ProfileRecord& record, const char* key, double fallback);

}  // namespace vellicor
