// The replays folder as the records screen reads it, with a thread of its own and without one
// (the page's build has no threads, so poll() does the same work on the frame thread in slices):
// both come to the same listings and verdicts, and both delete.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/replay_commands.h"
#include "core/playfield.h"
#include "replay/replay_catalogue.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

const fs::path STORED = STORED_REPLAYS;

struct Verdicts {
  std::vector<std::string> names;
  std::vector<ReplayListing::Verdict> verdicts;
};

// Polls, as the frames do, until every listing has its verdict (bounded).
Verdicts settle(ReplayCatalogue& catalogue) {
  Verdicts out;
  for (int frame = 0; frame < 20000; ++frame) {
    catalogue.poll();
    const std::vector<ReplayListing> now = catalogue.listings();
    bool pending = !catalogue.listed();
    for (const ReplayListing& l : now)
      pending = pending || l.verdict == ReplayListing::Verdict::pending;
    if (!pending) {
      for (const ReplayListing& l : now) {
        out.names.push_back(l.name);
        out.verdicts.push_back(l.verdict);
      }
      return out;
    }
    if (!catalogue.in_place()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "the catalogue never settled";
  return out;
}

TEST(ReplayCatalogue, WithOrWithoutAThreadListsVerifiesAndDeletesAlike) {
  using V = ReplayListing::Verdict;
  for (const auto threading :
       {ReplayCatalogue::Threading::own_thread, ReplayCatalogue::Threading::in_place}) {
    SCOPED_TRACE(threading == ReplayCatalogue::Threading::in_place ? "in place" : "own thread");
    testing::TempDir dir;
    const fs::path folder = dir.path() / "replays";
    fs::create_directories(folder);
    fs::copy_file(STORED / "gameover.vrep", folder / "20261203-100000-00000840.vrep");
    fs::copy_file(STORED / "tempest-victory.vrep", folder / "20261204-100000-00625294.vrep");
    testing::write_file(folder / "20261205-100000-00099999.vrep", "damaged");
    Canvas canvas(0, 0);
    ProfileStore profile = ProfileStore::in_memory();
    ReplayCatalogue catalogue(
        folder,
        [&](const Replay& replay) {
          auto run =
              std::make_unique<ReplayRun>(replay, story_session_maker(canvas, profile, replay));
          run->session().sounds.enabled = false;
          return run;
        },
        threading);
    EXPECT_EQ(catalogue.in_place(), threading == ReplayCatalogue::Threading::in_place);
    const Verdicts got = settle(catalogue);
    EXPECT_EQ(got.names, (std::vector<std::string>{"20261205-100000-00099999.vrep",
                                                   "20261204-100000-00625294.vrep",
                                                   "20261203-100000-00000840.vrep"}));
    EXPECT_EQ(got.verdicts, (std::vector<V>{V::unreadable, V::verified, V::verified}));
    catalogue.remove("20261204-100000-00625294.vrep");
    for (int i = 0; i < 2000 && fs::exists(folder / "20261204-100000-00625294.vrep"); ++i) {
      catalogue.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(fs::exists(folder / "20261204-100000-00625294.vrep"));
    EXPECT_EQ(catalogue.listings().size(), 2u);
  }
}

}  // namespace
}  // namespace vellicor
