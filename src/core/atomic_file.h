// Whole-file writes that a crash cannot tear: the new bytes go to a temporary file beside the
// target, which is then renamed over it. The profile and the replays are written this way.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vellicor {

// What a write guards against. Both write a temporary file and rename it over the old one, so
// the game being killed at any moment leaves either the old file or the new one, whole.
enum class Durability {
  // No fsync: about 0.25 ms on a disk, cheap enough for every award of a record run (made on
  // the game's writer thread, core/file_writer.h; docs/performance.md, "Profile").
  Buffered,
  // Also forces the new file and its directory entry to the disk (fsync), so a power cut or an
  // operating-system crash right after the save keeps it. About 1 ms, with stalls of tens of ms
  // on a busy disk: for the one save at the end of a run.
  Synced,
};

// Makes `bytes` the whole content of `path`: a temporary file "<name>.tmp-<pid>-<n>" in the
// same directory (so the rename stays on one file system), renamed over `path`. The new file
// keeps the permission bits of the one it replaces. False when anything failed (directory not
// writable, disk full); the old file is then as it was and no temporary file is left behind.
// `no_temp`, when given, is set to the errno of a temporary file that could not be made (the
// folder is missing, cannot be written, or the disk is full; EEXIST when every name is taken), 0
// otherwise.
bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           Durability durability, int* no_temp = nullptr);

// Makes `bytes` the whole content of the existing regular file `path` by writing through it,
// for a folder where no temporary file can be made but the file itself can be written. A longer
// text first grows the file with spaces to its length (a full disk fails there, with the old text
// whole); then the text, padded with spaces to the file's length, is written over the old one and
// only then cut to length. So a kill or a failure at any moment leaves the old text or the new
// one, either followed by spaces (text formats that allow trailing blanks, like JSON, read those
// as the text itself); a cut that fails still leaves the new one. Always synced, since no rename
// protects it. False when `path` is not a writable regular file or the text was not written.
bool rewrite_in_place(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files "<base>.tmp-<pid>-<n>" in `dir` that a write killed before its
// rename left behind, for every <base> that `is_ours` accepts: one whose process is gone, or
// any older than a few minutes (the process id may have been reused, or be this process's own:
// in a pid namespace every run is pid 1), since no write takes that long. Recent temporary files
// of this process and of live writers are kept: their writes may be under way.
void remove_stale_temps(const std::filesystem::path& dir,
                        const std::function<bool(std::string_view base)>& is_ours);

}  // namespace vellicor
