// The game's records screen, a replay watched from it, and the title's demo, driven through
// VellicorApp with scripted events like the real loop: what each shows, where each key leads,
// and that none of it records a run, writes the profile or changes a best.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/demo_replay.h"
#include "app/replay_viewer.h"
#include "app/screens/records.h"
#include "app/screens/title.h"
#include "app/vellicor_app.h"
#include "support/headless.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessApp;

const fs::path STORED = STORED_REPLAYS;

InputEvent key(KeyCode k) {
  return InputEvent::key_down(k);
}
InputEvent pad(PadButton b) {
  return InputEvent::pad_button(b);
}

// The three stored runs in the app's replays folder, under names of ours: the win oldest, the
// game over newest.
struct Stored {
  const char* file;
  const char* name;
  std::int64_t score;
};
constexpr Stored RUNS[] = {
    {"story-victory.vrep", "20261201-100000-00033458.vrep", 33458},
    {"restart-in-place.vrep", "20261202-100000-00033486.vrep", 33486},
    {"gameover.vrep", "20261203-100000-00000840.vrep", 840},
};

void fill_folder(const VellicorApp& app) {
  fs::create_directories(app.replays_dir);
  for (const Stored& r : RUNS) fs::copy_file(STORED / r.file, app.replays_dir / r.name);
}

// A TEMPEST win (625294 points) older than the others, under a name that says 2 points.
constexpr const char* TEMPEST_NAME = "20261130-100000-00000002.vrep";

// Frames until `done` holds, with a little time for the catalogue's thread between them.
template <typename Done>
bool frames_until(HeadlessApp& h, Done done, int most = 3000) {
  for (int i = 0; i < most; ++i) {
    if (done()) return true;
    h.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

bool all_verified(const RecordsScreen& s, std::size_t n) {
  if (s.rows().size() != n) return false;
  for (const ReplayListing& l : s.rows()) {
    if (l.verdict == ReplayListing::Verdict::pending) return false;
  }
  return true;
}

TEST(RecordsScreen, ListsVerifiesSortsWatchesAndDeletesByKeyboardAndPad) {
  HeadlessApp h;
  VellicorApp& app = *h.app;
  fill_folder(app);
  fs::copy_file(STORED / "tempest-victory.vrep", app.replays_dir / TEMPEST_NAME);
  app.levels.bests(Level::tempest) = {625294, 600000};
  // A damaged file among them is listed as unreadable, and never offered to watch.
  testing::write_file(app.replays_dir / "20261204-100000-00000001.vrep", "not a replay");
  h.frame({key(keys::SPACE)});
  ASSERT_EQ(app.scene, Scene::story_select);
  h.frame({key(keys::letter('r'))});
  ASSERT_EQ(app.scene, Scene::records);
  RecordsScreen& records = app.records_screen;
  ASSERT_TRUE(frames_until(h, [&] { return all_verified(records, 5); }));
  // Newest first; the stored runs verify, the damaged file does not read.
  std::vector<std::string> names;
  for (const ReplayListing& l : records.rows()) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"20261204-100000-00000001.vrep", RUNS[2].name,
                                             RUNS[1].name, RUNS[0].name, TEMPEST_NAME}));
  EXPECT_EQ(records.rows()[0].verdict, ReplayListing::Verdict::unreadable);
  for (std::size_t i = 1; i < 5; ++i)
    EXPECT_EQ(records.rows()[i].verdict, ReplayListing::Verdict::verified) << i;
  EXPECT_EQ(records.rows()[3].when, "2026-12-01 10:00");
  // The level and the score are the file's, whatever the name says.
  EXPECT_EQ(records.rows()[4].level, Level::tempest);
  EXPECT_EQ(records.rows()[4].score, 625294);
  EXPECT_EQ(records.rows()[1].level, Level::normal);
  // Each run in its level's row; the damaged file, of no known level, in none.
  const std::vector<LevelRecord> levels =
      level_records(app.profile.data, app.levels, records.rows());
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].runs, 3);
  EXPECT_EQ(levels[0].clears, 2);
  EXPECT_EQ(levels[0].updates, std::uint64_t{1452 + 1460 + 4629});
  EXPECT_EQ(levels[1].level, Level::tempest);
  EXPECT_EQ(levels[1].runs, 1);
  EXPECT_EQ(levels[1].clears, 1);
  EXPECT_EQ(levels[1].updates, 10872u);
  EXPECT_EQ(levels[1].best, 625294);
  EXPECT_EQ(levels[1].story_best, 600000);
  EXPECT_EQ(levels[2].runs, 0);

  // Return on the damaged file does nothing; Tab sorts by score and the cursor keeps its replay.
  h.frame({key(keys::RETURN)});
  EXPECT_EQ(app.scene, Scene::records);
  h.frame({key(KEY_TAB)});
  EXPECT_TRUE(records.sorted_by_score());
  names.clear();
  for (const ReplayListing& l : records.rows()) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{TEMPEST_NAME, RUNS[1].name, RUNS[0].name, RUNS[2].name,
                                             "20261204-100000-00000001.vrep"}));
  EXPECT_EQ(records.cursor(), 4);  // still on the damaged file
  // Up four times to the first row, once more wraps to the last; the pad's d-pad down wraps
  // back to the first, S twice goes on to the third: the story win.
  for (const InputEvent& e :
       {key(keys::UP), key(keys::letter('w')), pad(PadButton::dpad_up), key(keys::UP)})
    h.frame({e});
  EXPECT_EQ(records.cursor(), 0);
  h.frame({key(keys::UP)});
  EXPECT_EQ(records.cursor(), 4);
  h.frame({pad(PadButton::dpad_down)});
  h.frame({key(keys::letter('s'))});
  h.frame({key(keys::letter('s'))});
  ASSERT_EQ(records.rows()[records.cursor()].name, RUNS[0].name);

  // Watch: the run plays; Escape returns to the records, list and cursor as they were.
  h.frame({key(keys::RETURN)});
  ASSERT_EQ(app.scene, Scene::watch);
  ASSERT_NE(app.watch_screen.viewer(), nullptr);
  EXPECT_FALSE(app.watch_screen.demo());
  EXPECT_EQ(app.watch_screen.viewer()->replay().score, 33458);
  for (int i = 0; i < 30; ++i) h.frame();
  EXPECT_EQ(app.watch_screen.viewer()->updates(), 30u);
  h.frame({key(keys::ESCAPE)});
  EXPECT_EQ(app.scene, Scene::records);
  EXPECT_EQ(records.rows()[records.cursor()].name, RUNS[0].name);
  // The pad's south button watches too, Back leaves.
  h.frame({pad(PadButton::south)});
  EXPECT_EQ(app.scene, Scene::watch);
  h.frame({pad(PadButton::back)});
  EXPECT_EQ(app.scene, Scene::records);

  // Delete asks first: Escape keeps the file, Return deletes it.
  h.frame({key(KEY_DELETE)});
  EXPECT_TRUE(records.confirming());
  h.frame({key(keys::ESCAPE)});
  EXPECT_FALSE(records.confirming());
  EXPECT_EQ(app.scene, Scene::records);
  EXPECT_EQ(records.rows().size(), 5u);
  h.frame({pad(PadButton::west)});
  ASSERT_TRUE(records.confirming());
  h.frame({pad(PadButton::south)});
  EXPECT_FALSE(records.confirming());
  EXPECT_EQ(app.scene, Scene::records);
  EXPECT_EQ(records.rows().size(), 4u);
  EXPECT_TRUE(frames_until(
      h, [&] { return !fs::exists(app.replays_dir / RUNS[0].name); }, 500));
  EXPECT_TRUE(fs::exists(app.replays_dir / RUNS[1].name));

  // Back to story select; the pad's right shoulder opens the records again, read afresh.
  h.frame({key(keys::ESCAPE)});
  EXPECT_EQ(app.scene, Scene::story_select);
  h.frame({pad(PadButton::right_shoulder)});
  EXPECT_EQ(app.scene, Scene::records);
  EXPECT_TRUE(frames_until(h, [&] { return all_verified(records, 4); }));
  // Nothing of this wrote the profile or levels.json, or added a replay.
  EXPECT_FALSE(fs::exists(h.profile_path()));
  EXPECT_FALSE(fs::exists(h.dir.file("levels.json")));
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(app.replays_dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 4u);
}

// A listing as the catalogue gives it: read (the file's level, result and length), or not
// (pending, or unreadable: only the name's score is known).
ReplayListing listing(ReplayListing::Read read, Level level = Level::normal,
                      RunResult result = RunResult::gameover, std::uint32_t updates = 0,
                      std::optional<int> practice_wave = std::nullopt) {
  ReplayListing l;
  l.practice_wave = practice_wave;
  l.read = read;
  l.level = level;
  l.result = result;
  l.updates = updates;
  l.score = 4000;
  return l;
}

TEST(RecordsTable, OneRowPerLevelItsBestsFromItsOwnStoreItsCountsFromItsOwnReplays) {
  using Read = ReplayListing::Read;
  constexpr RunResult WIN = RunResult::victory;
  constexpr RunResult LOST = RunResult::gameover;
  struct Row {
    std::int64_t best, story_best;
    int clears, runs;
    std::uint64_t updates;
  };
  struct Case {
    const char* what;
    const char* profile;
    LevelBests tempest, abyss;
    std::vector<ReplayListing> listings;
    Row rows[LEVEL_COUNT];  // NORMAL, TEMPEST, ABYSS
  };
  const Case cases[] = {
      {"nothing played", "{}", {}, {}, {}, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
      {"NORMAL's bests are the profile's, a harder level's levels.json's",
       R"({"high_score": 900, "story_best": 800})",
       {7000, 6000},
       {0, 0},
       {},
       {{900, 800, 0, 0, 0}, {7000, 6000, 0, 0, 0}, {0, 0, 0, 0, 0}}},
      {"replays of mixed levels, each counted in its own row",
       R"({"high_score": 900, "story_best": 800})",
       {7000, 6000},
       {50000, 40000},
       {listing(Read::read, Level::normal, WIN, 100), listing(Read::read, Level::abyss, LOST, 400),
        listing(Read::read, Level::tempest, WIN, 300),
        listing(Read::read, Level::normal, LOST, 200), listing(Read::read, Level::abyss, WIN, 500)},
       {{900, 800, 1, 2, 300}, {7000, 6000, 1, 1, 300}, {50000, 40000, 1, 2, 900}}},
      {"a listing pending or unreadable counts in no row, not even NORMAL's",
       "{}",
       {},
       {},
       {listing(Read::pending), listing(Read::unreadable),
        listing(Read::read, Level::tempest, WIN, 60), listing(Read::pending)},
       {{0, 0, 0, 0, 0}, {0, 0, 1, 1, 60}, {0, 0, 0, 0, 0}}},
      {"a practice won is a run and play time, no clear of the story",
       "{}",
       {},
       {},
       {listing(Read::read, Level::normal, WIN, 100, 9),
        listing(Read::read, Level::normal, WIN, 50)},
       {{0, 0, 1, 2, 150}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelStore store = LevelStore::in_memory();
    store.bests(Level::normal) = {111, 111};  // unused: NORMAL's are the profile's
    store.bests(Level::tempest) = c.tempest;
    store.bests(Level::abyss) = c.abyss;
    const std::vector<LevelRecord> rows =
        level_records(profile_from_bytes(c.profile), store, c.listings);
    ASSERT_EQ(rows.size(), std::size_t{LEVEL_COUNT});
    for (int i = 0; i < LEVEL_COUNT; ++i) {
      const LevelRecord& got = rows[static_cast<std::size_t>(i)];
      const Row& want = c.rows[i];
      SCOPED_TRACE(level_name(static_cast<Level>(i)));
      EXPECT_EQ(got.level, static_cast<Level>(i));
      EXPECT_EQ(got.best, want.best);
      EXPECT_EQ(got.story_best, want.story_best);
      EXPECT_EQ(got.clears, want.clears);
      EXPECT_EQ(got.runs, want.runs);
      EXPECT_EQ(got.updates, want.updates);
    }
  }
}

// The records keep their panels composed with the backdrop: every frame, whatever changed in it
// (the cursor, the order, the question, the rows themselves) and between the other screens,
// must be the picture drawn afresh (a canvas one pixel wider is always drawn whole).
TEST(RecordsScreen, EveryFrameIsThePlainDrawing) {
  HeadlessApp h;
  fill_folder(*h.app);
  Canvas wide(WIDTH + 1, HEIGHT);
  VellicorApp plain(wide, h.input, h.rng, h.profile_path());
  VellicorApp* apps[] = {h.app.get(), &plain};
  for (VellicorApp* a : apps) {
    a->records_screen.open();
    while (!all_verified(a->records_screen, 3)) {
      a->records_screen.update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  const auto same = [&] { return testing::same_as_plain(h.screen, wide); };
  const std::vector<InputEvent> script = {key(keys::DOWN), key(KEY_TAB),      key(keys::UP),
                                          key(KEY_DELETE), key(keys::ESCAPE), key(keys::DOWN)};
  for (int frame = 0; frame < 60; ++frame) {
    for (VellicorApp* a : apps) {
      if (frame % 8 == 4) a->records_screen.event(script[(frame / 8) % script.size()]);
      // Now and then story select and the title, whose kept pictures share the backdrop's.
      if (frame % 20 == 10) {
        a->story_select_screen.draw();
      } else if (frame % 20 == 11) {
        a->title_screen.draw();
      } else {
        a->records_screen.draw();
      }
    }
    ASSERT_TRUE(same()) << "frame " << frame;
  }
}

TEST(RecordsScreen, APracticeRunIsListedAsOneAndVerifiesAsOne) {
  HeadlessApp h;
  fs::create_directories(h.app->replays_dir);
  fs::copy_file(STORED / "practice-boss.vrep",
                h.app->replays_dir / "20261204-100000-00012305.vrep");
  fs::copy_file(STORED / "gameover.vrep", h.app->replays_dir / "20261203-100000-00000840.vrep");
  h.app->records_screen.open();
  ASSERT_TRUE(frames_until(h, [&] { return all_verified(h.app->records_screen, 2); }));
  const std::vector<ReplayListing>& rows = h.app->records_screen.rows();
  EXPECT_EQ(rows[0].practice_wave, STORY_WAVES - 1);
  EXPECT_FALSE(rows[1].practice_wave);
  for (const ReplayListing& l : rows) EXPECT_EQ(l.verdict, ReplayListing::Verdict::verified);
}

TEST(RecordsScreen, AnEmptyOrMissingFolderShowsAnEmptyList) {
  HeadlessApp h;
  h.frame({key(keys::SPACE)});
  h.frame({key(keys::letter('r'))});
  ASSERT_EQ(h.app->scene, Scene::records);
  ASSERT_TRUE(frames_until(h, [&] {
    return h.app->records_screen.catalogue() && h.app->records_screen.catalogue()->listed();
  }));
  EXPECT_TRUE(h.app->records_screen.rows().empty());
  h.frame({key(keys::RETURN)});
  h.frame({key(KEY_DELETE)});
  EXPECT_EQ(h.app->scene, Scene::records);
  EXPECT_FALSE(h.app->records_screen.confirming());
  EXPECT_FALSE(fs::exists(h.app->replays_dir)) << "opening the records made the folder";
}

TEST(TitleDemo, StartsAfterTheIdleTimeAndAnyKeyOrButtonEndsIt) {
  HeadlessApp h;
  VellicorApp& app = *h.app;
  const std::string profile_before = testing::read_file(h.profile_path());
  for (int i = 0; i < DEMO_IDLE_FRAMES - 1; ++i) h.frame();
  ASSERT_EQ(app.scene, Scene::title);
  h.frame();
  ASSERT_EQ(app.scene, Scene::watch);
  EXPECT_TRUE(app.watch_screen.demo());
  // No replay of the player's: the shipped run.
  EXPECT_EQ(app.watch_screen.viewer()->replay().score, shipped_demo_replay()->score);
  for (int i = 0; i < 10; ++i) h.frame();
  EXPECT_EQ(app.watch_screen.viewer()->updates(), 10u);
  // Any key goes back to the title (not on to story select), as does a pad button.
  for (const InputEvent& e : {key(keys::letter('j')), pad(PadButton::south), key(keys::ESCAPE)}) {
    h.frame({e});
    EXPECT_EQ(app.scene, Scene::title);
    for (int i = 0; i < DEMO_IDLE_FRAMES; ++i) h.frame();
    ASSERT_EQ(app.scene, Scene::watch);
  }
  // Played to its end, the demo returns to the title by itself.
  ASSERT_TRUE(frames_until(
      h, [&] { return app.scene == Scene::title; }, 20000));
  // It recorded nothing and wrote nothing.
  EXPECT_EQ(testing::read_file(h.profile_path()), profile_before);
  EXPECT_FALSE(fs::exists(app.replays_dir));
  EXPECT_EQ(profile_int(app.profile.data, "story_best", 0), 0);
}

// The title's look for its demo has finished (waited for without frames, which would count as
// idle time).
bool look_finished(const HeadlessApp& h) {
  for (int i = 0; i < 2000; ++i) {
    const BestRunLookup* look = h.app->title_screen.best_run_lookup();
    if (look != nullptr && look->finished()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A stored run copied into `dir` as `name`, its build text replaced by `label` (to tell the
// files apart) and, when given, its score and result by others: a file that reads, whatever
// it holds. An empty `stored` writes a damaged file.
struct FolderFile {
  const char* name;
  const char* stored;
  const char* label = "";
  std::int64_t score = -1;  // -1: the run's own
  std::optional<RunResult> result = std::nullopt;
};

void put(const fs::path& dir, const FolderFile& f) {
  fs::create_directories(dir);
  if (*f.stored == 0) {
    testing::write_file(dir / f.name, "VREP damaged");
    return;
  }
  Replay r = *read_replay_file(STORED / f.stored).replay;
  r.build = f.label;
  if (f.score >= 0) r.score = f.score;
  if (f.result) r.result = *f.result;
  testing::write_file(dir / f.name, encode_replay(r));
}

TEST(DemoChoice, TheBestRunByWhatItsFileHoldsNeverByItsName) {
  struct Case {
    const char* what;
    std::vector<FolderFile> files;
    const char* chosen;  // the label of the run chosen; nullptr: none
  };
  const Case cases[] = {
      {"an empty folder", {}, nullptr},
      {"nothing that reads",
       {{"20261201-100000-00033458.vrep", ""}, {"20261202-100000-00000840.vrep", ""}},
       nullptr},
      {"a name that lies about its score loses to the run that scored more",
       {{"20261201-100000-00999999.vrep", "gameover.vrep", "840 named 999999"},
        {"20261202-100000-00000001.vrep", "restart-in-place.vrep", "33486 named 1"},
        {"20261203-100000-00033458.vrep", "story-victory.vrep", "33458"}},
       "33486 named 1"},
      {"a best that does not read is passed over",
       {{"20261201-100000-09999999.vrep", ""},
        {"20261202-100000-00000840.vrep", "gameover.vrep", "840"},
        {"20261203-100000-00033458.vrep", "story-victory.vrep", "33458"}},
       "33458"},
      {"a file not named like ours is not a stored run",
       {{"from-a-friend.vrep", "restart-in-place.vrep", "friend's"},
        {"20261202-100000-00000840.vrep", "gameover.vrep", "840"}},
       "840"},
      {"equal scores: a victory before a game over, then the earliest",
       {{"20261201-100000-00033458.vrep", "gameover.vrep", "lost", 33458},
        {"20261202-100000-00033458.vrep", "gameover.vrep", "won first", 33458, RunResult::victory},
        {"20261203-100000-00033458.vrep", "story-victory.vrep", "won later"}},
       "won first"},
      {"a practice run is never the demo, whatever it scored",
       {{"20261201-100000-00012305.vrep", "practice-boss.vrep", "practice"},
        {"20261202-100000-00000840.vrep", "gameover.vrep", "840"}},
       "840"},
      {"any level: the run of most points",
       {{"20261201-100000-00033486.vrep", "restart-in-place.vrep", "NORMAL"},
        {"20261202-100000-00000002.vrep", "tempest-victory.vrep", "TEMPEST"}},
       "TEMPEST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const fs::path replays = dir.file("replays");
    fs::create_directories(replays);
    for (const FolderFile& f : c.files) put(replays, f);
    const std::optional<Replay> chosen = best_stored_replay(replays);
    EXPECT_EQ(chosen ? chosen->build : "(none)", c.chosen ? c.chosen : "(none)");
  }
  // No folder at all, or no path: nothing, and no folder made.
  testing::TempDir dir;
  EXPECT_FALSE(best_stored_replay(dir.file("replays")));
  EXPECT_FALSE(fs::exists(dir.file("replays")));
  EXPECT_FALSE(best_stored_replay(fs::path()));
  // A look told to stop finds nothing.
  put(dir.file("replays"), {"20261201-100000-00000840.vrep", "gameover.vrep", "840"});
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(best_stored_replay(dir.file("replays"), &stop));
  EXPECT_TRUE(best_stored_replay(dir.file("replays")));
}

TEST(TitleDemo, PlaysThePlayersBestRunLookedForAfreshEachTimeTheTitleShows) {
  HeadlessApp h;
  VellicorApp& app = *h.app;
  const std::string profile_before = testing::read_file(h.profile_path());
  put(app.replays_dir, {"20261203-100000-00000840.vrep", "gameover.vrep"});
  put(app.replays_dir, {"20261205-100000-00099999.vrep", ""});  // the best name, damaged
  h.frame();
  ASSERT_TRUE(look_finished(h));
  // Most of the wait, then off to story select; meanwhile a new best arrives in the folder.
  for (int i = 1; i < DEMO_IDLE_FRAMES * 3 / 4; ++i) h.frame();
  h.frame({key(keys::SPACE)});
  ASSERT_EQ(app.scene, Scene::story_select);
  fs::copy_file(STORED / "restart-in-place.vrep", app.replays_dir / RUNS[1].name);
  h.frame({key(keys::ESCAPE)});
  ASSERT_EQ(app.scene, Scene::title);
  h.frame();
  ASSERT_TRUE(look_finished(h));
  for (int i = 1; i < DEMO_IDLE_FRAMES; ++i) h.frame();
  ASSERT_EQ(app.scene, Scene::watch);
  EXPECT_TRUE(app.watch_screen.demo());
  EXPECT_EQ(app.watch_screen.viewer()->replay().score, 33486);
  h.frame({key(keys::SPACE)});
  EXPECT_EQ(app.scene, Scene::title);
  EXPECT_EQ(testing::read_file(h.profile_path()), profile_before);
}

// A TEMPEST run as the demo plays on TEMPEST (on any other level it would not end as recorded)
// and, played to its end, changes no best and writes nothing.
TEST(TitleDemo, AHarderLevelsRunPlaysOnItsOwnLevelAndChangesNoBest) {
  HeadlessApp h;
  VellicorApp& app = *h.app;
  const std::string profile_before = testing::read_file(h.profile_path());
  put(app.replays_dir, {TEMPEST_NAME, "tempest-victory.vrep", "tempest"});
  h.frame();
  ASSERT_TRUE(look_finished(h));
  for (int i = 1; i < DEMO_IDLE_FRAMES; ++i) h.frame();
  ASSERT_EQ(app.scene, Scene::watch);
  ReplayViewer& viewer = *app.watch_screen.viewer();
  EXPECT_EQ(viewer.replay().level, Level::tempest);
  EXPECT_EQ(viewer.session().level, Level::tempest);
  // Updates alone (no pictures) to the run's end, then back to the title.
  for (int i = 0; i < 20000 && !viewer.done(); ++i) app.update({});
  ASSERT_TRUE(viewer.done());
  EXPECT_TRUE(viewer.check().matches);
  for (int i = 0; i < DEMO_END_HOLD + 1 && app.scene == Scene::watch; ++i) app.update({});
  EXPECT_EQ(app.scene, Scene::title);
  EXPECT_EQ(app.levels.bests(Level::tempest).high_score, 0);
  EXPECT_EQ(app.levels.bests(Level::tempest).story_best, 0);
  EXPECT_FALSE(fs::exists(h.dir.file("levels.json")));
  EXPECT_EQ(testing::read_file(h.profile_path()), profile_before);
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(app.replays_dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST(TitleDemo, TheShippedRunIsTheStoredWin) {
  const ReplayReadResult stored = read_replay_file(STORED / "story-victory.vrep");
  ASSERT_TRUE(stored.replay);
  EXPECT_EQ(shipped_demo_bytes(), testing::read_file(STORED / "story-victory.vrep"));
  ASSERT_TRUE(shipped_demo_replay());
  EXPECT_EQ(shipped_demo_replay()->final_hash, stored.replay->final_hash);
}

}  // namespace
}  // namespace vellicor
