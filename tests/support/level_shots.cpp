// Renders, headless, the pictures docs/levels.md shows: the focused ship with its hit circle in
// a TEMPEST run, and the results panel over a won TEMPEST run with the quick retry off. Writes
// binary PPM files; scripts/level-screenshots.sh turns them into the PNGs in docs/.
//
//   build/level-shots OUT_DIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "core/random.h"
#include "draw/canvas.h"
#include "input/live_input.h"
#include "support/autoplay.h"
#include "support/ppm.h"
#include "support/scripted_keyboard.h"

using namespace vellicor;
using namespace vellicor::testing;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: level-shots OUT_DIR\n");
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path out = argv[1];
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("vellicor-shots-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  Canvas screen(WIDTH, HEIGHT);
  ScriptedKeyboard keyboard;
  LiveInput input(keyboard);
  Random rng(2026);
  bool ok = true;
  {
    VellicorApp app(screen, input, rng, scratch / "profile.json");
    app.quick_retry = false;
    app.update({InputEvent::key_down(keys::RETURN)});
    app.update({InputEvent::key_down(keys::RIGHT)});
    app.draw();
    ok = write_ppm(screen, out / "story-select-level.ppm") && ok;
    app.update({InputEvent::key_down(keys::RETURN)});
    Autoplay pilot;
    bool focus_shot = false;
    for (int frame = 0; frame < 60 * 60 * 20 && app.session; ++frame) {
      SessionGame& game = *app.session;
      keyboard.keys = pilot.decide(game);
      // Focus held through a stretch of the third wave, for the marker's picture.
      const bool focus_now = game.wave_index == 2 && game.enemy_projectiles.size() > 12;
      if (focus_now) keyboard.keys.press(first_key(game, Action::focus));
      app.update({});
      app.draw();
      if (focus_now && !focus_shot && game.player.focus && game.player.invuln == 0) {
        focus_shot = write_ppm(screen, out / "focus-marker.ppm");
      }
      if (game.finished && app.finished_frames >= RESULTS_WAIT) {
        ok = write_ppm(screen, out / "results-panel.ppm") && ok;
        break;
      }
    }
    ok = ok && focus_shot;
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  if (!ok) std::fprintf(stderr, "level-shots: a picture was not made\n");
  return ok ? 0 : 1;
}
