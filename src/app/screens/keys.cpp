/*
 * Turns key presses into edits of the profile's bindings and draws the result. capture_slot_
 * splits event() in two: while it is 0 or more the next key press goes to bind_key, otherwise
 * presses start a capture, remove a key, or go to the menu. Edits of a single action follow one
 * path: resolve the controls from the profile, change that copy, and if the result says it
 * changed, write it back and call bindings_changed(). draw() resolves the controls afresh, so it
 * needs no word of an edit.
 */
#include "app/screens/keys.h"

#include <vector>

#include "app/rebinding.h"
#include "app/screens/page.h"
#include "app/screens/style.h"
#include "app/vellicor_app.h"

namespace vellicor {

namespace {

constexpr MenuLayout KEYS_LAYOUT{
    {PAGE_LEFT_PANEL.x + 16, PAGE_LEFT_PANEL.y + 12, PAGE_LEFT_PANEL.w - 32, 40}, 42};
constexpr int KEYS_COLUMN = 190;  // the keys' text, from the row's left edge
constexpr int INFO_X = PAGE_RIGHT_PANEL.x + 40;
constexpr int INFO_Y = PAGE_RIGHT_PANEL.y + 40;
constexpr Rgb INFO_TITLE{130, 220, 255};
constexpr Rgb INFO_TEXT{225, 236, 255};
constexpr Rgb MESSAGE{250, 232, 160};
constexpr const char* FOOTER = "ENTER: BIND   RIGHT: SECOND KEY   BACKSPACE: REMOVE   ESC: BACK";

std::vector<MenuEntry> rows() {
  std::vector<MenuEntry> out;
  for (Action a : ALL_ACTIONS) {
    std::string name = action_name(a);
    // Shifts a lower-case ASCII letter to its capital, 'd' to 'D'; the sum is right for 'a' to 'z'
    // alone, so action names must hold nothing else.
    for (char& c : name) c = static_cast<char>(c - 'a' + 'A');
    out.push_back({name});
  }
  out.push_back({"RESET TO DEFAULTS"});
  out.push_back({"BACK"});
  return out;
}

bool remove_event(const InputEvent& e) {
  return is_key(e, keys::BACKSPACE) || is_key(e, keys::DELETE) || is_key(e, keys::LEFT) ||
         is_key(e, keys::letter('a')) || is_button(e, PadButton::west) ||
         is_button(e, PadButton::dpad_left);
}

}  // namespace

KeysScreen::KeysScreen(VellicorApp& app) : app_(app), menu_(rows()) {}

void KeysScreen::open() {
  menu_.select(0);
  capture_slot_ = -1;
  message_.clear();
  app_.scene = Scene::keys;
}

// Call it after the profile's data is edited: the session's controls are resolved from that data,
// so calling it earlier would hand over the old keys. Without a session just the save happens.
void KeysScreen::bindings_changed() {
  app_.profile.save();
  if (app_.session) app_.session->set_controls(resolved_controls(app_.profile));
}

bool KeysScreen::event(const InputEvent& event) {
  const int row = menu_.selected();
  if (capture_slot_ >= 0) {
    // Any key but Escape is the one to bind; Escape or the pad's Back cancels.
    if (is_key(event, keys::ESCAPE) || is_button(event, PadButton::back) ||
        is_button(event, PadButton::east)) {
      capture_slot_ = -1;
      message_ = "NOTHING CHANGED";
      return false;
    }
    // A pad button other than the cancelling ones is ignored, and the capture goes on waiting.
    if (event.type != InputEvent::Type::key_down) return false;
    Controls controls = resolved_controls(app_.profile);
    // row is a valid action index here: a capture starts only on an action row, and the menu gets
    // no events until it ends.
    const BindResult result = bind_key(controls, ALL_ACTIONS[row], capture_slot_, event.key);
    capture_slot_ = -1;
    message_ = result.message;
    if (result.changed) {
      write_bindings(app_.profile.data, controls, result.actions);
      bindings_changed();
    }
    // Ends the frame's update: the key that was bound must not also act this frame.
    return true;
  }
  if (is_key(event, keys::ESCAPE) || is_button(event, PadButton::back) ||
      is_button(event, PadButton::east)) {
    app_.scene = Scene::options;
    return true;
  }
  const bool on_action = row >= 0 && row < ACTION_COUNT;
  if (on_action && (is_key(event, keys::RIGHT) || is_key(event, keys::letter('d')) ||
                    is_button(event, PadButton::dpad_right))) {
    capture_slot_ = 1;
    message_.clear();
    return false;
  }
  if (on_action && remove_event(event)) {
    Controls controls = resolved_controls(app_.profile);
    const BindResult result = remove_last_key(controls, ALL_ACTIONS[row]);
    message_ = result.message;
    if (result.changed) {
      write_bindings(app_.profile.data, controls, result.actions);
      bindings_changed();
    }
    return false;
  }
  const Menu::Result result = menu_.event(event);
  if (result == Menu::Result::moved) message_.clear();
  if (result != Menu::Result::chosen) return false;
  // row was read before the menu saw the event and still holds: a chosen result leaves the cursor
  // where it was.
  if (on_action) {
    capture_slot_ = 0;
    message_.clear();
  } else if (row == RESET_ROW) {
    reset_bindings(app_.profile.data);
    bindings_changed();
    message_ = "THE DEFAULT KEYS ARE BACK";
  } else if (row == BACK_ROW) {
    app_.scene = Scene::options;
    return true;
  }
  return false;
}

void KeysScreen::draw() {
  const Controls controls = resolved_controls(app_.profile);
  std::vector<std::string> key_texts;
  // Joins what the panels show: cursor, capture slot, message and, below, the keys of each action.
  // A part left out could change without the kept picture being redrawn.
  std::string state = menu_.drawn_state() + "|" + std::to_string(capture_slot_) + "|" + message_;
  for (Action a : ALL_ACTIONS) {
    key_texts.push_back(keys_text(controls, a));
    state += "|" + key_texts.back();
  }
  const int row = menu_.selected();
  draw_page(app_, "KEYS", FOOTER, state, [&](Canvas& c) {
    menu_.draw(c, app_.font_sm, KEYS_LAYOUT);
    for (int i = 0; i < ACTION_COUNT; ++i) {
      const IRect r = menu_.row_rect(KEYS_LAYOUT, i);
      const bool waiting = i == row && capture_slot_ >= 0;
      // If the row's text is "Z", a first-key capture shows "..." because Z is to be replaced, and
      // a second-key capture shows "Z / ...".
      const std::string text = waiting && capture_slot_ == 1 ? key_texts[i] + " / ..."
                               : waiting                     ? "..."
                                                             : key_texts[i];
      // Clipped to the row, so a long list of keys cannot run out of the panel.
      const IRect outer = c.clip();
      const IRect clip = intersection(r, outer);
      // Nothing of this row lies in the area being redrawn; skipping before set_clip leaves the
      // caller's clip in place.
      if (clip.w <= 0 || clip.h <= 0) continue;
      c.set_clip(clip);
      draw_text(c, app_.font_sm, text, i == row ? style::ROW_TEXT : style::ENTRY_TEXT,
                r.x + KEYS_COLUMN, r.y + style::ROW_TEXT_Y);
      c.set_clip(outer);
    }
    if (capture_slot_ >= 0) {
      draw_text(c, app_.font_md, "PRESS A KEY", INFO_TITLE, INFO_X, INFO_Y);
      draw_lines(c, app_.font_sm,
                 {capture_slot_ == 0 ? "IT BECOMES THE FIRST KEY" : "IT IS ADDED AS A SECOND KEY",
                  "ESC: CANCEL"},
                 INFO_TEXT, INFO_X, INFO_Y + 60, 34);
    } else {
      draw_text(c, app_.font_md, "REBINDING", INFO_TITLE, INFO_X, INFO_Y);
      draw_lines(
          c, app_.font_sm,
          {"A KEY OF ANOTHER ACTION IS SWAPPED", "WHEN IT BECOMES A FIRST KEY AND",
           "REFUSED AS A SECOND KEY", "ESC, RETURN, P, PAUSE AND F11", "STAY THE GAME'S OWN"},
          INFO_TEXT, INFO_X, INFO_Y + 60, 34);
    }
    if (!message_.empty()) {
      draw_text(c, app_.font_sm, message_, MESSAGE, INFO_X, PAGE_RIGHT_PANEL.bottom() - 60);
    }
  });
}

}  // namespace vellicor
