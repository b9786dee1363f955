// Watching a replay with its controls: pause, four speeds, a step of one update while paused, a
// jump to the start of any wave, a thin progress bar with the waves' marks and the keys on screen.
// One viewer serves `--replay` (its own loop) and the game's watch screen (records, the demo).
//
// The keys are fixed, like a menu's, so that watching works whatever the player bound:
//   P, Pause or the pad's Start      pause and resume
//   Up / Down, d-pad up / down       faster / slower: x1/2, x1, x2, x4
//   Right, d-pad right               one update, while paused
//   Page Up / Page Down, shoulders   the start of the wave before / after
//   1 .. 9 and 0                     the start of wave 1 .. 9 and 10 (the boss)
//   Escape, the pad's Back           leave (the caller decides where to)
//
// A jump re-simulates the run from its start, silently and as fast as the frame budget allows
// (SEEK_BUDGET updates a frame), to the update that began that wave. Where the waves begin is
// learnt by a second, silent re-simulation that runs ahead of the picture (SCOUT_BUDGET updates
// a frame), so the bar's marks appear within a few frames and no frame stalls on a long run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/profile_store.h"
#include "draw/canvas.h"
#include "platform/events.h"
#include "platform/font.h"
#include "replay/replay_file.h"
#include "replay/replay_run.h"
#include "session/levels.h"

namespace vellicor {

// Updates per frame at each speed, in halves: x1/2 is one update every second frame.
constexpr int WATCH_SPEED_HALVES[] = {1, 2, 4, 8};
constexpr int WATCH_SPEED_COUNT = 4;
constexpr int WATCH_NORMAL_SPEED = 1;  // index of x1
constexpr std::uint32_t SEEK_BUDGET = 4000;
constexpr std::uint32_t SCOUT_BUDGET = 2000;
// Page Up within this many updates of a wave's start goes to the wave before it, as a player
// pressing it twice in a row means.
constexpr std::uint32_t WAVE_BACK_GRACE = 90;

// "x1/2", "x1", "x2", "x4".
const char* watch_speed_label(int speed);
// The tag ("REPLAY", "DEMO") with a harder level's name beside it: "DEMO ABYSS". NORMAL's tag is
// as it always was.
std::string watch_tag(const char* tag, Level level);

// Where the viewer draws its parts: in the HUD's right-hand panel, below the score lines.
constexpr int WATCH_PANEL_X = 946;
constexpr int WATCH_KEYS_Y = 420;   // first of WATCH_KEY_LINES, 22 px apart
constexpr int WATCH_SPEED_Y = 560;  // "SPEED  x1" / "SEEKING"
constexpr IRect WATCH_BAR{946, 604, 288, 6};
constexpr int WATCH_TAG_Y = 652;      // the tag: "REPLAY", "REPLAY  PAUSED", "DEMO"
constexpr int WATCH_ACTION_X = 1072;  // the second column: what the key does
struct WatchKeyLine {
  const char* key;
  const char* action;
};
inline const WatchKeyLine WATCH_KEY_LINES[] = {{"P", "PAUSE"},
                                               {"UP / DOWN", "SPEED"},
                                               {"RIGHT", "STEP"},
                                               {"PG UP / DN", "WAVE"},
                                               {"1 - 9, 0", "WAVE 1-10"}};

class ReplayViewer {
 public:
  enum class KeyResult { none, handled, leave };

  // The run plays in a watch session (watch_session_maker, a demo's when `demo`) over a profile
  // of its own in memory, drawing on `screen`. `volume`: the sounds' loudness (0 for none).
  ReplayViewer(Replay replay, Canvas& screen, double volume, bool demo = false);
  ReplayViewer(const ReplayViewer&) = delete;
  ReplayViewer& operator=(const ReplayViewer&) = delete;

  KeyResult key(const InputEvent& event);
  // One frame: the scout's and a seek's share, then the speed's updates (none while paused).
  void update();
  // The session's picture, then in the right-hand panel the keys, the speed and the bar (when
  // `controls`) and `tag` (with "  PAUSED" while paused; no tag when empty).
  void draw(const std::string& tag, bool controls = true);

  bool paused() const { return paused_; }
  // Nothing the picture shows can change without a key: paused or at the run's end, no seek
  // under way or waiting for the scout, and the scout done (its marks are on the bar).
  bool still() const {
    return (paused_ || run_->done()) && !seeking_ && wanted_wave_ < 0 && scout_->done();
  }
  void set_paused(bool paused) { paused_ = paused; }
  // The player's focus-marker choice, as their own runs are drawn (on when not set).
  void set_focus_marker(bool on);
  int speed() const { return speed_; }
  void set_speed(int speed);
  bool seeking() const { return seeking_; }
  bool done() const { return run_->done(); }
  std::uint32_t updates() const { return run_->updates(); }
  // The update at which each wave began, as far as the scout has got: index 0 is the run's first
  // wave, first_wave() (0-based: wave 1 for a story run, a practice's own wave).
  const std::vector<std::uint32_t>& wave_starts() const { return wave_starts_; }
  int first_wave() const { return replay_.practice_wave.value_or(0); }
  bool scouted() const { return scout_->done(); }
  // Starts the jump to the beginning of wave `wave` (0-based); false when the scout has not
  // found it (yet, or the run never got there, or a practice began after it). A wave the scout
  // may still find is jumped to as soon as it does.
  bool jump_to_wave(int wave);
  ReplayCheck check() const { return run_->check(); }
  const Replay& replay() const { return replay_; }
  VellicorGame& session() { return run_->session(); }

 private:
  std::unique_ptr<ReplayRun> make_run(bool silent);
  void draw_controls();
  // The wave the picture is in (0-based; -1 before the first).
  int current_wave() const;

  Replay replay_;  // before the runs: they keep a reference to it
  Canvas& screen_;
  double volume_;
  ProfileStore profile_ = ProfileStore::in_memory();
  ProfileStore scout_profile_ = ProfileStore::in_memory();
  std::unique_ptr<ReplayRun> run_;
  std::unique_ptr<ReplayRun> scout_;
  std::vector<std::uint32_t> wave_starts_;
  int scout_wave_ = -1;   // the wave the scout is in; before the first, first_wave() - 1
  int wanted_wave_ = -1;  // asked for before the scout found it; -1: none
  bool demo_ = false;
  bool focus_marker_ = true;
  bool paused_ = false;
  int speed_ = WATCH_NORMAL_SPEED;
  int half_ = 0;  // half-updates owed at x1/2
  bool seeking_ = false;
  std::uint32_t seek_to_ = 0;  // the update a seek stops after
  bool sound_ = true;          // the sounds could be enabled (an output is open)
  Font font_;
};

}  // namespace vellicor
