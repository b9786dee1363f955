// A replay watched inside the game: from the records screen (Escape goes back there) or, as the
// title's demo after a while without input (any key or button goes back to the title). The run
// plays in a ReplayViewer over a profile of its own in memory: watching never records a run,
// writes a file or changes a best.
#pragma once

#include <memory>

#include "app/replay_viewer.h"
#include "app/screens/screen.h"

namespace vellicor {

class VellicorApp;
enum class Scene;

// Frames the last picture of a demo stays before the title comes back (as --replay holds it).
constexpr int DEMO_END_HOLD = 90;

class WatchScreen final : public Screen {
 public:
  explicit WatchScreen(VellicorApp& app) : app_(app) {}
  // Starts watching `replay`; Escape (or the run's end, for a demo) leads to `back`.
  void start(Replay replay, Scene back, bool demo);
  bool demo() const { return demo_; }
  const ReplayViewer* viewer() const { return viewer_.get(); }
  ReplayViewer* viewer() { return viewer_.get(); }

  bool event(const InputEvent& event) override;
  void update() override;
  void draw() override;
  bool live() const override;
  // Paused or at the run's end, with nothing left to seek or scout: not drawn again.
  bool still() const override { return viewer_ && viewer_->still(); }

 private:
  void leave();

  VellicorApp& app_;
  std::unique_ptr<ReplayViewer> viewer_;
  Scene back_{};
  bool demo_ = false;
  int held_ = 0;  // frames shown since a demo's run ended
};

}  // namespace vellicor
