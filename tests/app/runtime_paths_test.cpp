// Where the data lives: beside a marked executable (the build tree's, a portable copy) where the
// program can write there, otherwise in the user's data folder, with a profile.json beside a
// marked executable still read; an installed copy uses nothing beside it. Checked as an ordinary
// user (root writes everywhere), with folders that user cannot write, and as root.
#include "app/runtime_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/profile_store.h"
#include "app/vellicor_app.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using namespace testing;  // the headless fixtures: TempDir, as_ordinary_user, read_file, ...

bool check(bool ok, const std::string& what) {
  if (!ok) std::fprintf(stderr, "not as expected: %s\n", what.c_str());
  return ok;
}

bool same(const DataLocation& got, const DataLocation& want) {
  return check(got.dir == want.dir, "dir " + got.dir.string() + " for " + want.dir.string()) &&
         check(got.profile == want.profile,
               "profile " + got.profile.string() + " for " + want.profile.string()) &&
         check(got.seed == want.seed, "seed " + got.seed.string() + " for " + want.seed.string()) &&
         check(got.dir_made_on_write == want.dir_made_on_write, "dir_made_on_write");
}

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(DataLocation, BesideAMarkedExecutableWhereWritableElseTheUsersDataFolder) {
  TempDir root;
  fs::permissions(root.path(), fs::perms(0755));
  // Marked copies (a build tree, a portable copy) and installed ones without the marker.
  const fs::path own = root.file("portable");   // marked, the user can write to it
  const fs::path games = root.file("games");    // installed
  const fs::path rooted = root.file("rooted");  // installed, and this user can write it (root)
  const fs::path shared = root.file("shared");  // marked, read-only, a profile shared writable
  const fs::path seeded = root.file("seeded");  // marked, read-only, a read-only profile
  const fs::path installed_shared = root.file("installed_shared");  // as shared, unmarked
  const fs::path installed_seeded = root.file("installed_seeded");  // as seeded, unmarked
  for (const fs::path& d : {own, games, rooted, shared, seeded, installed_shared, installed_seeded})
    fs::create_directory(d);
  for (const fs::path& d : {own, shared, seeded}) write_file(d / PORTABLE_MARKER, "");
  for (const fs::path& d : {shared, installed_shared}) {
    write_file(d / "profile.json", "{}");
    fs::permissions(d / "profile.json", fs::perms(0666));
  }
  for (const fs::path& d : {seeded, installed_seeded}) {
    write_file(d / "profile.json", "{}");
    fs::permissions(d / "profile.json", fs::perms(0444));
  }
  for (const fs::path& d : {games, shared, seeded, installed_shared, installed_seeded})
    fs::permissions(d, fs::perms(0555));
  const uid_t player = ::geteuid() == 0 ? ORDINARY_UID : ::geteuid();
  for (const fs::path& d : {own, rooted})
    ASSERT_EQ(::chown(d.c_str(), player, static_cast<gid_t>(-1)), 0);

  const fs::path xdg = "/home/player/.data";
  const fs::path home_data = "/home/player/.local/share/vellicor";
  struct Case {
    const char* what;
    fs::path exe_dir;
    const char* xdg_data_home;
    const char* home;
    DataLocation want;
  };
  const Case cases[] = {
      {"a marked folder it can write",
       own,
       "/home/player/.data",
       "/home/player",
       {own, own / "profile.json", {}, false}},
      {"installed, XDG_DATA_HOME set",
       games,
       "/home/player/.data",
       "/home/player",
       {xdg / "vellicor", xdg / "vellicor" / "profile.json", {}, true}},
      {"installed, XDG_DATA_HOME unset",
       games,
       nullptr,
       "/home/player",
       {home_data, home_data / "profile.json", {}, true}},
      {"installed, XDG_DATA_HOME empty",
       games,
       "",
       "/home/player",
       {home_data, home_data / "profile.json", {}, true}},
      {"installed, XDG_DATA_HOME relative (invalid)",
       games,
       "data",
       "/home/player",
       {home_data, home_data / "profile.json", {}, true}},
      {"installed in a folder this user can write (root and /usr/games)",
       rooted,
       nullptr,
       "/home/player",
       {home_data, home_data / "profile.json", {}, true}},
      {"marked, a writable profile.json beside it",
       shared,
       nullptr,
       "/home/player",
       {home_data, shared / "profile.json", {}, true}},
      {"marked, a read-only profile.json beside it",
       seeded,
       nullptr,
       "/home/player",
       {home_data, home_data / "profile.json", seeded / "profile.json", true}},
      {"installed, a writable profile.json beside it is not used",
       installed_shared,
       nullptr,
       "/home/player",
       {home_data, home_data / "profile.json", {}, true}},
      {"installed, a read-only profile.json beside it is not a seed",
       installed_seeded,
       nullptr,
       "/home/player",
       {home_data, home_data / "profile.json", {}, true}},
      {"marked, no home at all",
       shared,
       nullptr,
       nullptr,
       {shared, shared / "profile.json", {}, false}},
      {"installed, no home at all: nowhere", games, nullptr, nullptr, {{}, {}, {}, false}},
  };
  EXPECT_TRUE(as_ordinary_user([&] {
    bool ok = true;
    for (const Case& c : cases) {
      if (!same(locate_data(c.exe_dir, c.xdg_data_home, c.home), c.want)) {
        std::fprintf(stderr, "  in case: %s\n", c.what);
        ok = false;
      }
    }
    return ok;
  }));
  for (const fs::path& d : {games, shared, seeded, installed_shared, installed_seeded})
    fs::permissions(d, fs::perms(0755));
}

// Root itself (no ordinary user): every folder can be written, and an installed copy still keeps
// nothing beside its executable.
TEST(DataLocation, RootRunningAnInstalledCopyUsesItsOwnDataFolder) {
  TempDir root;
  const fs::path games = root.file("usr_games");
  fs::create_directory(games);
  const DataLocation at = locate_data(games, nullptr, "/root");
  EXPECT_EQ(at.dir, fs::path("/root/.local/share/vellicor"));
  EXPECT_EQ(at.profile, fs::path("/root/.local/share/vellicor/profile.json"));
  EXPECT_TRUE(at.seed.empty());
  // A game with no data folder plays on a profile in memory, which writes nothing.
  const DataLocation nowhere = locate_data(games, nullptr, nullptr);
  ProfileStore store(ProfileFiles{nowhere.profile, nowhere.seed, nowhere.dir_made_on_write});
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(fs::is_empty(games));
}

// The game's own profile for an installed copy: the data folder made (0700) on the first save,
// a read-only profile beside the executable carried over by it, and read no more once the data
// folder has its own.
TEST(DataLocation, AnInstalledGameKeepsItsProfileInTheDataFolder) {
  TempDir root;
  fs::permissions(root.path(), fs::perms(0755));
  const fs::path games = root.file("games");
  const fs::path home = root.file("home");
  fs::create_directory(games);
  fs::create_directory(home);
  ProfileRecord seed = default_profile();
  seed["high_score"] = 4000;
  seed["controls"]["shoot"] = ProfileRecord::array({"space"});
  write_file(games / "profile.json", profile_text(seed));
  write_file(games / PORTABLE_MARKER, "");  // a marked copy in a folder the player cannot write
  fs::permissions(games, fs::perms(0555));
  ASSERT_EQ(
      ::chown(home.c_str(), ::geteuid() == 0 ? ORDINARY_UID : ::geteuid(), static_cast<gid_t>(-1)),
      0);
  const fs::path folder = home / ".local" / "share" / "vellicor";

  EXPECT_TRUE(as_ordinary_user([&] {
    const DataLocation at = locate_data(games, nullptr, home.c_str());
    const ProfileFiles files{at.profile, at.seed, at.dir_made_on_write};
    ProfileStore first(files);
    if (!check(first.data == seed, "the seed is read") ||
        !check(!fs::exists(home / ".local"), "nothing made at start-up")) {
      return false;
    }
    first.data["story_best"] = 2500;
    first.save(Durability::Synced);
    ProfileRecord saved = seed;
    saved["story_best"] = 2500;
    if (!check(read_file(folder / "profile.json") == profile_text(saved), "saved form") ||
        !check(mode_of(folder) == 0700, "data folder mode 0700") ||
        !check(mode_of(home / ".local") == 0700, "new parents mode 0700")) {
      return false;
    }
    // Next start: the data folder's profile, not the seed beside the executable.
    const DataLocation again = locate_data(games, nullptr, home.c_str());
    const ProfileStore second(ProfileFiles{again.profile, again.seed, again.dir_made_on_write});
    return check(second.data == saved, "the data folder's profile is read on the next start") &&
           check(read_file(games / "profile.json") == profile_text(seed), "seed untouched");
  }));
  fs::permissions(games, fs::perms(0755));
}

TEST(DataLocation, TheBuildTreesGameKeepsItsDataBesideIt) {
  // The build marks the folder of build/vellicor (what ./play.sh runs), which can be written.
  const fs::path game_dir = VELLICOR_GAME_DIR;
  ASSERT_TRUE(fs::is_regular_file(game_dir / PORTABLE_MARKER));
  const DataLocation at = locate_data(game_dir, "/home/player/.data", "/home/player");
  EXPECT_EQ(at.dir, game_dir);
  EXPECT_EQ(at.profile, game_dir / "profile.json");
}

TEST(DataLocation, PlayAndTheReplayViewerReadOneProfile) {
  // game_profile_files() is the one road to the game's profile, seed and folder rule included.
  const DataLocation& at = data_location();
  const ProfileFiles files = game_profile_files();
  EXPECT_EQ(files.path, at.profile);
  EXPECT_EQ(files.seed, at.seed);
  EXPECT_EQ(files.make_folder, at.dir_made_on_write && at.profile.parent_path() == at.dir);
}

TEST(DataLocation, ReplaysGoIntoTheDataFolderOrBesideAnotherProfile) {
  EXPECT_EQ(replays_folder(data_location().profile),
            data_location().profile.empty() ? fs::path() : data_dir() / "replays");
  EXPECT_EQ(replays_folder("/srv/tests/profile.json"), fs::path("/srv/tests/replays"));
  EXPECT_EQ(replays_folder(""), fs::path());  // a profile in memory: nothing recorded
}

TEST(DataLocation, MakeDirectoriesMakesMissingFoldersPrivate) {
  TempDir root;
  const unsigned root_mode = mode_of(root.path());
  EXPECT_TRUE(make_directories(root.file("a") / "b" / "c"));
  EXPECT_EQ(mode_of(root.file("a")), 0700u);
  EXPECT_EQ(mode_of(root.file("a") / "b" / "c"), 0700u);
  EXPECT_EQ(mode_of(root.path()), root_mode);     // folders already there are left as they were
  EXPECT_TRUE(make_directories(root.file("a")));  // already there
  write_file(root.file("file"), "x");
  EXPECT_FALSE(make_directories(root.file("file")));
  EXPECT_FALSE(make_directories(root.file("file") / "under"));
}

}  // namespace
}  // namespace vellicor
