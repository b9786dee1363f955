// The list menu every menu screen is built on: a column of entries with one highlighted, moved by
// the keyboard and the pads, chosen with a confirm key, drawn in the front end's style.
//
// Keys, fixed rather than taken from the bindings so that a menu stays usable whatever the
// player bound: Up or W and the pad's d-pad up move up; Down or S and d-pad down move down;
// Return, Space and the pad's south button choose, and any extra confirm keys a screen adds (the
// pause menu adds the shoot keys, as the finished run takes them). The cursor wraps from the last
// entry to the first and back, as a short list does in most shooters. Disabled entries are drawn
// dimmed, the cursor steps over them, and they cannot be chosen. Auto-repeats never reach the menu
// (the event pump drops them): a held key moves one step.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/types.h"
#include "draw/canvas.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/keyboard.h"

namespace vellicor {

struct MenuEntry {
  std::string label;  // as shown, in the game's capitals
  bool enabled = true;
};

// Where a menu's rows go: the first row's rectangle, and the distance from one row's top to the
// next one's.
struct MenuLayout {
  IRect first_row;
  int row_step = 0;
};

class Menu {
 public:
  // What one event did to the menu.
  enum class Result {
    none,    // not a menu key, or a move that found nowhere to go
    moved,   // the cursor is on another entry
    chosen,  // the entry under the cursor was chosen: selected() says which
  };

  // The cursor starts on the first enabled entry.
  explicit Menu(std::vector<MenuEntry> entries);

  Result event(const InputEvent& event);
  // Keys that choose as Return does. A key that also moves (W bound to shoot) still moves.
  void set_extra_confirm_keys(std::vector<KeyCode> keys) { extra_confirm_ = std::move(keys); }

  // The entry under the cursor; -1 when no entry is enabled.
  int selected() const { return selected_; }
  const std::vector<MenuEntry>& entries() const { return entries_; }
  // Puts the cursor on `index` if that entry is enabled; false (the cursor stays) otherwise.
  bool select(int index);
  // Changes an entry's label (a value shown in it, "VOLUME  80 %").
  void set_label(int index, std::string label);
  // Enables or disables an entry; a cursor left on a disabled entry moves on to the next enabled
  // one (wrapping), or to -1 when none is left.
  void set_enabled(int index, bool enabled);

  IRect row_rect(const MenuLayout& layout, int index) const;
  // The rectangle every row lies in.
  IRect bounds(const MenuLayout& layout) const;
  // Every row: the highlighted one as story select's story row, the others as their labels alone.
  // Draws nothing outside bounds().
  void draw(Canvas& canvas, const Font& font, const MenuLayout& layout) const;
  // What decides the drawn rows' pixels (the cursor and which entries are enabled), for a screen
  // that keeps the menu composed with its background: the same key, the same pixels.
  std::string drawn_state() const;

 private:
  // The next enabled entry from `from` in direction `step` (+1 or -1), wrapping; `from` itself
  // when no other entry is enabled.
  int next_enabled(int from, int step) const;
  bool enabled(int index) const;

  std::vector<MenuEntry> entries_;
  std::vector<KeyCode> extra_confirm_;
  int selected_ = -1;
};

}  // namespace vellicor
