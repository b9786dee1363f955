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
// below the one the file holds at that moment, and in the game on the writer's thread, like the
// profile's saves. A damaged or missing file gives NORMAL and zeros.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/atomic_file.h"
#include "core/file_writer.h"
#include "core/newest_save.h"
#include "session/levels.h"

namespace vellicor {

struct LevelBests {
  std::int64_t high_score = 0;  // the best score of any run, also one still going
  std::int64_t story_best = 0;  // the best score of a finished run
};

class LevelStore {
 public:
  // Loads `path` at once; an empty path is a store in memory only (save() writes nothing). With
  // a `writer` (the game's), every save is handed to its thread and the frame goes on at once;
  // without one, save() writes before it returns.
  explicit LevelStore(std::filesystem::path path, FileWriter* writer = nullptr);
  static LevelStore in_memory() { return LevelStore(std::filesystem::path()); }

  // Rewrites the whole file (making its folder, mode 0700, when it is missing), never with a
  // best below the one the file holds at that moment. A failed write leaves the old file whole;
  // there is no error path. With a writer, on its thread, from a copy of the choice and the bests
  // taken now; a save handed over while the last one still waits takes its place (NewestSave).
  void save(Durability durability = Durability::Buffered);
  // Takes in the bests that the writer's saves found on disk above these (another copy of the
  // game raised them); cheap when there are none. The application calls it once a frame.
  void catch_up();
  // NORMAL's entry is unused (its bests are the profile's); a harder level's is kept here.
  LevelBests& bests(Level level) { return bests_[static_cast<std::size_t>(level)]; }
  const LevelBests& bests(Level level) const { return bests_[static_cast<std::size_t>(level)]; }
  const std::filesystem::path& path() const { return path_; }

  Level chosen = Level::normal;

  // What one save writes.
  struct State {
    Level chosen = Level::normal;
    std::array<LevelBests, LEVEL_COUNT> bests{};
  };
  // Where the writer's saves tell catch_up() of the bests they found on disk.
  struct News;

 private:
  std::filesystem::path path_;
  std::array<LevelBests, LEVEL_COUNT> bests_{};
  FileWriter* writer_ = nullptr;
  std::shared_ptr<News> news_;
  NewestSave<State> saves_;  // after news_, which its writes hold
};

// The store's text as written, and what a file's bytes give (anything unreadable: the defaults,
// a wrong member: that member's default).
std::string level_store_text(Level chosen, const std::array<LevelBests, LEVEL_COUNT>& bests);
void level_store_from_bytes(std::string_view bytes, Level& chosen,
                            std::array<LevelBests, LEVEL_COUNT>& bests);

// levels.json in the folder of `profile_path`; empty for an empty path.
std::filesystem::path level_store_path(const std::filesystem::path& profile_path);

}  // namespace vellicor
