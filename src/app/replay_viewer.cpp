/*
 * Shows a recorded run by simulating it again, with two runs side by side: run_ is the one on
 * screen, and scout_ is a muted one that goes ahead and notes in wave_starts_ the update at which
 * each wave began. key() changes the pause, the speed or the seek target; apart from the single
 * step while paused, the simulating is done by update(), called once a frame before draw().
 * jump_to_wave() looks its target up in wave_starts_, so a wave the scout has not reached yet
 * waits in wanted_wave_ until a later update() can start the seek.
 */
#include "app/replay_viewer.h"

#include <algorithm>
#include <utility>

#include "app/replay_commands.h"
#include "app/screens/style.h"
#include "app/vellicor_app.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"

namespace vellicor {

namespace {

// SDL's codes for the keys the viewer adds to the game's set.
constexpr KeyCode PAGE_UP = (1 << 30) | 75;
constexpr KeyCode PAGE_DOWN = (1 << 30) | 78;

constexpr Rgb TAG_COLOR{255, 196, 110};  // as --replay has always drawn it
constexpr Rgba BAR_TROUGH{36, 48, 76, 255};
constexpr Rgba BAR_FILL{140, 210, 255, 255};
constexpr Rgba BAR_MARK{250, 232, 160, 255};

bool key_is(const InputEvent& e, KeyCode k) {
  return e.type == InputEvent::Type::key_down && e.key == k;
}
bool button_is(const InputEvent& e, PadButton b) {
  return e.type == InputEvent::Type::pad_button && e.button == b;
}

}  // namespace

const char* watch_speed_label(int speed) {
  static const char* const LABELS[WATCH_SPEED_COUNT] = {"x1/2", "x1", "x2", "x4"};
  return LABELS[std::clamp(speed, 0, WATCH_SPEED_COUNT - 1)];
}

std::string watch_tag(const char* tag, Level level) {
  return level == Level::normal ? std::string(tag) : std::string(tag) + " " + level_name(level);
}

ReplayViewer::ReplayViewer(Replay replay, Canvas& screen, double volume, bool demo)
    : replay_(std::move(replay)),
      screen_(screen),
      volume_(volume),
      demo_(demo),
      font_(Font::load("consolas", 18, true)) {
  // The run in view is made first because sound_ is read from it before anything mutes it.
  // update() puts that value back after a seek, so a session that had no sound does not gain it.
  run_ = make_run(false);
  sound_ = run_->session().sounds.enabled;
  scout_ = make_run(true);
  // One below the first wave, so that reaching that wave counts as a change and fills
  // wave_starts_[0]. For a practice from index 4 this is 3.
  scout_wave_ = first_wave() - 1;
}

// Builds a fresh run with the viewer's current volume and focus marker, which a seek backwards
// depends on to keep those settings.
std::unique_ptr<ReplayRun> ReplayViewer::make_run(bool silent) {
  ProfileStore& profile = silent ? scout_profile_ : profile_;
  auto run =
      std::make_unique<ReplayRun>(replay_, watch_session_maker(screen_, profile, replay_, demo_));
  set_bank_volume(run->session().sounds, volume_);
  run->session().focus_marker = focus_marker_;
  if (silent) run->session().sounds.enabled = false;
  return run;
}

void ReplayViewer::set_focus_marker(bool on) {
  focus_marker_ = on;
  run_->session().focus_marker = on;  // a later run (a seek back) takes it from make_run
}

void ReplayViewer::set_speed(int speed) {
  // update() indexes WATCH_SPEED_HALVES with this value unchecked, so Up at x4 and Down at x1/2
  // stay where they are. The half-update owed at the old speed is dropped.
  speed_ = std::clamp(speed, 0, WATCH_SPEED_COUNT - 1);
  half_ = 0;
}

int ReplayViewer::current_wave() const {
  return run_->session().wave_index;
}

bool ReplayViewer::jump_to_wave(int wave) {
  // Entries count from the run's first wave: in a practice from index 4, wave 6 is entry 2, and
  // wave 3 gives -1 and is refused.
  const int index = wave - first_wave();
  if (index < 0) return false;
  if (index >= static_cast<int>(wave_starts_.size())) {
    if (!scout_->done()) wanted_wave_ = wave;
    return false;
  }
  // An earlier wait ends here, or it would pull the picture away again once the scout found that
  // wave.
  wanted_wave_ = -1;
  const std::uint32_t target = wave_starts_[static_cast<std::size_t>(index)];
  // Backwards means from the start again; forwards the run in view simply runs on.
  if (target < run_->updates()) run_ = make_run(true);
  seek_to_ = target;
  seeking_ = true;
  // A run carried on forwards still has its sounds on, and thousands of updates in one frame would
  // play theirs together.
  run_->session().sounds.enabled = false;
  half_ = 0;
  return true;
}

ReplayViewer::KeyResult ReplayViewer::key(const InputEvent& e) {
  if (key_is(e, keys::ESCAPE) || button_is(e, PadButton::back)) return KeyResult::leave;
  if (key_is(e, keys::P) || key_is(e, keys::PAUSE) || button_is(e, PadButton::start)) {
    paused_ = !paused_;
    return KeyResult::handled;
  }
  if (key_is(e, keys::UP) || button_is(e, PadButton::dpad_up)) {
    set_speed(speed_ + 1);
    return KeyResult::handled;
  }
  if (key_is(e, keys::DOWN) || button_is(e, PadButton::dpad_down)) {
    set_speed(speed_ - 1);
    return KeyResult::handled;
  }
  if (key_is(e, keys::RIGHT) || button_is(e, PadButton::dpad_right)) {
    // Ignored during a seek, since update() is already moving the run towards its target.
    if (paused_ && !seeking_) run_->step();
    return KeyResult::handled;
  }
  const int wave = current_wave();
  if (key_is(e, PAGE_DOWN) || button_is(e, PadButton::right_shoulder)) {
    jump_to_wave(wave + 1);
    return KeyResult::handled;
  }
  if (key_is(e, PAGE_UP) || button_is(e, PadButton::left_shoulder)) {
    // Just after a wave's start, Page Up means the wave before it (none before the run's first).
    int to = std::max(wave, first_wave());
    const int index = to - first_wave();
    // With a start at update 1000, Page Up at 1089 goes to the wave before, and at 1090 back to
    // 1000. The run's first wave has none before it, hence index > 0.
    if (index < static_cast<int>(wave_starts_.size()) && index > 0 &&
        run_->updates() < wave_starts_[static_cast<std::size_t>(index)] + WAVE_BACK_GRACE) {
      --to;
    }
    jump_to_wave(to);
    return KeyResult::handled;
  }
  if (e.type == InputEvent::Type::key_down && e.key >= '0' && e.key <= '9') {
    // Key 1 gives index 0 and key 9 gives 8; 0 stands for the tenth wave, index 9.
    jump_to_wave(e.key == '0' ? 9 : static_cast<int>(e.key - '1'));
    return KeyResult::handled;
  }
  return KeyResult::none;
}

void ReplayViewer::update() {
  // The scout runs ahead, silently, learning where each wave begins.
  for (std::uint32_t n = 0; n < SCOUT_BUDGET && !scout_->done(); ++n) {
    scout_->step();
    const int wave = scout_->session().wave_index;
    if (wave != scout_wave_) {
      scout_wave_ = wave;
      // The index passes the last wave when the story is won: that is no wave to jump to.
      if (wave >= 0 && wave < static_cast<int>(scout_->session().waves.size()))
        wave_starts_.push_back(scout_->updates());
    }
  }
  // Comes after the scout's share, so a wave found in this frame is sought in this frame. If the
  // scout finishes without finding it, the wish is dropped.
  if (wanted_wave_ >= 0 && (jump_to_wave(wanted_wave_) || scout_->done())) wanted_wave_ = -1;
  // Handled before the pause check, so a jump made while paused still completes and then rests on
  // the wave's start. The run's own end also stops the seek.
  if (seeking_) {
    for (std::uint32_t n = 0; n < SEEK_BUDGET && run_->updates() < seek_to_ && !run_->done(); ++n)
      run_->step();
    if (run_->updates() >= seek_to_ || run_->done()) {
      seeking_ = false;
      run_->session().sounds.enabled = sound_;
    }
    return;
  }
  if (paused_) return;
  // At x1/2 the first frame leaves 1 owed and the second reaches 2 and steps once; at x4 each
  // frame adds 8 and steps four times.
  half_ += WATCH_SPEED_HALVES[speed_];
  while (half_ >= 2) {
    half_ -= 2;
    run_->step();  // does nothing once the run is done
  }
}

void ReplayViewer::draw(const std::string& tag, bool controls) {
  VellicorGame& game = run_->session();
  game.draw();
  if (controls) draw_controls();
  if (!tag.empty())
    draw_text(screen_, font_, paused_ ? tag + "  PAUSED" : tag, TAG_COLOR, WATCH_PANEL_X,
              WATCH_TAG_Y);
}

void ReplayViewer::draw_controls() {
  const VellicorGame& game = run_->session();
  const Font& keys_font = game.font_sm;
  for (std::size_t i = 0; i < std::size(WATCH_KEY_LINES); ++i) {
    const int y = WATCH_KEYS_Y + 22 * static_cast<int>(i);
    draw_text(screen_, keys_font, WATCH_KEY_LINES[i].key, style::HINT, WATCH_PANEL_X, y);
    draw_text(screen_, keys_font, WATCH_KEY_LINES[i].action, style::HINT, WATCH_ACTION_X, y);
  }
  // A jump still waiting for the scout reads as SEEKING too, so the key press shows an effect at
  // once.
  const std::string speed = seeking_ || wanted_wave_ >= 0
                                ? std::string("SEEKING")
                                : std::string("SPEED  ") + watch_speed_label(speed_);
  draw_text(screen_, font_, speed, TAG_COLOR, WATCH_PANEL_X, WATCH_SPEED_Y);
  // The bar: the share of the run shown, the waves' starts as marks across it.
  screen_.fill_rect(WATCH_BAR, BAR_TROUGH);
  // At least 1, because at() divides by it and a run may hold no updates.
  const std::uint32_t total = std::max<std::uint32_t>(1, replay_.updates);
  // Maps an update to a pixel, held within the bar: with 1452 updates, update 726 lies 144 of the
  // 288 pixels along. The product is taken in 64 bits so that long runs do not overflow.
  const auto at = [&](std::uint32_t u) {
    return WATCH_BAR.x +
           static_cast<int>(static_cast<std::int64_t>(WATCH_BAR.w) * std::min(u, total) / total);
  };
  screen_.fill_rect({WATCH_BAR.x, WATCH_BAR.y, at(run_->updates()) - WATCH_BAR.x, WATCH_BAR.h},
                    BAR_FILL);
  // Marks are two pixels wide, so one at the very end is moved left to stay on the bar.
  for (const std::uint32_t start : wave_starts_) {
    screen_.fill_rect(
        {std::min(at(start), WATCH_BAR.x + WATCH_BAR.w - 2), WATCH_BAR.y - 3, 2, WATCH_BAR.h + 6},
        BAR_MARK);
  }
}

}  // namespace vellicor
