// The run being played: the story session's own picture, and over a paused run the veil with
// "PAUSED" and the keys that resume and leave. Its keys (pause, leave, retry) are the
// application's, since they start, keep and drop sessions and their recordings.
#pragma once

#include "app/screens/screen.h"

namespace vellicor {

class VellicorApp;

class PlayScreen final : public Screen {
 public:
  explicit PlayScreen(VellicorApp& app) : app_(app) {}
  bool event(const InputEvent& event) override;
  // One session update, recorded, unless the run is paused.
  void update() override;
  void draw() override;
  // Moving with every frame while the run is neither paused nor finished.
  bool live() const override;

 private:
  // The paused run's veil and caption over the playfield.
  void draw_paused();

  VellicorApp& app_;
};

}  // namespace vellicor
