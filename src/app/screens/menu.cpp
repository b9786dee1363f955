/*
 * Keeps a cursor over a list of entries, moves it on input, and paints the rows. event() maps
 * input to a command, and next_enabled() finds where a move lands; the owner acts on a chosen
 * result by reading selected(). selected_ is either an enabled entry's index or -1, and the
 * constructor, select(), event() and set_enabled() each keep it so.
 */
#include "app/screens/menu.h"

#include <algorithm>
#include <utility>

#include "app/screens/screen.h"
#include "app/screens/style.h"
#include "platform/keyboard.h"

namespace vellicor {

namespace {

enum class Command { none, up, down, choose };

Command command_of(const InputEvent& e, const std::vector<KeyCode>& extra_confirm) {
  if (is_key(e, keys::UP) || is_key(e, keys::letter('w')) || is_button(e, PadButton::dpad_up)) {
    return Command::up;
  }
  if (is_key(e, keys::DOWN) || is_key(e, keys::letter('s')) || is_button(e, PadButton::dpad_down)) {
    return Command::down;
  }
  // The main Return key only: the keypad's Enter is another key code, as on story select.
  if (is_key(e, keys::RETURN) || is_key(e, keys::SPACE) || is_button(e, PadButton::south)) {
    return Command::choose;
  }
  if (e.type == InputEvent::Type::key_down &&
      std::find(extra_confirm.begin(), extra_confirm.end(), e.key) != extra_confirm.end()) {
    return Command::choose;
  }
  return Command::none;
}

}  // namespace

Menu::Menu(std::vector<MenuEntry> entries) : entries_(std::move(entries)) {
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    if (entries_[i].enabled) {
      selected_ = i;
      break;
    }
  }
}

bool Menu::enabled(int index) const {
  return index >= 0 && index < static_cast<int>(entries_.size()) && entries_[index].enabled;
}

int Menu::next_enabled(int from, int step) const {
  const int n = static_cast<int>(entries_.size());
  for (int i = 1; i < n; ++i) {
    // The remainder of a negative number is negative or zero in C++, so n is added and the
    // remainder taken again: from 0 with step -1 and n 4, -1 becomes 3. i stops short of n, so
    // from itself is not tried, and an empty or one-entry list returns it at once.
    const int at = ((from + step * i) % n + n) % n;
    if (entries_[at].enabled) return at;
  }
  return from;
}

Menu::Result Menu::event(const InputEvent& event) {
  const Command command = command_of(event, extra_confirm_);
  if (command == Command::none || selected_ < 0) return Result::none;
  if (command == Command::choose) return Result::chosen;
  const int next = next_enabled(selected_, command == Command::down ? 1 : -1);
  if (next == selected_) return Result::none;
  selected_ = next;
  return Result::moved;
}

bool Menu::select(int index) {
  if (!enabled(index)) return false;
  selected_ = index;
  return true;
}

void Menu::set_label(int index, std::string label) {
  if (index >= 0 && index < static_cast<int>(entries_.size())) {
    entries_[index].label = std::move(label);
  }
}

void Menu::set_enabled(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  entries_[index].enabled = on;
  // With no cursor, the entry just enabled takes it; otherwise the menu would go on ignoring
  // input.
  if (on && selected_ < 0) selected_ = index;
  if (!on && selected_ == index) {
    const int next = next_enabled(index, 1);
    // The flag is already off, so getting index back means that no other entry is enabled.
    selected_ = next == index ? -1 : next;
  }
}

IRect Menu::row_rect(const MenuLayout& layout, int index) const {
  IRect r = layout.first_row;
  r.y += index * layout.row_step;
  return r;
}

IRect Menu::bounds(const MenuLayout& layout) const {
  if (entries_.empty()) return {layout.first_row.x, layout.first_row.y, 0, 0};
  const IRect first = layout.first_row;
  const IRect last = row_rect(layout, static_cast<int>(entries_.size()) - 1);
  // Measured to the last row's bottom, not as count times step: ten rows 40 high at a step of 42
  // give 9 * 42 + 40 = 418.
  return {first.x, first.y, first.w, last.bottom() - first.y};
}

void Menu::draw(Canvas& canvas, const Font& font, const MenuLayout& layout) const {
  // Clipped to the rows as well as to the caller's clip (a kept background redraws its overlay
  // clipped to a few tiles), so a long label cannot spill past bounds(); the caller's clip is put
  // back after.
  const IRect outer = canvas.clip();
  const IRect area = bounds(layout);
  const int x0 = std::max(outer.x, area.x);
  const int y0 = std::max(outer.y, area.y);
  const int x1 = std::min(outer.right(), area.right());
  const int y1 = std::min(outer.bottom(), area.bottom());
  canvas.set_clip({x0, y0, x1 - x0, y1 - y0});
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    const IRect row = row_rect(layout, i);
    const std::string& label = entries_[i].label;
    if (i == selected_) {
      style::draw_highlighted_row(canvas, font, row, label);
    } else {
      style::draw_plain_row(canvas, font, row, label,
                            entries_[i].enabled ? style::ENTRY_TEXT : style::DISABLED_TEXT);
    }
  }
  canvas.set_clip(outer);
}

std::string Menu::drawn_state() const {
  // Entries on, off, on with the cursor on the last give "2:101". Labels are not part of it, so a
  // screen whose labels change must add them to its own state.
  std::string key = std::to_string(selected_) + ":";
  for (const MenuEntry& e : entries_) key += e.enabled ? '1' : '0';
  return key;
}

}  // namespace vellicor
