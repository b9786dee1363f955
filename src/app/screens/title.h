// The title: the game's name over the backdrop and a blinking "PRESS ANY KEY"; any key or pad
// button goes on to story select. Left alone for DEMO_IDLE_FRAMES it plays a demo: the player's
// best stored run, looked for on another thread from the moment the title shows, or the shipped
// one when that look has found none, or has not finished.
#pragma once

#include <memory>

#include "app/demo_replay.h"
#include "app/screens/screen.h"

namespace vellicor {

class VellicorApp;

// Whether the title's "PRESS ANY KEY" shows on the frame drawn with this tick: 28 on, 28 off,
// starting on (ticks 1 to 27 show it).
bool title_prompt_visible(int tick);

constexpr int DEMO_IDLE_FRAMES = 20 * 60;  // 20 s without a key or a button

class TitleScreen final : public Screen {
 public:
  explicit TitleScreen(VellicorApp& app) : app_(app) {}
  bool event(const InputEvent& event) override;
  void update() override;
  void draw() override;
  int idle_frames() const { return idle_; }
  // The look for the next demo's run (for tests): none before the title has been shown.
  const BestRunLookup* best_run_lookup() const { return best_run_.get(); }

 private:
  void start_demo();

  VellicorApp& app_;
  int idle_ = 0;  // frames on the title without input
  std::unique_ptr<BestRunLookup> best_run_;
};

}  // namespace vellicor
