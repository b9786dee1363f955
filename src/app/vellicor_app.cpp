#include "app/vellicor_app.h"

#include "app/runtime_paths.h"
#include "platform/frame_clock.h"

namespace vellicor {
// TODO(spine): the scene machine.

// Worked out once, when the program starts, before the platform is initialised.
const std::filesystem::path PROFILE_PATH = app_data_path("profile.json");

VellicorApp::VellicorApp(Canvas& screen_, KeyboardSource& keyboard_, Random& rng_,
                         std::filesystem::path profile_path)
    : screen(screen_), keyboard(keyboard_), rng(rng_), profile(std::move(profile_path)),
      font_sm(Font::load("yu gothic ui", 22, false)),
      font_md(Font::load("yu gothic ui", 32, true)),
      font_lg(Font::load("yu gothic ui", 56, true)),
      font_title(Font::load("yu gothic ui", 96, true)) {}

void VellicorApp::run(Window&, FrameClock&) {}
bool VellicorApp::update(const std::vector<InputEvent>&) { return true; }
void VellicorApp::draw() {}
void VellicorApp::begin_session() {}
void VellicorApp::apply_volume() {}
bool VellicorApp::action_pressed(const InputEvent&, const std::string&) const { return false; }

}  // namespace vellicor
