// The title: the game's name over the backdrop and a blinking "PRESS ANY KEY"; any key or pad
// button goes on to story select. Left alone for DEMO_IDLE_FRAMES it plays a demo: the player's
// best stored run, looked for on another thread half-way through the wait, or the shipped one.
#pragma once

#include <future>
#include <optional>

#include "app/screens/screen.h"
#include "replay/replay_file.h"

namespace vellicor {

class VellicorApp;

// Whether the title's "PRESS ANY KEY" shows on the frame drawn with this tick: 28 on, 28 off,
// starting on (ticks 1 to 27 show it).
bool title_prompt_visible(int tick);

constexpr int DEMO_IDLE_FRAMES = 20 * 60;  // 20 s without a key or a button
constexpr int DEMO_LOOKUP_FRAMES = DEMO_IDLE_FRAMES / 2;

class TitleScreen final : public Screen {
 public:
  explicit TitleScreen(VellicorApp& app) : app_(app) {}
  bool event(const InputEvent& event) override;
  void update() override;
  void draw() override;
  int idle_frames() const { return idle_; }

 private:
  void start_demo();

  VellicorApp& app_;
  int idle_ = 0;                                 // frames on the title without input
  std::future<std::optional<Replay>> best_run_;  // the look for the player's best replay
};

}  // namespace vellicor
