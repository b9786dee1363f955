#include "app/vellicor_app.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <utility>

#include "app/command_line.h"
#include "app/runtime_paths.h"
#include "platform/audio.h"
#include "platform/frame_clock.h"
#include "replay/replay_store.h"

namespace vellicor {

// Worked out once, when the program starts, before the platform is initialised.
const std::filesystem::path PROFILE_PATH = data_location().profile;

ProfileFiles game_profile_files() {
  const DataLocation& location = data_location();
  return {location.profile, location.seed,
          location.dir_made_on_write && location.profile.parent_path() == location.dir};
}

VellicorApp::VellicorApp(Canvas& screen_, InputSource& input_, Random& rng_,
                         ProfileFiles profile_files)
    : screen(screen_),
      input(input_),
      rng(rng_),
      profile(std::move(profile_files)),
      font_sm(Font::load("yu gothic ui", 22, false)),
      font_md(Font::load("yu gothic ui", 32, true)),
      font_lg(Font::load("yu gothic ui", 56, true)),
      font_title(Font::load("yu gothic ui", 96, true)),
      replays_dir(replays_folder(profile.path())),
      recorder(version_text()) {}

void VellicorApp::run(Window& window, FrameClock& clock) {
  for (;;) {
    const std::vector<InputEvent> events = platform::fetch_events();
    const bool keep_running = update(events);
    // The frame that brings the quit request is still drawn, shown and paced once.
    draw();
    window.present(screen);
    clock.tick();
    if (!keep_running) return;
  }
}

bool VellicorApp::update(const std::vector<InputEvent>& events) {
  // A quit request anywhere in the frame wins over every key, whatever the order.
  for (const InputEvent& event : events) {
    if (event.type == InputEvent::Type::quit) return false;
  }
  // The first event that changes the scene ends the frame's update: the rest are dropped and the
  // session is not advanced in this frame.
  for (const InputEvent& event : events) {
    if (event.type != InputEvent::Type::key_down) continue;
    if (scene == Scene::title) {
      scene = Scene::story_select;
      return true;
    }
    if (scene == Scene::story_select) {
      if (event.key == keys::ESCAPE) {
        scene = Scene::title;
        return true;
      }
      // Only the main Return key and Space: the keypad's Enter is another key code.
      if (event.key == keys::RETURN || event.key == keys::SPACE) {
        begin_session();
        return true;
      }
      continue;
    }
    if (scene == Scene::session) {
      // Escape first, so that it keeps its meaning even when the shoot binding holds it too.
      if (event.key == keys::ESCAPE) {
        session.reset();  // dropped unsaved: the session writes the profile itself, when it must
        recorder.drop();  // and a dropped run leaves no replay
        scene = Scene::story_select;
        return true;
      }
      if (session && session->finished && action_pressed(event, Action::shoot)) {
        const bool game_over = session->result == GameState::gameover;
        // Drop the old session before building the next: its sounds go before new ones are made.
        session.reset();
        if (game_over) {
          begin_session();
        } else {
          scene = Scene::story_select;
        }
        return true;
      }
    }
  }
  if (scene == Scene::session && session) {
    recorder.before_update(*session, rng);
    session->update();
    // After the session's own end-of-run profile save: the replay comes second.
    if (const std::optional<Replay> run = recorder.after_update(*session)) keep_replay(*run);
  }
  return true;
}

void VellicorApp::draw() {
  if (scene == Scene::title) {
    draw_title();
  } else if (scene == Scene::story_select) {
    draw_story_select();
  } else if (scene == Scene::session && session) {
    session->draw();
  }
}

void VellicorApp::begin_session() {
  // Builds a fresh sound bank, so the six sounds are synthesised again on every road here.
  recorder.drop();  // a run of the session this replaces has ended or was left
  session = std::make_unique<SessionGame>(screen, input, rng, profile);
  apply_volume();
  scene = Scene::session;
}

void VellicorApp::apply_volume() {
  if (!session) return;
  // Anything but a number in the file gives the default; Sound::set_volume clamps to [0, 1].
  set_bank_volume(session->sounds, profile_real(profile.data, "volume", 0.8));
}

void set_bank_volume(SoundBank& bank, double volume) {
  for (std::optional<Sound>* slot :
       {&bank.parry, &bank.parry_success, &bank.shoot, &bank.hit, &bank.damage, &bank.clear}) {
    // A slot is empty when the audio output could not open; it is skipped.
    if (slot->has_value()) (*slot)->set_volume(volume);
  }
}

void VellicorApp::keep_replay(const Replay& run) {
  if (replays_dir.empty()) return;
  // The data folder may not exist yet (an installed game's first run): made as the profile's
  // save makes it, mode 0700. A folder that cannot be made costs the replay, nothing else.
  if (!make_directories(replays_dir)) {
    last_replay.reset();
    return;
  }
  last_replay = store_replay(replays_dir, run, std::time(nullptr));
}

bool VellicorApp::action_pressed(const InputEvent& event, Action action) const {
  if (event.type != InputEvent::Type::key_down) return false;
  // Resolved afresh at every call, so a binding changed in the profile takes effect at once.
  const std::vector<KeyCode> codes = profile.action_keycodes(action_name(action));
  return std::find(codes.begin(), codes.end(), event.key) != codes.end();
}

}  // namespace vellicor
