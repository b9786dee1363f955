// The player profile: best scores, volume and key bindings, kept in profile.json in the data
// folder (app/runtime_paths.h), merged over the defaults on load and written back whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/atomic_file.h"
#include "core/file_writer.h"
#include "core/newest_save.h"
#include "input/controls.h"
#include "platform/keyboard.h"

namespace vellicor {

using ProfileRecord = nlohmann::ordered_json;

// The default record; never changed. Every use starts from a copy (this returns one).
ProfileRecord default_profile();

// A file nested deeper than this (objects and lists together) is not a profile: it gives the
// defaults. Keeps every recursive walk of the record (copy, compare, dump) far from the stack's
// limit.
constexpr int MAX_PROFILE_DEPTH = 512;

// A profile file larger than this is not a profile: it gives the defaults without being read.
// The written form of a record with every action bound to a dozen keys is under 4 KiB.
constexpr std::size_t MAX_PROFILE_BYTES = std::size_t{1} << 20;

// Which files a store reads and writes.
struct ProfileFiles {
  ProfileFiles(std::filesystem::path path_) : path(std::move(path_)) {}
  ProfileFiles(std::filesystem::path path_, std::filesystem::path seed_, bool make_folder_)
      : path(std::move(path_)), seed(std::move(seed_)), make_folder(make_folder_) {}
  std::filesystem::path path;  // the profile, loaded and saved
  std::filesystem::path seed;  // loaded instead while `path` does not exist; empty: none
  bool make_folder = false;    // the first save makes path's missing folder (mode 0700)
};

// The game's own profile: where its data location (app/runtime_paths.h) puts it, with the seed
// and the folder rule that go with it. Play and --replay (for the volume) both read it this way.
// An empty path (no data folder at all) gives a profile in memory.
ProfileFiles game_profile_files();

// What opening a profile file found.
enum class ProfileRead {
  ok,          // a regular file of at most MAX_PROFILE_BYTES, read whole
  missing,     // no file there
  unreadable,  // there, but this user may not open it (another user's private file)
  not_a_file,  // a FIFO, a device, a directory, a loop of links: holds nobody's data
  damaged,     // a regular file that could not be read whole, or is too large
};

class ProfileStore {
 public:
  // Loads `files` (game_profile_files() for the game's own) at once, and removes the temporary
  // files that saves killed in earlier runs left beside it. A profile that cannot be used says
  // so once on stderr: one this user may not read is never written (another person's bests),
  // and one that is not a profile is kept aside at the first save (see save()).
  // With a `writer` (the game's), every save is handed to its thread and the frame goes on at
  // once; the writer must outlive the store's saves (they hold what they need themselves).
  // Without one, save() writes before it returns.
  ProfileStore(ProfileFiles files, FileWriter* writer = nullptr);
  // A profile of the defaults that lives in memory only: save() writes nothing. Replays are
  // re-simulated over one, so watching or verifying never touches the player's profile.
  static ProfileStore in_memory() { return ProfileStore(ProfileFiles(std::filesystem::path())); }

  // Reads only a regular file of at most MAX_PROFILE_BYTES, without blocking: a FIFO, a device,
  // a directory or a larger file give the defaults like a damaged one.
  ProfileRecord load() const;
  // Rewrites the whole file. A symbolic link is followed: the file it points to is rewritten
  // and the link stays. The file's permission bits stay as they were.
  // - Normally through a temporary file beside it, renamed over it: a failed or killed save
  //   leaves the old file whole. The game has no error path for a failed write.
  // - Where no file can be made in its folder but the file itself can be written (a folder
  //   shared read-only, a file shared writable), the file is rewritten in place and synced.
  //   Only when the temporary file is refused by permissions or a read-only mount, or every
  //   temporary name is taken; never on a full disk (ENOSPC), where the disk is the problem.
  // Never writes a "high_score" or "story_best" below the one the file holds at that moment
  // (another copy of the game may have raised it since this record was read): `data` takes the
  // file's value, as an integer, before the write.
  // A file that did not load as a profile (damaged text, too large) is first renamed to
  // "<name>.damaged" beside it, replacing an older one, so the first save over it loses
  // nothing; where it cannot be moved aside, nothing is written. A file this user may not read
  // is never written. False when nothing was written; the first failure says so on stderr.
  // With a writer, all of this happens on its thread, on a copy of `data` taken now (later
  // changes go with the next save), and true only says the save was handed over: a best that
  // the file held is brought into `data` by catch_up(). A save handed over while the previous
  // one still waits for the writer takes that one's place (synced if either was), so a slow disk
  // delays the file by one save at most, never by a queue of them.
  bool save(Durability durability = Durability::Buffered);
  // Takes into `data` the bests that the writer's saves found on disk, higher than this
  // record's; cheap when there are none. The application calls it once a frame.
  void catch_up();
  // Waits for every save handed to the writer, then catch_up() (for tests, and the exit).
  void wait_for_saves();
  NamedBindings bindings_to_keycodes() const;
  std::vector<KeyCode> action_keycodes(const std::string& action) const;

  const std::filesystem::path& path() const { return path_; }
  // One line for the title screen about the profile that could not be used, empty when there
  // is nothing to say.
  const std::string& notice() const { return notice_; }

  ProfileRecord data;

 private:
  // The record and what was found at path() (`missing` when the seed was read); load() is this
  // without the finding.
  ProfileRecord read(ProfileRead* found) const;

  // Everything a save touches besides the record: only the thread that saves (the writer's, or
  // the caller's without one) reads or changes it after construction.
  struct Disk;
  std::shared_ptr<Disk> disk_;
  NewestSave<ProfileRecord> saves_;  // the saves handed to the writer (after disk_, which it holds)
  FileWriter* writer_ = nullptr;
  std::filesystem::path path_;  // files.path, for path()
  std::string notice_;
};

// The whole of a regular file of at most MAX_PROFILE_BYTES, opened without blocking; false for
// anything else (missing, unreadable, a FIFO, a device, a directory, too large), with the reason
// in `outcome` when given.
bool read_profile_file(const std::filesystem::path& path, std::string& bytes,
                       ProfileRead* outcome = nullptr);

// Where a save of `path` writes: the file that a chain of symbolic links ends at, when that is a
// regular file or does not exist yet; otherwise (a link to a device, a FIFO or a directory, a
// loop) the path itself, which the save then replaces. For every file kept beside the profile.
std::filesystem::path write_target(const std::filesystem::path& path);
// write_file_atomically of `bytes` to `target` (write_target(path)); where that is `path` itself
// and its folder is missing (an installed game's data folder before its first save), the folder
// is made (mode 0700) and the write tried once more. False when nothing was written.
bool write_beside_profile(const std::filesystem::path& target, const std::filesystem::path& path,
                          std::string_view bytes, Durability durability);

// The record that a profile file's bytes give: the file merged over the defaults, or the
// defaults alone when the bytes are not a profile (BOM, invalid UTF-8, not JSON, too deep, top
// level not an object). `is_profile`, when given, says which.
ProfileRecord profile_from_bytes(std::string_view bytes, bool* is_profile = nullptr);
// The JSON object a file's bytes hold, with the profile reader's limits (no BOM, valid UTF-8,
// nesting within MAX_PROFILE_DEPTH, strict JSON); none for anything else. For the files kept
// beside the profile.
std::optional<ProfileRecord> json_object_from_bytes(std::string_view bytes);

// The exact text save() writes for `record`: "\n" line ends and no line break after the final
// brace.
std::string profile_text(const ProfileRecord& record);

// Conversions for values taken from the file unchanged: a number is cut toward zero (and
// clamped to the 64-bit range); anything else gives `fallback`.
std::int64_t profile_int(const ProfileRecord& record, const char* key, std::int64_t fallback);
double profile_real(const ProfileRecord& record, const char* key, double fallback);

}  // namespace vellicor
