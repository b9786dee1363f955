// Where data files live: beside the executable of a build tree or a portable copy (marked by a
// file beside it) where the program can write there, otherwise in the user's data folder
// ($XDG_DATA_HOME/vellicor). An installed copy always uses the user's data folder.
#pragma once

#include <filesystem>
#include <string>

namespace vellicor {

// The directory holding the running executable, absolute, with symbolic links followed.
std::filesystem::path app_base_dir();

// The file that marks a copy of the game whose data lives beside its executable. The build
// writes it next to build/vellicor and no install rule copies it, so an installed copy never
// has one: whoever runs it, root included, keeps data in their own data folder, not in
// /usr/games. A marker rather than "the folder can be written": root can write every folder.
// A marker rather than a setting compiled in: the installed executable is the very file the
// build tree runs, and a copy made portable by hand (or by a test) only needs the file.
constexpr const char* PORTABLE_MARKER = "vellicor.portable";

// Where the program keeps what it writes.
struct DataLocation {
  // The data folder: replays/ goes here, and profile.json unless `profile` says otherwise.
  // Empty when there is none (an installed copy run with no home): nothing is written.
  std::filesystem::path dir;
  // The profile the game loads and saves; empty with `dir`.
  std::filesystem::path profile;
  // A profile read in its place while `profile` does not exist yet: a profile.json beside an
  // executable whose folder cannot be written, so that the first save carries it over. Empty
  // when there is none.
  std::filesystem::path seed;
  // `dir` may not exist yet; it is made, mode 0700, when something is first written into it.
  bool dir_made_on_write = false;
};

// The rules, from the executable's folder and the environment's XDG_DATA_HOME and HOME (null or
// empty when unset):
// - the executable's folder holds PORTABLE_MARKER and can be written: everything lives there;
// - otherwise the data folder is $XDG_DATA_HOME/vellicor, or ~/.local/share/vellicor when that
//   variable is unset, empty or relative;
//   - with the marker, a profile.json beside the executable that this user can write stays the
//     profile (shared on purpose), rewritten in place; one that cannot be written is read while
//     the data folder has none of its own;
//   - without it (installed), nothing beside the executable is read or written;
// - no home either: the executable's folder with the marker (saves then fail, as for any
//   unwritable folder), no data folder at all without it.
DataLocation locate_data(const std::filesystem::path& exe_dir, const char* xdg_data_home,
                         const char* home);

// locate_data for this process, worked out on the first call (at start-up, before the platform
// starts) and the same for the rest of the run. HOME falls back to the password database.
const DataLocation& data_location();
// The data folder of this process (data_location().dir); may not exist until first written.
std::filesystem::path data_dir();

// The folder finished runs leave their replays in: replays/ in the data folder for the game's own
// profile (data_location().profile), replays/ beside any other profile (tests, tools), none for
// an in-memory one (an empty path).
std::filesystem::path replays_folder(const std::filesystem::path& profile_path);

// Makes `dir` and its missing parents, each new one with mode 0700 (the XDG rule for data
// folders). True when `dir` is a directory afterwards.
bool make_directories(const std::filesystem::path& dir);

}  // namespace vellicor
