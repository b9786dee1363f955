// Where the data lives: beside the executable where the program can write there, otherwise in
// the user's data folder, with a profile.json beside the executable still read. Checked as an
// ordinary user (root writes everywhere), with folders that user cannot write.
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

TEST(DataLocation, BesideTheExecutableWhereWritableElseTheUsersDataFolder) {
  TempDir root;
  fs::permissions(root.path(), fs::perms(0755));
  const fs::path own = root.file("portable");   // a copy the user can write to
  const fs::path games = root.file("games");    // an installed one
  const fs::path shared = root.file("shared");  // installed, with a profile shared writable
  const fs::path seeded = root.file("seeded");  // installed, with a read-only profile
  for (const fs::path& d : {own, games, shared, seeded}) fs::create_directory(d);
  write_file(shared / "profile.json", "{}");
  fs::permissions(shared / "profile.json", fs::perms(0666));
  write_file(seeded / "profile.json", "{}");
  fs::permissions(seeded / "profile.json", fs::perms(0444));
  for (const fs::path& d : {games, shared, seeded}) fs::permissions(d, fs::perms(0555));
  ASSERT_EQ(
      ::chown(own.c_str(), ::geteuid() == 0 ? ORDINARY_UID : ::geteuid(), static_cast<gid_t>(-1)),
      0);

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
      {"a folder it can write",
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
      {"installed, a writable profile.json beside it",
       shared,
       nullptr,
       "/home/player",
       {home_data, shared / "profile.json", {}, true}},
      {"installed, a read-only profile.json beside it",
       seeded,
       nullptr,
       "/home/player",
       {home_data, home_data / "profile.json", seeded / "profile.json", true}},
      {"installed, no home at all",
       games,
       nullptr,
       nullptr,
       {games, games / "profile.json", {}, false}},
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
  for (const fs::path& d : {games, shared, seeded}) fs::permissions(d, fs::perms(0755));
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

TEST(DataLocation, ThisProcessLivesBesideItsWritableExecutable) {
  // The tests run from the build folder, which can be written.
  EXPECT_EQ(data_dir(), app_base_dir());
  EXPECT_EQ(PROFILE_PATH, app_base_dir() / "profile.json");
  EXPECT_EQ(game_profile_files().path, PROFILE_PATH);
  EXPECT_FALSE(game_profile_files().make_folder);
}

TEST(DataLocation, ReplaysGoIntoTheDataFolderOrBesideAnotherProfile) {
  EXPECT_EQ(replays_folder(PROFILE_PATH), data_dir() / "replays");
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
