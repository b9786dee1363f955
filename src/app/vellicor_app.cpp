#include "app/vellicor_app.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <utility>

#include "app/command_line.h"
#include "app/runtime_paths.h"
#include "core/frame_clock.h"
#include "platform/audio.h"
#include "replay/replay_store.h"

namespace vellicor {

VellicorApp::VellicorApp(Canvas& screen_, InputSource& input_, Random& rng_,
                         ProfileFiles profile_files)
    : screen(screen_),
      input(input_),
      rng(rng_),
      profile(std::move(profile_files), &writer),
      settings(settings_path_beside(profile.path()), &writer),
      levels(level_store_path(profile.path()), &writer),
      practice(practice_store_path(profile.path()), &writer),
      font_sm(Font::load("yu gothic ui", 22, false)),
      font_md(Font::load("yu gothic ui", 32, true)),
      font_lg(Font::load("yu gothic ui", 56, true)),
      font_title(Font::load("yu gothic ui", 96, true)),
      replays_dir(replays_folder(profile.path())),
      recorder(version_text()),
      title_notice(profile.notice()) {
  apply_gameplay_settings();
}

void VellicorApp::run(Window& window, FrameClock& clock, platform::EventPump& events) {
  pads = &events;
  for (;;) {
    // Late-latched: the wait comes first, so the events are read just before the frame is due.
    // Where nothing moves with the frames, input ends the wait at once.
    clock.wait_for_latch(live_run() ? nullptr : &events);
    // The frame that brings the quit request is still drawn, shown and paced once. A still
    // picture (a paused or finished run) is drawn and shown again only when something changed.
    const std::vector<InputEvent> frame_events = events.fetch();  // an expose is noted here
    const Step frame = step(frame_events, window.needs_present());
    if (frame.drawn) window.present(screen);
    clock.frame_presented();
    if (!frame.keep_running) {
      clock.wait_until_due();
      finish_writes([&events] { return events.fetch(); });
      return;
    }
  }
}

bool VellicorApp::finish_writes(const std::function<std::vector<InputEvent>()>& fetch) {
  using namespace std::chrono;
  const steady_clock::time_point give_up = steady_clock::now() + EXIT_WAIT;
  // In short steps, looking at the events between them: the window stays up while a slow disk
  // takes the last save, and a second close request means "now".
  while (!writer.flush_for(milliseconds(50))) {
    bool stop = steady_clock::now() >= give_up;
    for (const InputEvent& event : fetch()) stop = stop || event.type == InputEvent::Type::quit;
    if (stop) {
      writer.abandon();
      return false;
    }
  }
  return true;
}

VellicorApp::Step VellicorApp::step(const std::vector<InputEvent>& events, bool repaint) {
  Step result;
  result.keep_running = advance(events);
  result.drawn = paint(repaint);
  return result;
}

bool VellicorApp::advance(const std::vector<InputEvent>& events) {
  const Screen* before = &current();
  const bool was_still = before->still();
  const bool keep_running = update(events);
  // Any event may have changed what is drawn (a pause, a new session, a quit): drawn again.
  const bool same = events.empty() && was_still && &current() == before && current().still();
  changed_ = changed_ || !same;
  return keep_running;
}

bool VellicorApp::paint(bool repaint) {
  if (drawn_once_ && !repaint && !changed_) return false;
  draw();
  drawn_once_ = true;
  changed_ = false;
  return true;
}

Screen& VellicorApp::current() {
  switch (scene) {
    case Scene::title:
      return title_screen;
    case Scene::story_select:
      return story_select_screen;
    case Scene::options:
      return options_screen;
    case Scene::keys:
      return keys_screen;
    case Scene::help:
      return help_screen;
    case Scene::records:
      return records_screen;
    case Scene::watch:
      return watch_screen;
    case Scene::practice:
      return practice_screen;
    case Scene::session:
      break;
  }
  return play_screen;
}

const Screen& VellicorApp::current() const {
  return const_cast<VellicorApp*>(this)->current();
}

bool VellicorApp::live_run() const {
  return current().live();
}

bool VellicorApp::update(const std::vector<InputEvent>& events) {
  // Bests that the writer found on disk (another copy of the game raised them) show from now.
  profile.catch_up();
  practice.catch_up();
  levels.catch_up();
  // A quit request anywhere in the frame wins over every key, whatever the order.
  for (const InputEvent& event : events) {
    if (event.type == InputEvent::Type::quit) return false;
  }
  // The first event that changes the scene (or pauses or resumes the session) ends the frame's
  // update: the rest are dropped and the session is not advanced in this frame.
  for (const InputEvent& event : events) {
    if (current().event(event)) return !quit_requested_;
  }
  current().update();
  return true;
}

void VellicorApp::show_help_on_first_start() {
  // Nothing is written at start-up: the page itself notes that it was seen, when it is left.
  if (!settings.settings.help_seen) help_screen.open(Scene::title);
}

void VellicorApp::keep_session_pictures() {
  if (session) spare_pictures_ = session->give_pictures();
}

void VellicorApp::drop_session() {
  keep_session_pictures();
  session.reset();
}

void VellicorApp::leave_session() {
  drop_session();   // dropped unsaved: the session writes the profile itself, when it must
  recorder.drop();  // and a dropped run leaves no replay
  paused = false;
  scene = after_session();
}

Scene VellicorApp::after_session() const {
  return practice_start_ ? Scene::practice : Scene::story_select;
}

bool VellicorApp::session_event(const InputEvent& event) {
  // Escape first, so that it keeps its meaning even when the shoot binding holds it too; it
  // leaves a paused session as well.
  if (is_key(event, keys::ESCAPE) || is_button(event, PadButton::back)) {
    leave_session();
    return true;
  }
  if (!session) return false;
  if (!session->finished) {
    // Only a running session pauses; a finished one has nothing left to freeze.
    if (session->state != GameState::playing) return false;
    const bool toggle = (event.type == InputEvent::Type::key_down && is_pause_key(event.key)) ||
                        is_button(event, PadButton::start);
    // Focus loss only pauses: it never resumes, and it is ignored when nothing could resume.
    const bool lost_focus = event.type == InputEvent::Type::focus_lost && !paused && can_resume();
    if (toggle || lost_focus) {
      paused = !paused;
      if (paused) play_screen.open_pause_menu();
      return true;
    }
    // The pause menu over the frozen run; it never updates the session.
    if (paused) return play_screen.pause_menu_event(event);
    return false;
  }
  if (action_pressed(event, Action::shoot) || is_button(event, PadButton::south)) {
    // Without the quick retry the results panel stands a moment before any key acts.
    if (!quick_retry && finished_frames < RESULTS_WAIT) return false;
    const bool game_over = session->result == GameState::gameover;
    // Drop the old session before building the next: its sounds go before new ones are made.
    drop_session();
    if (game_over) {
      begin_session();
    } else {
      scene = after_session();
    }
    return true;
  }
  return false;
}

bool VellicorApp::is_pause_key(KeyCode key) const {
  if (key != keys::P && key != keys::PAUSE) return false;
  // Bound to an action, the key does what it is bound to.
  return !session || !key_is_bound(session->controls, key);
}

bool VellicorApp::can_resume() const {
  return is_pause_key(keys::P) || is_pause_key(keys::PAUSE) ||
         (pads != nullptr && !pads->pad_states().empty());
}

std::string VellicorApp::pause_key_label() const {
  std::string label;
  for (KeyCode key : {keys::P, keys::PAUSE}) {
    if (!is_pause_key(key)) continue;
    if (!label.empty()) label += " / ";
    label += key == keys::P ? "P" : "PAUSE";
  }
  // The bindings hold both keys: only a pad's Start resumes.
  return label.empty() ? "START" : label;
}

void VellicorApp::draw() {
  current().draw();
}

void VellicorApp::begin_session() {
  // Builds a fresh sound bank, so the six sounds are synthesised again on every road here.
  recorder.drop();  // a run of the session this replaces has ended or was left
  // The session this replaces goes once the new one is made, as ever; its pictures first.
  keep_session_pictures();
  if (practice_start_) {
    session = std::make_unique<SessionGame>(screen, input, rng, profile, practice_start_->level,
                                            &levels, &practice, practice_start_->wave);
  } else {
    session = std::make_unique<SessionGame>(screen, input, rng, profile, levels.chosen, &levels,
                                            &practice);
  }
  session->take_pictures(std::move(spare_pictures_));
  session->quick_retry = quick_retry;
  session->focus_marker = focus_marker;
  finished_frames = 0;
  paused = false;
  apply_volume();
  scene = Scene::session;
}

void VellicorApp::begin_story() {
  practice_start_.reset();
  begin_session();
}

void VellicorApp::begin_practice(Level level, int wave) {
  practice_start_ = PracticeStart{level, wave};
  begin_session();
}

void VellicorApp::apply_volume() {
  if (!session) return;
  // Anything but a number in the file gives the default; Sound::set_volume clamps to [0, 1].
  set_bank_volume(session->sounds, profile_real(profile.data, "volume", 0.8));
}

void VellicorApp::apply_gameplay_settings() {
  quick_retry = settings.settings.quick_retry;
  focus_marker = settings.settings.focus_marker;
  if (!session) return;
  session->quick_retry = quick_retry;
  session->focus_marker = focus_marker;
}

void set_bank_volume(SoundBank& bank, double volume) {
  for (std::optional<Sound>* slot :
       {&bank.parry, &bank.parry_success, &bank.shoot, &bank.hit, &bank.damage, &bank.clear}) {
    // A slot is empty when the audio output could not open; it is skipped.
    if (slot->has_value()) (*slot)->set_volume(volume);
  }
}

void VellicorApp::keep_replay(Replay run) {
  if (replays_dir.empty()) return;
  // Named by the moment the run ended, not when the writer gets to it.
  const std::time_t when = std::time(nullptr);
  writer.post([dir = replays_dir, run = std::move(run), when, news = replay_news_] {
    // The data folder may not exist yet (an installed game's first run): made as the profile's
    // save makes it, mode 0700. A folder that cannot be made costs the replay, nothing else.
    std::optional<std::filesystem::path> written;
    if (make_directories(dir)) written = store_replay(dir, run, when);
    std::lock_guard<std::mutex> lock(news->mutex);
    news->last = std::move(written);
  });
}

void VellicorApp::wait_for_writes() {
  writer.flush();
  profile.catch_up();
  practice.catch_up();
  levels.catch_up();
}

std::optional<std::filesystem::path> VellicorApp::last_replay() const {
  std::lock_guard<std::mutex> lock(replay_news_->mutex);
  return replay_news_->last;
}

bool VellicorApp::action_pressed(const InputEvent& event, Action action) const {
  if (event.type != InputEvent::Type::key_down) return false;
  // Resolved afresh at every call, so a binding changed in the profile takes effect at once.
  const std::vector<KeyCode> codes = profile.action_keycodes(action_name(action));
  return std::find(codes.begin(), codes.end(), event.key) != codes.end();
}

}  // namespace vellicor
