// practice.json, beside profile.json: what practice needs and the designed profile does not hold.
// For each level, how far its story runs have got (practice may begin at any wave up to there)
// and the best score of a practice run begun at each wave:
//
//   {
//     "NORMAL": {"reached": 7, "bests": {"1": 0, "2": 1200, ..., "10": 0}},
//     "TEMPEST": {"reached": 1, "bests": {...}},
//     "ABYSS": {"reached": 1, "bests": {...}}
//   }
//
// "reached" counts waves: 1 (only the first, also for a level the file does not name) to 10 (the
// boss). "bests" are keyed by the wave's number as the game shows it. Practice never touches
// profile.json or levels.json, and story runs only ever raise "reached".
//
// Written with the profile's safety: through a temporary file renamed over the old one; never a
// best or a reached wave below the one the file holds at that moment (another copy of the game);
// with the application's writer, on its thread, so no frame waits for the disk. A file that is
// not a JSON object is kept aside as "practice.json.damaged" at the first save, and the defaults
// are played meanwhile; a member of another shape reads as its default; a file this user may not
// read (another user's) is never written.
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

struct LevelPractice {
  int reached = 1;  // waves the level's story runs have started, 1 .. STORY_WAVES
  // The best score of a practice run begun at each wave (index 0: the first wave).
  std::array<std::int64_t, STORY_WAVES> bests{};
};
using PracticeRecord = std::array<LevelPractice, LEVEL_COUNT>;

class PracticeStore {
 public:
  // Loads `path` at once; an empty path is a store in memory only (save() writes nothing). With
  // a `writer` (the game's), every save is handed to its thread; without one, save() writes
  // before it returns.
  explicit PracticeStore(std::filesystem::path path, FileWriter* writer = nullptr);
  static PracticeStore in_memory() { return PracticeStore(std::filesystem::path()); }

  LevelPractice& level(Level l) { return data[static_cast<std::size_t>(l)]; }
  const LevelPractice& level(Level l) const { return data[static_cast<std::size_t>(l)]; }
  // Wave `wave` (0-based) of `l` may be practised: a story run on `l` has started it.
  bool can_practise(Level l, int wave) const { return wave >= 0 && wave < level(l).reached; }
  // A story run on `l` has started wave `wave` (0-based): "reached" is raised to it and saved
  // when it is beyond (at most STORY_WAVES - 1 saves per level, ever). True when it was raised.
  bool reach(Level l, int wave);

  // Rewrites the whole file (the rules above). With a writer, a copy of `data` is handed over;
  // one handed over while the previous still waits takes its place (synced if either was).
  void save(Durability durability = Durability::Buffered);
  // Takes into `data` what the writer's saves found on disk above it; cheap when nothing was.
  // The application calls it once a frame.
  void catch_up();
  // Waits for every save handed to the writer, then catch_up() (for tests).
  void wait_for_saves();
  const std::filesystem::path& path() const { return path_; }

  PracticeRecord data;

 private:
  struct Disk;  // what the saving thread alone touches after construction
  std::shared_ptr<Disk> disk_;
  FileWriter* writer_ = nullptr;
  std::filesystem::path path_;
  NewestSave<PracticeRecord> saves_;  // its writes hold disk_
};

// The written form, and what a file's bytes give: false for bytes that are not a JSON object (the
// record is then the defaults); a member of another shape or out of range gives its default.
std::string practice_text(const PracticeRecord& record);
bool practice_from_bytes(std::string_view bytes, PracticeRecord& record);
// Raises every best and reached wave of `into` to `other`'s where that is higher.
void keep_higher(PracticeRecord& into, const PracticeRecord& other);

// practice.json in the folder of `profile_path`; empty for an empty path.
std::filesystem::path practice_store_path(const std::filesystem::path& profile_path);

}  // namespace vellicor
