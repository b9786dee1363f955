// The application: the profile, the scene machine (title, story select, the run in play) with one
// screen per scene (app/screens/), and at most one story session.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/level_store.h"
#include "app/practice_store.h"
#include "app/profile_store.h"
#include "app/screens/help.h"
#include "app/screens/keys.h"
#include "app/screens/options.h"
#include "app/screens/play.h"
#include "app/screens/practice.h"
#include "app/screens/records.h"
#include "app/screens/results.h"
#include "app/screens/screen.h"
#include "app/screens/story_select.h"
#include "app/screens/title.h"
#include "app/screens/watch.h"
#include "app/settings.h"
#include "app/story_session.h"
#include "core/file_writer.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/action_frame.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "presentation/backdrop.h"
#include "replay/run_recorder.h"

namespace vellicor {

class FrameClock;

// The screen the application shows (current() is the screen that draws it). A session exists
// in `session` (not always: Escape drops it), and stays, paused, under the options and keys
// screens opened from the pause menu. records and watch: the records screen (from story select)
// and a replay watched in the game (from records, or the title's demo); practice: choosing a
// level and a wave to practise (from story select).
enum class Scene { title, story_select, session, options, keys, help, records, watch, practice };

// Every sound of the bank at `volume` (a fraction of full loudness).
void set_bank_volume(SoundBank& bank, double volume);

class VellicorApp {
 public:
  // `input` is what every session plays from (the live keyboard and pads; a replay's record).
  // `profile_files`: game_profile_files() for the game's own profile.
  VellicorApp(Canvas& screen, InputSource& input, Random& rng, ProfileFiles profile_files);

  // The frame loop until a quit request: wait for the latch, events, update, draw, present.
  // Then the writes still pending are waited for, at most EXIT_WAIT, and not at all once a
  // second quit request comes.
  void run(Window& window, FrameClock& clock, platform::EventPump& events);
  // The exit's wait for the writer (see run), taking the window's events from `fetch` between
  // short waits; false when it gave up with writes pending (writes_abandoned() is then true).
  bool finish_writes(const std::function<std::vector<InputEvent>()>& fetch);
  static constexpr std::chrono::milliseconds EXIT_WAIT{4000};
  // The scene machine for one frame; false only for a quit request.
  bool update(const std::vector<InputEvent>& events);
  // One frame of run() short of the window: update with `events`, then draw, unless the
  // picture is still the one drawn last (a still screen, before and after an update that no
  // event came to). `repaint`: the screen lost that picture (Window::needs_present), so it is
  // drawn anyway. `drawn` says whether it was, and so whether the frame is to be presented.
  struct Step {
    bool keep_running = true;
    bool drawn = true;
  };
  Step step(const std::vector<InputEvent>& events, bool repaint);
  // step() in its two halves, for a loop that makes several updates before it shows one picture
  // (the page's, on a display slower than 60 Hz): advance() is update() noting whether the
  // picture may have changed; paint() draws when it may have since the last picture drawn (or
  // `repaint`) and says whether it did.
  bool advance(const std::vector<InputEvent>& events);
  bool paint(bool repaint);
  void draw();
  // A fresh run of what was played last: the story on the chosen level, or the same practice
  // (a retry, the pause menu's RESTART).
  void begin_session();
  // A story run on the chosen level (story select).
  void begin_story();
  // A practice of `level` from `wave` (0-based), which the practice screen has checked is
  // reached; every retry of it is the same practice.
  void begin_practice(Level level, int wave);
  // Where leaving a run goes: story select, or the practice screen after a practice.
  Scene after_session() const;
  void apply_volume();
  // The gameplay choices of the settings file (the quick retry, the focus marker) into
  // `quick_retry` and `focus_marker`, and into the session if there is one (a paused run plays on
  // with them). At start and whenever the options change one.
  void apply_gameplay_settings();
  bool action_pressed(const InputEvent& event, Action action) const;
  // Hands a finished run's replay to the writer, for replays_dir; a folder that cannot take it
  // costs only the replay.
  void keep_replay(Replay run);
  // Waits until the writer has made every save and replay handed to it so far, then takes in
  // the bests it found on disk (for tests).
  void wait_for_writes();
  // The file the last finished run left, once the writer has made it; none when it could not.
  std::optional<std::filesystem::path> last_replay() const;
  // The exit gave up on writes still under way: the process must end without running static
  // destructors (std::_Exit), which the writer's thread may still be using.
  bool writes_abandoned() const { return writer.abandoned(); }
  // The screen of the current scene: every event, update and draw of a frame goes to it.
  Screen& current();
  const Screen& current() const;
  // A session is being played: it moves with every frame, so the frames keep a steady cadence.
  bool live_run() const;
  // P or Pause, unless the session binds that key to an action (then the binding wins).
  bool is_pause_key(KeyCode key) const;
  // What resumes a paused run, as the pause caption names it: the pause keys that work now
  // ("P / PAUSE"), or "START" when the bindings hold both.
  std::string pause_key_label() const;
  // Something could resume a paused run: a pause key the bindings leave free, or a plugged-in
  // pad's Start. Losing the focus pauses only then.
  bool can_resume() const;
  // Drops the run (unsaved, its replay too) and goes to story select: Escape, or LEAVE.
  void leave_session();
  // The very first start (no settings file says the help was seen): the help page comes before
  // the title, once; leaving it writes that into the settings file.
  void show_help_on_first_start();
  // Ends the program after this frame, as the window's close button does (story select's Q).
  void request_quit() { quit_requested_ = true; }

  Canvas& screen;
  InputSource& input;
  Random& rng;
  // The one thread for the game's file work, in order: the saves of the profile, of the settings
  // and of levels.json, and the replays. Before the stores, which hand their saves to it.
  FileWriter writer;
  ProfileStore profile;
  SettingsStore settings;  // settings.json beside the profile
  // The largest window scale the display holds, for the options screen (main sets it; 1 when
  // there is no display to ask).
  int max_window_scale = 1;
  LevelStore levels;  // levels.json beside the profile: the chosen level, the harder ones' bests
  // practice.json beside the profile: the practice bests and the waves each level has reached.
  // Its saves go to `writer`, which is made before it.
  PracticeStore practice;
  Scene scene = Scene::title;
  std::unique_ptr<SessionGame> session;
  Font font_sm;         // "yu gothic ui" 22
  Font font_md;         // 32 bold
  Font font_lg;         // 56 bold
  Font font_title;      // 96 bold
  bool paused = false;  // the session is paused: not updated at all, drawn under "PAUSED"
  // The pads that are plugged in (the event pump, from run()); none in headless tests.
  const PadSource* pads = nullptr;
  // A held shoot after a game over retries at once, as designed. Off (the options screen's
  // choice), a finished run shows the results panel and waits RESULTS_WAIT frames before a
  // fresh press of shoot retries or returns.
  bool quick_retry = true;
  // While focus is held the ship shows its hit circle (the default); off, it is drawn as
  // designed. Copied to every session.
  bool focus_marker = true;
  int finished_frames = 0;  // frames the session has stood finished
  int tick = 0;       // frames drawn on the front-end screens (the title's prompt blinks on it)
  Backdrop backdrop;  // the front-end screens' backdrop and veil, kept between their frames
  TitleScreen title_screen{*this};
  StorySelectScreen story_select_screen{*this};
  PlayScreen play_screen{*this};
  OptionsScreen options_screen{*this};
  KeysScreen keys_screen{*this};
  HelpScreen help_screen{*this};
  RecordsScreen records_screen{*this};
  WatchScreen watch_screen{*this};
  PracticeScreen practice_screen{*this};

  // Every run that ends in victory or game over leaves a replay in `replays_dir` (replays/ beside
  // the profile); an empty path records nothing.
  std::filesystem::path replays_dir;
  RunRecorder recorder;
  // A line under the title about a profile that could not be used (ProfileStore::notice), until
  // the title is first left; empty: the designed title.
  std::string title_notice;

 private:
  friend class PlayScreen;
  // What the writer's replay jobs report back (last_replay()).
  struct ReplayNews {
    std::mutex mutex;
    std::optional<std::filesystem::path> last;
  };
  std::shared_ptr<ReplayNews> replay_news_ = std::make_shared<ReplayNews>();
  bool drawn_once_ = false;  // step() has drawn a picture to stay with
  bool changed_ = true;      // an advance() since that picture may have changed it
  // One event of the run in play (pause, resume, leave, retry); true when it changed the scene or
  // paused or resumed the session, which ends the frame's update.
  bool session_event(const InputEvent& event);
  bool quit_requested_ = false;
  // The practice the runs begin (begin_session), none for the story.
  struct PracticeStart {
    Level level;
    int wave;
  };
  std::optional<PracticeStart> practice_start_;
  // The memory the next session's kept background draws in: made with the app, before the
  // first frame, then each dropped session's (VellicorGame::give_pictures).
  KeptBackground spare_pictures_ = VellicorGame::pictures_for(screen);
  // The session's pictures (if any) kept for the next; drop_session then drops it.
  void keep_session_pictures();
  void drop_session();
};

}  // namespace vellicor
