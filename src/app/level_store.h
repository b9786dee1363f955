// levels.json, beside profile.json: the level story select has chosen, and each harder level's
// best score and best story score. NORMAL's bests are the profile's "high_score" and
// "story_best" and stay there; profile.json never holds anything of the levels.
//
//   {
//     "level": "TEMPEST",
//     "TEMPEST": {"high_score": 412000, "story_best": 412000},
//     "ABYSS": {"high_score": 0, "story_best": 0}
//   }
//
// Written with the profile's safety: a temporary file renamed over the old one, never a best
// below the one the file holds at that moment. A damaged or missing file gives NORMAL and zeros.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/atomic_file.h"
#include "session/levels.h"

namespace vellicor {

struct LevelBests {
  std::int64_t high_score = 0;  // the best score of any run, also one still going
  std::int64_t story_best = 0;  // the best score of a finished run
};

class LevelStore {
 public:
  // Loads `path` at once; an empty path is a store in memory only (save() writes nothing).
  explicit LevelStore(std::filesystem::path path);
  static LevelStore in_memory() { return LevelStore(std::filesystem::path()); }

  // Rewrites the whole file (making its folder, mode 0700, when it is missing). A failed write
  // leaves the old file whole; there is no error path.
  void save(Durability durability = Durability::Buffered);
  // NORMAL's entry is unused (its bests are the profile's); a harder level's is kept here.
  LevelBests& bests(Level level) { return bests_[static_cast<std::size_t>(level)]; }
  const LevelBests& bests(Level level) const { return bests_[static_cast<std::size_t>(level)]; }
  const std::filesystem::path& path() const { return path_; }

  Level chosen = Level::normal;

 private:
  // Raises the bests to the values the file holds now, if higher (another copy of the game).
  void keep_bests_on_disk();

  std::filesystem::path path_;
  std::array<LevelBests, LEVEL_COUNT> bests_{};
};

// The store's text as written, and what a file's bytes give (anything unreadable: the defaults,
// a wrong member: that member's default).
std::string level_store_text(Level chosen, const std::array<LevelBests, LEVEL_COUNT>& bests);
void level_store_from_bytes(std::string_view bytes, Level& chosen,
                            std::array<LevelBests, LEVEL_COUNT>& bests);

// levels.json in the folder of `profile_path`; empty for an empty path.
std::filesystem::path level_store_path(const std::filesystem::path& profile_path);

}  // namespace vellicor
