// How to play, on one page: moving, focus, shoot, parry and its gauge, dash, graze, combo and
// chain, lasers, each with the key bound to it now. Reached from story select, and shown once
// by itself on the very first start (the settings file remembers it). Any key or button leaves.
#pragma once

#include <string>
#include <vector>

#include "app/screens/screen.h"
#include "input/controls.h"

namespace vellicor {

class VellicorApp;
enum class Scene;

// The page's two columns of lines, the keys taken from `controls`.
std::vector<std::string> help_left_lines(const Controls& controls);
std::vector<std::string> help_right_lines(const Controls& controls);

class HelpScreen final : public Screen {
 public:
  explicit HelpScreen(VellicorApp& app) : app_(app) {}
  // Shows the page; leaving it goes to `then`.
  void open(Scene then);
  bool event(const InputEvent& event) override;
  void draw() override;

 private:
  VellicorApp& app_;
  Scene then_{};
};

}  // namespace vellicor
