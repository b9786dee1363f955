// The title: the game's name over the backdrop and a blinking "PRESS ANY KEY"; any key or pad
// button goes on to story select.
#pragma once

#include "app/screens/screen.h"

namespace vellicor {

class VellicorApp;

// Whether the title's "PRESS ANY KEY" shows on the frame drawn with this tick: 28 on, 28 off,
// starting on (ticks 1 to 27 show it).
bool title_prompt_visible(int tick);

class TitleScreen final : public Screen {
 public:
  explicit TitleScreen(VellicorApp& app) : app_(app) {}
  bool event(const InputEvent& event) override;
  void draw() override;

 private:
  VellicorApp& app_;
};

}  // namespace vellicor
