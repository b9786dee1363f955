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
  // No fsync: about 0.25 ms on a disk, so it can run inside a frame at every award of a record
  // run (docs/performance.md, "Profile").
  Buffered,
  // Also forces the new file and its directory entry to the disk (fsync), so a power cut or an
  // operating-system crash right after the save keeps it. About 1 ms, with stalls of tens of ms
  // on a busy disk: for the one save at the end of a run.
  Synced,
};

// Makes `bytes` the whole content of `path`: a temporary file "<name>.tmp-<pid>-<n>" in the
// same directory (so the rename stays on one file system), renamed over `path`. False when
// anything failed (directory not writable, disk full); the old file is then as it was and no
// temporary file is left behind.
bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           Durability durability);

// Removes the temporary files "<base>.tmp-<pid>-<n>" in `dir` that a write killed before its
// rename left behind, for every <base> that `is_ours` accepts: one whose process is gone, or
// any older than a few minutes (the process id may have been reused), since no write takes that
// long. Temporary files of this process and of live writers are kept.
void remove_stale_temps(const std::filesystem::path& dir,
                        const std::function<bool(std::string_view base)>& is_ours);

}  // namespace vellicor
