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

// What a save guards against. Both write a temporary file and rename it over the old one, so
// the game being killed at any moment leaves either the old file or the new one, whole.
enum class Durability {
  // No fsync: about 0.25 ms on a disk, so it can run inside a frame at every award of a record
  // run (docs/performance.md, "Profile").
  Buffered,
  // Also forces the new file and its directory entry to the disk (fsync), so a power cut or an
  // operating-system crash right after the save keeps it. About 1 ms, with stalls of tens of ms
  // on a busy disk: for the one save at the end of a run.
  Synced,
};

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
  mutable std::uint64_t temp_counter_ = 0;  // makes each temporary file name of this store unique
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
