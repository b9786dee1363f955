// Options: the volume (0 to 100 % in 5 % steps, each step previewed with a short sound, kept as
// the profile's "volume"), the key bindings (their own screen, keys.h), the gamepad's layout,
// the window's scale and full screen (kept in the settings file, used from the next start), and
// the gameplay choices: the quick retry and the focus marker (kept in the settings file, in
// force at once, also in a paused run). Reached from story select and from the pause menu; Escape
// goes back to where it came from.
#pragma once

#include <optional>

#include "app/screens/menu.h"
#include "app/screens/screen.h"
#include "app/settings.h"
#include "platform/audio.h"

namespace vellicor {

class VellicorApp;
enum class Scene;

// The volume as the options screen shows and steps it: the profile's fraction in whole percent,
// rounded to the nearest 5 and kept within 0 .. 100 (80 for the default 0.8).
int volume_percent(double volume);

class OptionsScreen final : public Screen {
 public:
  enum Entry {
    volume,
    keys,
    gamepad,
    window_scale,
    fullscreen,
    quick_retry,
    focus_marker,
    back,
    ENTRY_COUNT
  };

  explicit OptionsScreen(VellicorApp& app);
  // Shows the screen with the cursor on the volume; Escape or BACK returns to `from`.
  void open(Scene from);
  bool event(const InputEvent& event) override;
  void draw() override;

  const Menu& menu() const { return menu_; }

 private:
  // Left or right on the entry under the cursor: -1 or +1.
  void change(int step);
  void set_volume(int percent);
  // Turns one of the gameplay choices over, saves it and puts it in force at once.
  void toggle(bool Settings::*choice);
  void leave();
  void refresh_labels();

  VellicorApp& app_;
  Menu menu_;
  Scene from_;
  std::optional<Sound> preview_;  // made on the first step, when the audio output opens
};

}  // namespace vellicor
