#include "app/practice_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "app/profile_store.h"
#include "app/runtime_paths.h"

namespace vellicor {

namespace {

// What reading the file found.
enum class Found { record, missing, damaged, unreadable };

Found read_practice(const std::filesystem::path& path, PracticeRecord& record) {
  record = PracticeRecord{};
  std::string bytes;
  ProfileRead outcome = ProfileRead::missing;
  // The profile's reader: a regular file of bounded size only, opened without blocking.
  if (!read_profile_file(path, bytes, &outcome)) {
    switch (outcome) {
      case ProfileRead::unreadable:
        return Found::unreadable;
      case ProfileRead::damaged:
        return Found::damaged;
      case ProfileRead::ok:
      case ProfileRead::missing:
      case ProfileRead::not_a_file:  // a FIFO or a folder holds nobody's bests
        break;
    }
    return Found::missing;
  }
  return practice_from_bytes(bytes, record) ? Found::record : Found::damaged;
}

void say(const std::string& line) {
  std::fprintf(stderr, "vellicor: %s\n", line.c_str());
}

}  // namespace

struct PracticeStore::Disk {
  explicit Disk(std::filesystem::path p) : path(std::move(p)) {}
  const std::filesystem::path path;
  bool writable = true;     // false: another user's file, or a damaged one that could not move
  bool keep_aside = false;  // the file was not a record: moved aside before the first save

  // What a save found on disk above its record, for catch_up() on the frame's thread.
  std::mutex news_mutex;
  std::optional<PracticeRecord> news;

  // The whole save of `record`, raised to the file's values on the way.
  bool write(PracticeRecord& record, Durability durability);
};

std::filesystem::path practice_store_path(const std::filesystem::path& profile_path) {
  if (profile_path.empty()) return {};
  return profile_path.parent_path() / "practice.json";
}

std::string practice_text(const PracticeRecord& record) {
  ProfileRecord out = ProfileRecord::object();
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    const LevelPractice& p = record[static_cast<std::size_t>(i)];
    ProfileRecord entry = ProfileRecord::object();
    entry["reached"] = p.reached;
    ProfileRecord bests = ProfileRecord::object();
    for (int w = 0; w < STORY_WAVES; ++w) bests[std::to_string(w + 1)] = p.bests[w];
    entry["bests"] = std::move(bests);
    out[level_name(static_cast<Level>(i))] = std::move(entry);
  }
  return out.dump(2) + "\n";
}

bool practice_from_bytes(std::string_view bytes, PracticeRecord& record) {
  record = PracticeRecord{};
  // The profile reader's limits (nesting depth, BOM, invalid UTF-8, strict JSON, an object).
  const std::optional<ProfileRecord> read = json_object_from_bytes(bytes);
  if (!read) return false;
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    const auto entry = read->find(level_name(static_cast<Level>(i)));
    if (entry == read->end() || !entry->is_object()) continue;
    LevelPractice& p = record[static_cast<std::size_t>(i)];
    p.reached = static_cast<int>(
        std::clamp<std::int64_t>(profile_int(*entry, "reached", 1), 1, STORY_WAVES));
    const auto bests = entry->find("bests");
    if (bests == entry->end() || !bests->is_object()) continue;
    for (int w = 0; w < STORY_WAVES; ++w) {
      const std::string key = std::to_string(w + 1);
      p.bests[w] = std::max<std::int64_t>(0, profile_int(*bests, key.c_str(), 0));
    }
  }
  return true;
}

void keep_higher(PracticeRecord& into, const PracticeRecord& other) {
  for (std::size_t i = 0; i < into.size(); ++i) {
    into[i].reached = std::max(into[i].reached, other[i].reached);
    for (std::size_t w = 0; w < into[i].bests.size(); ++w)
      into[i].bests[w] = std::max(into[i].bests[w], other[i].bests[w]);
  }
}

PracticeStore::PracticeStore(std::filesystem::path path, FileWriter* writer)
    : disk_(std::make_shared<Disk>(path)),
      writer_(writer),
      path_(std::move(path)),
      saves_([disk = disk_](PracticeRecord& record, Durability how) {
        const PracticeRecord handed = record;
        disk->write(record, how);  // raised to the file's values on the way
        bool higher = false;
        for (std::size_t i = 0; i < handed.size() && !higher; ++i) {
          higher = record[i].reached > handed[i].reached || record[i].bests != handed[i].bests;
        }
        if (!higher) return;
        std::lock_guard<std::mutex> told(disk->news_mutex);
        if (disk->news) {
          keep_higher(*disk->news, record);
        } else {
          disk->news = record;
        }
      }) {
  if (path_.empty()) return;  // in_memory()
  try {
    const Found found = read_practice(path_, data);
    if (found == Found::unreadable) {
      disk_->writable = false;  // another user's bests: never written over
      say("cannot read " + path_.string() + " (" + std::strerror(EACCES) +
          "): practising on without saving");
    } else if (found == Found::damaged) {
      disk_->keep_aside = true;
      say(path_.string() + " is damaged: practising on the defaults; the first save keeps it as " +
          path_.filename().string() + ".damaged");
    }
  } catch (...) {
    data = PracticeRecord{};
  }
  // What saves killed in earlier runs left beside it.
  const std::string name = path_.filename().string();
  remove_stale_temps(path_.parent_path(), [&](std::string_view base) { return base == name; });
}

bool PracticeStore::reach(Level l, int wave) {
  LevelPractice& p = level(l);
  if (wave < 0 || wave >= STORY_WAVES || wave < p.reached) return false;
  p.reached = wave + 1;
  save();
  return true;
}

bool PracticeStore::Disk::write(PracticeRecord& record, Durability durability) {
  if (!writable) return false;
  try {
    const std::filesystem::path target = write_target(path);
    PracticeRecord on_disk;
    const Found found = read_practice(target, on_disk);
    if (keep_aside) {
      // Looked at again: another copy of the game may have saved a good file there since.
      if (found == Found::damaged) {
        const std::string aside = target.string() + ".damaged";
        if (::rename(target.c_str(), aside.c_str()) != 0) {
          say("cannot keep " + target.string() + " aside as " + aside + " (" +
              std::strerror(errno) + "): practising on without saving");
          writable = false;
          return false;
        }
        say("kept the damaged " + target.string() + " as " + aside);
      }
      keep_aside = false;  // once: what is there from now on is this store's own save
    }
    if (found == Found::record) keep_higher(record, on_disk);
    return write_beside_profile(target, path, practice_text(record), durability);
  } catch (...) {
    // Out of memory while building the text: nothing was written.
  }
  return false;  // the old file stays whole; practice goes on without it
}

void PracticeStore::save(Durability durability) {
  if (path_.empty()) return;  // in_memory()
  if (writer_ == nullptr) {
    disk_->write(data, durability);
    return;
  }
  catch_up();
  saves_.hand_over(*writer_, data, durability);
}

void PracticeStore::catch_up() {
  std::optional<PracticeRecord> news;
  {
    std::lock_guard<std::mutex> lock(disk_->news_mutex);
    news.swap(disk_->news);
  }
  if (news) keep_higher(data, *news);
}

void PracticeStore::wait_for_saves() {
  if (writer_ != nullptr) writer_->flush();
  catch_up();
}

}  // namespace vellicor
