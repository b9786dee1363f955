#include "replays/scenarios.h"

#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "support/autoplay.h"
#include "support/scripted_keyboard.h"

namespace vellicor::testing {

namespace {

constexpr int FRAME_CAP = 60 * 60 * 60;

}  // namespace

const char* scenario_name(Scenario s) {
  switch (s) {
    case Scenario::victory:
      return "victory";
    case Scenario::gameover:
      return "gameover";
    case Scenario::restart:
      return "restart";
    case Scenario::tempest:
      return "tempest";
    case Scenario::abyss:
      return "abyss";
    case Scenario::practice_boss:
      return "practice-boss";
  }
  return "";
}

std::optional<Scenario> scenario_from_name(const std::string& name) {
  for (const Scenario s : {Scenario::victory, Scenario::gameover, Scenario::restart,
                           Scenario::tempest, Scenario::abyss, Scenario::practice_boss}) {
    if (name == scenario_name(s)) return s;
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> play_scenario(Scenario s, std::uint64_t seed,
                                                 const std::filesystem::path& dir) {
  if (s == Scenario::practice_boss) {
    // The story has reached the boss on NORMAL, as after a run that got there.
    PracticeRecord reached;
    reached[static_cast<std::size_t>(Level::normal)].reached = STORY_WAVES;
    std::filesystem::create_directories(dir);
    if (!write_file_atomically(practice_store_path(dir / "profile.json"), practice_text(reached),
                               Durability::Buffered))
      return {};
  }
  Canvas screen(WIDTH, HEIGHT);
  ScriptedKeyboard keyboard;
  LiveInput input(keyboard);
  Random rng(seed);
  VellicorApp app(screen, input, rng, dir / "profile.json");
  // Title, story select (Right to a harder level), Return: the session starts as a player's does.
  app.update({InputEvent::key_down(keys::RETURN)});
  for (int i = 0; i < (s == Scenario::tempest ? 1 : s == Scenario::abyss ? 2 : 0); ++i) {
    app.update({InputEvent::key_down(keys::RIGHT)});
  }
  if (s == Scenario::practice_boss) {
    app.update({InputEvent::key_down(keys::letter('p'))});  // the cursor starts on the boss
    if (app.scene != Scene::practice || app.practice_screen.wave() != STORY_WAVES - 1) return {};
  }
  app.update({InputEvent::key_down(keys::RETURN)});
  const std::size_t wanted = s == Scenario::restart ? 2 : 1;
  std::vector<std::filesystem::path> written;
  Autoplay pilot;
  bool second_run = false;  // restart: the run after the reset in place
  for (int frame = 0; frame < FRAME_CAP && app.session; ++frame) {
    const VellicorGame& game = *app.session;
    const bool autoplayed = s == Scenario::victory || s == Scenario::tempest ||
                            s == Scenario::abyss || s == Scenario::practice_boss;
    if (autoplayed || (second_run && game.state == GameState::playing)) {
      keyboard.keys = pilot.decide(game);
    } else if (game.state == GameState::gameover && s == Scenario::restart) {
      keyboard.keys = {first_key(game, Action::shoot)};  // held at the game over: reset in place
    } else {
      keyboard.keys = {};  // the ship sits still, never fires, and is worn down
    }
    const std::optional<std::filesystem::path> before = app.last_replay();
    app.update({});
    app.wait_for_writes();  // the replay is written on the writer's thread
    const std::optional<std::filesystem::path> last = app.last_replay();
    if (last && last != before) {
      written.push_back(*last);
      if (written.size() == wanted) return written;
      second_run = true;
    }
  }
  return {};
}

}  // namespace vellicor::testing
