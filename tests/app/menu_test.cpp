// The list menu every menu screen builds on: which keys and buttons move and choose, the wrap at
// both ends, disabled entries, and the drawing (the highlighted row in the front end's style,
// nothing outside the menu's rows).
#include "app/screens/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/style.h"
#include "core/playfield.h"
#include "support/text_probe.h"

namespace vellicor {
namespace {

using Result = Menu::Result;

InputEvent down(KeyCode k) {
  return InputEvent::key_down(k);
}
InputEvent pad(PadButton b) {
  return InputEvent::pad_button(b);
}

const InputEvent DOWN = down(keys::DOWN);
const InputEvent UP = down(keys::UP);

// Labels "A", "B", ... with the entries marked '-' in `pattern` disabled: "+-++" is A, (B), C, D.
std::vector<MenuEntry> entries(const std::string& pattern) {
  std::vector<MenuEntry> out;
  for (char c : pattern) {
    out.push_back({std::string(1, static_cast<char>('A' + out.size())), c == '+'});
  }
  return out;
}

struct Step {
  InputEvent event;
  Result result;
  int selected;  // after the event
};

struct MoveCase {
  const char* name;
  const char* pattern;
  int start;  // where the cursor is first (after the constructor)
  std::vector<Step> steps;
};

TEST(Menu, MovesWrapsAndStepsOverDisabledEntries) {
  const MoveCase cases[] = {
      {"every down key and button",
       "+++",
       0,
       {{DOWN, Result::moved, 1},
        {down(keys::letter('s')), Result::moved, 2},
        {pad(PadButton::dpad_down), Result::moved, 0}}},  // past the last: the first
      {"every up key and button",
       "+++",
       0,
       {{UP, Result::moved, 2},  // before the first: the last
        {down(keys::letter('w')), Result::moved, 1},
        {pad(PadButton::dpad_up), Result::moved, 0}}},
      {"disabled entries are stepped over, across the wrap too",
       "-+-+-",
       1,
       {{DOWN, Result::moved, 3},
        {DOWN, Result::moved, 1},
        {UP, Result::moved, 3},
        {UP, Result::moved, 1}}},
      {"one enabled entry: nowhere to move",
       "-+-",
       1,
       {{DOWN, Result::none, 1}, {UP, Result::none, 1}}},
      {"nothing enabled: no cursor, nothing moves or is chosen",
       "--",
       -1,
       {{DOWN, Result::none, -1}, {down(keys::RETURN), Result::none, -1}}},
      {"no entries at all", "", -1, {{DOWN, Result::none, -1}, {UP, Result::none, -1}}},
      {"not menu keys",
       "+++",
       0,
       {{down(keys::LEFT), Result::none, 0},
        {down(keys::RIGHT), Result::none, 0},
        {down(keys::letter('a')), Result::none, 0},
        {down(keys::letter('j')), Result::none, 0},
        {down(keys::ESCAPE), Result::none, 0},
        {down(keys::KP_ENTER), Result::none, 0},  // the keypad's Enter is another key
        {pad(PadButton::east), Result::none, 0},
        {pad(PadButton::start), Result::none, 0},
        {pad(PadButton::dpad_left), Result::none, 0},
        {InputEvent::focus_lost(), Result::none, 0},
        {InputEvent::quit(), Result::none, 0}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Menu menu(entries(c.pattern));
    ASSERT_EQ(menu.selected(), c.start);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      EXPECT_EQ(menu.event(s.event), s.result) << "step " << i;
      EXPECT_EQ(menu.selected(), s.selected) << "step " << i;
    }
  }
}

TEST(Menu, ReturnSpaceAndSouthChooseTheEntryUnderTheCursor) {
  for (const InputEvent& choose : {down(keys::RETURN), down(keys::SPACE), pad(PadButton::south)}) {
    Menu menu(entries("-++"));
    ASSERT_EQ(menu.selected(), 1);  // the first enabled entry
    EXPECT_EQ(menu.event(choose), Result::chosen);
    EXPECT_EQ(menu.selected(), 1);
    menu.event(DOWN);
    EXPECT_EQ(menu.event(choose), Result::chosen);
    EXPECT_EQ(menu.selected(), 2);
  }
}

TEST(Menu, ExtraConfirmKeysChooseButNeverTakeAMoveKeysPlace) {
  Menu menu(entries("+++"));
  // Not a confirm key until the screen says so.
  EXPECT_EQ(menu.event(down(keys::letter('j'))), Result::none);
  menu.set_extra_confirm_keys({keys::letter('j'), keys::letter('s')});
  EXPECT_EQ(menu.event(down(keys::letter('j'))), Result::chosen);
  EXPECT_EQ(menu.selected(), 0);
  // S moves down although it was given as a confirm key too.
  EXPECT_EQ(menu.event(down(keys::letter('s'))), Result::moved);
  EXPECT_EQ(menu.selected(), 1);
  // A pad button is never a key: the key code 0 of a button event chooses nothing.
  menu.set_extra_confirm_keys({0});
  EXPECT_EQ(menu.event(pad(PadButton::east)), Result::none);
}

TEST(Menu, ADisabledEntryIsNeverUnderTheCursor) {
  Menu menu(entries("+++"));
  EXPECT_FALSE(menu.select(5));
  EXPECT_FALSE(menu.select(-1));
  ASSERT_TRUE(menu.select(1));
  // Disabling the entry under the cursor moves the cursor on, wrapping.
  menu.set_enabled(1, false);
  EXPECT_EQ(menu.selected(), 2);
  EXPECT_FALSE(menu.select(1));
  EXPECT_EQ(menu.selected(), 2);
  menu.set_enabled(2, false);
  EXPECT_EQ(menu.selected(), 0);
  menu.set_enabled(0, false);
  EXPECT_EQ(menu.selected(), -1);
  EXPECT_EQ(menu.event(down(keys::RETURN)), Result::none);
  // Enabling one again gives the cursor a place; enabling another leaves it where it is.
  menu.set_enabled(2, true);
  EXPECT_EQ(menu.selected(), 2);
  menu.set_enabled(0, true);
  EXPECT_EQ(menu.selected(), 2);
  EXPECT_EQ(menu.event(DOWN), Result::moved);
  EXPECT_EQ(menu.selected(), 0);
}

// A menu of three rows on a flat background, drawn with the front end's medium font.
class MenuDrawing : public ::testing::Test {
 protected:
  static constexpr Rgba BACKGROUND{1, 2, 3};
  const MenuLayout layout{{300, 200, 400, 56}, 70};
  Font font = Font::load("yu gothic ui", 32, true);
  Canvas canvas{WIDTH, HEIGHT};
  Menu menu{{{"RESUME"}, {"OPTIONS", false}, {"LEAVE"}}};

  void SetUp() override { canvas.fill(BACKGROUND); }

  bool shows(const std::string& text, Rgb color, IRect row) const {
    const auto pixel_at = [&](int x, int y) -> std::optional<Rgb> {
      if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) return std::nullopt;
      const Rgba c = canvas.get(x, y);
      return Rgb{c.r, c.g, c.b};
    };
    return testing::probe_text(pixel_at, font, text, color, row.x + style::ROW_TEXT_X,
                               row.y + style::ROW_TEXT_Y, false)
        .found();
  }
};

TEST_F(MenuDrawing, TheHighlightedRowIsTheStoryRowsLookAndFollowsTheCursor) {
  for (int chosen : {0, 2}) {
    SCOPED_TRACE(chosen);
    ASSERT_TRUE(menu.select(chosen));
    canvas.fill(BACKGROUND);
    menu.draw(canvas, font, layout);
    for (int i = 0; i < 3; ++i) {
      const IRect row = menu.row_rect(layout, i);
      const bool lit = i == chosen;
      // The bar's fill inside, its 2 px light outline at the left and right edges.
      EXPECT_EQ(canvas.get(row.right() - 40, row.y + 28), lit ? Rgba(style::ROW_FILL) : BACKGROUND)
          << "row " << i;
      EXPECT_EQ(canvas.get(row.x, row.y + 28), lit ? Rgba(style::ROW_BORDER) : BACKGROUND)
          << "row " << i;
      EXPECT_EQ(canvas.get(row.right() - 1, row.y + 28), lit ? Rgba(style::ROW_BORDER) : BACKGROUND)
          << "row " << i;
    }
    if (font.usable()) {
      const auto text_of = [&](int i) { return i == chosen ? style::ROW_TEXT : style::ENTRY_TEXT; };
      EXPECT_TRUE(shows("RESUME", text_of(0), menu.row_rect(layout, 0)));
      EXPECT_TRUE(shows("OPTIONS", style::DISABLED_TEXT, menu.row_rect(layout, 1)));
      EXPECT_TRUE(shows("LEAVE", text_of(2), menu.row_rect(layout, 2)));
    }
  }
}

TEST_F(MenuDrawing, TheDrawnStateDecidesThePixels) {
  // A screen keeps its menu composed with the background and redraws it only when drawn_state()
  // changes: equal states must draw equal pixels, and every change that moves pixels must change
  // the state.
  menu.draw(canvas, font, layout);
  const Canvas first = canvas;
  const std::string state = menu.drawn_state();
  Menu same{{{"RESUME"}, {"OPTIONS", false}, {"LEAVE"}}};
  EXPECT_EQ(same.drawn_state(), state);
  menu.event(DOWN);
  EXPECT_NE(menu.drawn_state(), state);
  menu.event(DOWN);
  EXPECT_EQ(menu.drawn_state(), state);  // back on the first row: the same picture
  canvas.fill(BACKGROUND);
  menu.draw(canvas, font, layout);
  EXPECT_TRUE(
      std::equal(first.pixels(), first.pixels() + std::size_t(WIDTH) * HEIGHT, canvas.pixels()));
  menu.set_enabled(1, true);  // the cursor stays, but a row's colour changes
  EXPECT_NE(menu.drawn_state(), state);
}

TEST_F(MenuDrawing, NothingIsDrawnOutsideTheRowsOrTheCallersClip) {
  Menu wide{{{"A LABEL FAR TOO LONG FOR ITS ROW, REACHING PAST IT"}, {"B"}}};
  const MenuLayout narrow{{300, 200, 120, 56}, 70};
  const IRect bounds = wide.bounds(narrow);
  EXPECT_EQ(bounds, (IRect{300, 200, 120, 126}));
  const auto outside_untouched = [&](IRect allowed) {
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) {
        const bool inside =
            x >= allowed.x && x < allowed.right() && y >= allowed.y && y < allowed.bottom();
        if (!inside && canvas.get(x, y) != BACKGROUND) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") drawn";
          return;
        }
      }
    }
  };
  wide.draw(canvas, font, narrow);
  outside_untouched(bounds);
  EXPECT_EQ(canvas.clip(), (IRect{0, 0, WIDTH, HEIGHT}));  // no clip left behind
  // Under a caller's clip (a kept background redrawing a few tiles): that clip holds, and stays.
  canvas.fill(BACKGROUND);
  const IRect tiles{304, 192, 32, 32};
  canvas.set_clip(tiles);
  wide.draw(canvas, font, narrow);
  EXPECT_EQ(canvas.clip(), tiles);
  canvas.clear_clip();
  outside_untouched({304, 200, 32, 24});
}

}  // namespace
}  // namespace vellicor
