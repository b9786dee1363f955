// Renders the menu screens headless, with the game's own drawing into an in-memory canvas, and
// writes each as a binary PPM into the folder given: scripts/menu-screenshots.sh turns them into
// the PNGs in docs/. Not a test: a tool that drives the application through scripted events.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/headless.h"
#include "support/ppm.h"

namespace {

using vellicor::InputEvent;

InputEvent key(vellicor::KeyCode k) {
  return InputEvent::key_down(k);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  if (argc != 2) {
    std::fprintf(stderr, "usage: menu_screenshots OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  testing::HeadlessApp h;
  bool ok = true;
  const auto shot = [&](const char* name) {
    for (int i = 0; i < 40; ++i) h.frame();  // the snow a little way in
    ok = vellicor::testing::write_ppm(h.screen, out / (std::string(name) + ".ppm")) && ok;
  };
  h.frame({key(keys::SPACE)});
  shot("story-select");
  h.frame({key(keys::letter('h'))});
  shot("help");
  h.frame({key(keys::ESCAPE)});
  h.frame({key(keys::letter('o'))});
  shot("options");
  h.frame({key(keys::DOWN)});
  h.frame({key(keys::DOWN)});
  shot("options-gamepad");
  for (int i = 0; i < 3; ++i) h.frame({key(keys::DOWN)});  // QUICK RETRY
  shot("options-gameplay");
  for (int i = 0; i < 4; ++i) h.frame({key(keys::UP)});  // back to KEYS
  h.frame({key(keys::RETURN)});
  for (int i = 0; i < 4; ++i) h.frame({key(keys::DOWN)});
  h.frame({key(keys::RETURN)});
  h.frame({key(keys::letter('k'))});  // shoot takes parry's K: swapped
  shot("keys");
  h.frame({key(keys::ESCAPE)});
  h.frame({key(keys::ESCAPE)});
  h.frame({key(keys::RETURN)});
  // A while into the first wave, shooting, then paused.
  h.keyboard.keys = KeySnapshot{keys::letter('k'), keys::letter('a')};
  for (int i = 0; i < 200; ++i) h.frame();
  h.keyboard.keys = KeySnapshot{};
  h.frame({key(keys::P)});
  h.frame({key(keys::DOWN)});
  shot("pause-menu");
  // Practice: NORMAL's story has reached wave 7, with a practice best or two.
  h.frame({key(keys::ESCAPE)});
  LevelPractice& normal = h.app->practice.level(Level::normal);
  normal.reached = 7;
  normal.bests[0] = 4210;
  normal.bests[5] = 11875;
  h.frame({key(keys::letter('p'))});
  h.frame({key(keys::UP)});  // wave 6, from the furthest
  shot("practice");
  // Its run under its banner, then, without the quick retry, the results panel over a game over.
  h.app->settings.settings.quick_retry = false;
  h.app->apply_gameplay_settings();
  h.frame({key(keys::RETURN)});
  for (int i = 0; i < 4; ++i) h.frame();
  ok = vellicor::testing::write_ppm(h.screen, out / "practice-run.ppm") && ok;
  for (int i = 0; i < 150; ++i) h.frame();
  h.app->session->score = 12940;
  h.app->session->player.hp = 0;
  for (int i = 0; i < 30; ++i) h.frame();
  shot("practice-results");
  if (!ok) std::fprintf(stderr, "menu_screenshots: cannot write into %s\n", out.c_str());
  return ok ? 0 : 1;
}
