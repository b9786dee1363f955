#include "app/level_store.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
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

struct LevelStore::News {
  std::mutex mutex;
  bool any = false;
  std::array<LevelBests, LEVEL_COUNT> held{};  // the highest found on disk, per level
};

namespace {

// Raises `bests` to the values `path` holds now, if higher (another copy of the game).
void keep_bests_on_disk(const std::filesystem::path& path,
                        std::array<LevelBests, LEVEL_COUNT>& bests) {
  const std::array<LevelBests, LEVEL_COUNT> held = bests_on_disk(path, nullptr);
  for (std::size_t i = 0; i < held.size(); ++i) {
    bests[i].high_score = std::max(bests[i].high_score, held[i].high_score);
    bests[i].story_best = std::max(bests[i].story_best, held[i].story_best);
  }
}

// The whole save of `state`, its bests raised to the file's on the way.
void write_levels(const std::filesystem::path& path, LevelStore::State& state,
                  Durability durability) {
  try {
    keep_bests_on_disk(path, state.bests);
    // Where it fails the old file stays whole; the game plays on without the choice remembered.
    write_beside_profile(path, path, level_store_text(state.chosen, state.bests), durability);
  } catch (...) {
    // Out of memory while building the text: nothing was written.
  }
}

}  // namespace

LevelStore::LevelStore(std::filesystem::path path, FileWriter* writer)
    : path_(std::move(path)),
      writer_(writer),
      news_(std::make_shared<News>()),
      saves_([path = path_, news = news_](State& state, Durability how) {
        const std::array<LevelBests, LEVEL_COUNT> mine = state.bests;
        write_levels(path, state, how);
        bool higher = false;
        for (std::size_t i = 0; i < mine.size(); ++i) {
          higher = higher || state.bests[i].high_score > mine[i].high_score ||
                   state.bests[i].story_best > mine[i].story_best;
        }
        if (!higher) return;
        std::lock_guard<std::mutex> told(news->mutex);
        news->any = true;
        for (std::size_t i = 0; i < mine.size(); ++i) {
          LevelBests& held = news->held[i];
          held.high_score = std::max(held.high_score, state.bests[i].high_score);
          held.story_best = std::max(held.story_best, state.bests[i].story_best);
        }
      }) {
  bests_ = bests_on_disk(path_, &chosen);
  if (path_.empty()) return;
  // What saves killed in earlier runs left beside it.
  const std::string name = path_.filename().string();
  remove_stale_temps(path_.parent_path(), [&](std::string_view base) { return base == name; });
}

void LevelStore::save(Durability durability) {
  if (path_.empty()) return;  // in_memory()
  if (writer_ == nullptr) {
    State state{chosen, bests_};
    write_levels(path_, state, durability);
    bests_ = state.bests;  // as the file now holds them
    return;
  }
  catch_up();
  saves_.hand_over(*writer_, State{chosen, bests_}, durability);
}

void LevelStore::catch_up() {
  std::array<LevelBests, LEVEL_COUNT> held{};
  {
    std::lock_guard<std::mutex> lock(news_->mutex);
    if (!news_->any) return;
    news_->any = false;
    held = news_->held;
  }
  // As a save on this thread would have left them: the file's best where it is higher.
  for (std::size_t i = 0; i < held.size(); ++i) {
    bests_[i].high_score = std::max(bests_[i].high_score, held[i].high_score);
    bests_[i].story_best = std::max(bests_[i].story_best, held[i].story_best);
  }
}

}  // namespace vellicor
