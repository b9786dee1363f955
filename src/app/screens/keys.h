// The key bindings: the eight actions with their keys, one chosen at a time. Return binds the
// next key pressed as the action's first key, Right adds (or replaces) a second one, Backspace,
// Delete or Left removes the last; RESET TO DEFAULTS puts the designed keys back. Every change
// is written to profile.json at once, in its designed "controls" form; a run paused under the
// options plays on with the new keys. Conflicts and refused keys are said on the right panel.
#pragma once

#include <string>

#include "app/screens/menu.h"
#include "app/screens/screen.h"
#include "input/action.h"

namespace vellicor {

class VellicorApp;

class KeysScreen final : public Screen {
 public:
  // The rows: the eight actions in the profile's order, then these two.
  static constexpr int RESET_ROW = ACTION_COUNT;
  static constexpr int BACK_ROW = ACTION_COUNT + 1;

  explicit KeysScreen(VellicorApp& app);
  void open();
  bool event(const InputEvent& event) override;
  void draw() override;

  const Menu& menu() const { return menu_; }
  // Waiting for the key to bind: -1 when not, else the slot (0 first key, 1 second key).
  int capturing() const { return capture_slot_; }
  const std::string& message() const { return message_; }

 private:
  // The profile's new bindings written, saved, and handed to a paused run.
  void bindings_changed();

  VellicorApp& app_;
  Menu menu_;
  int capture_slot_ = -1;
  std::string message_;
};

}  // namespace vellicor
