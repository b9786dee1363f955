#include "app/level_store.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "app/profile_store.h"
#include "app/runtime_paths.h"

namespace vellicor {

namespace {

std::array<LevelBests, LEVEL_COUNT> bests_on_disk(const std::filesystem::path& path,
                                                  Level* chosen) {
  Level level = Level::normal;
  std::array<LevelBests, LEVEL_COUNT> bests{};
  std::string bytes;
  // The profile's reader: a regular file of bounded size only, opened without blocking.
  if (!path.empty() && read_profile_file(path, bytes)) level_store_from_bytes(bytes, level, bests);
  if (chosen != nullptr) *chosen = level;
  return bests;
}

}  // namespace

std::filesystem::path level_store_path(const std::filesystem::path& profile_path) {
  if (profile_path.empty()) return {};
  return profile_path.parent_path() / "levels.json";
}

std::string level_store_text(Level chosen, const std::array<LevelBests, LEVEL_COUNT>& bests) {
  ProfileRecord record = ProfileRecord::object();
  record["level"] = level_name(chosen);
  for (int i = 1; i < LEVEL_COUNT; ++i) {  // NORMAL's bests are the profile's
    const LevelBests& b = bests[static_cast<std::size_t>(i)];
    ProfileRecord entry = ProfileRecord::object();
    entry["high_score"] = b.high_score;
    entry["story_best"] = b.story_best;
    record[level_name(static_cast<Level>(i))] = std::move(entry);
  }
  return record.dump(2) + "\n";
}

void level_store_from_bytes(std::string_view bytes, Level& chosen,
                            std::array<LevelBests, LEVEL_COUNT>& bests) {
  chosen = Level::normal;
  bests = {};
  // The profile reader's limits (nesting depth, BOM, invalid UTF-8, strict JSON, an object).
  const std::optional<ProfileRecord> read = json_object_from_bytes(bytes);
  if (!read) return;
  const ProfileRecord& record = *read;
  const auto level = record.find("level");
  if (level != record.end() && level->is_string()) {
    chosen = level_from_name(level->get<std::string>()).value_or(Level::normal);
  }
  for (int i = 1; i < LEVEL_COUNT; ++i) {
    const auto entry = record.find(level_name(static_cast<Level>(i)));
    if (entry == record.end() || !entry->is_object()) continue;
    LevelBests& b = bests[static_cast<std::size_t>(i)];
    b.high_score = std::max<std::int64_t>(0, profile_int(*entry, "high_score", 0));
    b.story_best = std::max<std::int64_t>(0, profile_int(*entry, "story_best", 0));
  }
}

LevelStore::LevelStore(std::filesystem::path path) : path_(std::move(path)) {
  bests_ = bests_on_disk(path_, &chosen);
  if (path_.empty()) return;
  // What saves killed in earlier runs left beside it.
  const std::string name = path_.filename().string();
  remove_stale_temps(path_.parent_path(), [&](std::string_view base) { return base == name; });
}

void LevelStore::keep_bests_on_disk() {
  const std::array<LevelBests, LEVEL_COUNT> held = bests_on_disk(path_, nullptr);
  for (std::size_t i = 0; i < held.size(); ++i) {
    bests_[i].high_score = std::max(bests_[i].high_score, held[i].high_score);
    bests_[i].story_best = std::max(bests_[i].story_best, held[i].story_best);
  }
}

void LevelStore::save(Durability durability) {
  if (path_.empty()) return;  // in_memory()
  try {
    keep_bests_on_disk();
    const std::string text = level_store_text(chosen, bests_);
    int no_temp = 0;
    if (write_file_atomically(path_, text, durability, &no_temp)) return;
    if (no_temp == ENOENT && make_directories(path_.parent_path())) {
      write_file_atomically(path_, text, durability, &no_temp);
    }
    // Otherwise the old file stays whole; the game plays on without the choice remembered.
  } catch (...) {
    // Out of memory while building the text: nothing was written.
  }
}

}  // namespace vellicor
