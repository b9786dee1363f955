// Renders the screens the replays brought, headless, into PPM files for docs/ (converted to PNG
// by scripts/render-screens.sh): story select with its records key, the records screen over
// stored runs of every level, a replay watched (paused in wave 5, marks on the bar) and the
// title's demo (the best of them, an ABYSS win).
// Usage: render_screens STORED_REPLAYS_DIR OUTPUT_DIR
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/screens/title.h"
#include "app/vellicor_app.h"
#include "support/headless.h"
#include "support/ppm.h"

namespace fs = std::filesystem;
using namespace vellicor;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_screens STORED_REPLAYS_DIR OUTPUT_DIR\n");
    return 2;
  }
  const fs::path stored = argv[1];
  const fs::path out = argv[2];
  testing::HeadlessApp h(R"({"high_score": 33486, "story_best": 33486})");
  VellicorApp& app = *h.app;
  fs::create_directories(app.replays_dir);
  fs::copy_file(stored / "story-victory.vrep", app.replays_dir / "20261216-211502-00033458.vrep");
  fs::copy_file(stored / "gameover.vrep", app.replays_dir / "20261217-093010-00000840.vrep");
  fs::copy_file(stored / "restart-in-place.vrep",
                app.replays_dir / "20261218-174502-00033486.vrep");
  // The harder levels' wins, older: a row each in the table, and the demo's pick.
  fs::copy_file(stored / "tempest-victory.vrep", app.replays_dir / "20261214-190410-00625294.vrep");
  fs::copy_file(stored / "abyss-victory.vrep", app.replays_dir / "20261215-201733-04832323.vrep");
  app.levels.bests(Level::tempest) = {625294, 625294};
  app.levels.bests(Level::abyss) = {4832323, 4832323};
  bool ok = true;
  h.frame({InputEvent::key_down(keys::SPACE)});
  h.frame();
  ok &= testing::write_ppm(h.screen, out / "story-select.ppm");
  h.frame({InputEvent::key_down(keys::letter('r'))});
  for (int i = 0; i < 200; ++i) {
    h.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  h.frame({InputEvent::key_down(keys::DOWN)});
  h.frame();
  ok &= testing::write_ppm(h.screen, out / "records.ppm");
  h.frame({InputEvent::key_down(keys::DOWN)});
  h.frame({InputEvent::key_down(keys::RETURN)});
  h.frame({InputEvent::key_down('5')});
  for (int i = 0; i < 40; ++i) h.frame();
  h.frame({InputEvent::key_down(keys::P)});
  h.frame();
  ok &= testing::write_ppm(h.screen, out / "watch.ppm");
  h.frame({InputEvent::key_down(keys::ESCAPE)});
  h.frame({InputEvent::key_down(keys::ESCAPE)});
  h.frame({InputEvent::key_down(keys::ESCAPE)});
  h.frame();  // the title's look for the demo's run starts: the frames wait for it here
  for (int i = 0; i < 2000 && !app.title_screen.best_run_lookup()->finished(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (int i = 1; i < DEMO_IDLE_FRAMES + 400; ++i) h.frame();
  ok &= testing::write_ppm(h.screen, out / "demo.ppm");
  return ok && app.scene == Scene::watch ? 0 : 1;
}
