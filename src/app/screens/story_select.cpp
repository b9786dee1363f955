#include "app/screens/story_select.h"

#include <algorithm>
#include <cctype>

#include "app/screens/style.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "platform/font.h"
#include "presentation/backdrop.h"
#include "session/hud.h"

namespace vellicor {

namespace {

constexpr IRect LEFT_PANEL{92, 186, 540, 440};
constexpr IRect RIGHT_PANEL{650, 186, 540, 440};
constexpr Rgba STORY_SELECT_VEIL{8, 10, 22, 118};
constexpr IRect STORY_ROW{LEFT_PANEL.x + 24, LEFT_PANEL.y + 54, LEFT_PANEL.w - 48, 56};
constexpr Rgb BEST_LABEL{130, 220, 255};
constexpr Rgb BEST{245, 245, 255};
constexpr const char* FOOTER_TEXT = "ENTER: START STORY 1   ESC: TITLE";
// The one line added to the designed screen: on the footer's line, right-aligned to the right
// panel's edge, where the design draws nothing. The pad's Y and X open the same two screens.
constexpr const char* MENU_HINT = "P: PRACTICE   O: OPTIONS   H: HELP   R: RECORDS   Q: QUIT";
// Under the story row, inside the left panel, in the row label's column.
constexpr int LEVEL_X = LEFT_PANEL.x + 50;
constexpr int LEVEL_Y = STORY_ROW.y + STORY_ROW.h + 20;
constexpr Rgb LEVEL_COLOR{250, 230, 160};

}  // namespace

std::string story_row_label() {
  std::string label = STORY_LABEL;
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

std::string story_best_text(const ProfileRecord& profile) {
  return zero_padded(profile_int(profile, "story_best", 0), 8);
}

IRect menu_hint_bounds(const Font& font_sm) {
  const IRect at_zero = text_bounds(font_sm, MENU_HINT, 0, HEIGHT - 44);
  return text_bounds(font_sm, MENU_HINT, RIGHT_PANEL.right() - at_zero.w, HEIGHT - 44);
}

std::string level_line(Level level) {
  const std::string left = easier(level) != level ? "<  " : "   ";
  const std::string right = harder(level) != level ? "  >" : "";
  return "LEVEL  " + left + level_name(level) + right;
}

bool StorySelectScreen::event(const InputEvent& event) {
  const bool left = is_key(event, keys::LEFT) || is_button(event, PadButton::dpad_left);
  const bool right = is_key(event, keys::RIGHT) || is_button(event, PadButton::dpad_right);
  if (left || right) {
    LevelStore& levels = app_.levels;
    const Level next = left ? easier(levels.chosen) : harder(levels.chosen);
    if (next != levels.chosen) {
      levels.chosen = next;
      levels.save();  // remembered between runs
    }
    return false;
  }
  if (is_key(event, keys::ESCAPE) || is_button(event, PadButton::back)) {
    app_.scene = Scene::title;
    return true;
  }
  if (is_key(event, keys::letter('o')) || is_button(event, PadButton::north)) {
    app_.options_screen.open(Scene::story_select);
    return true;
  }
  if (is_key(event, keys::letter('h')) || is_button(event, PadButton::west)) {
    app_.help_screen.open(Scene::story_select);
    return true;
  }
  if (is_key(event, keys::letter('q'))) {
    app_.request_quit();  // as the window's close button: the frame is drawn, then the loop ends
    return true;
  }
  // Only the main Return key and Space: the keypad's Enter is another key code.
  if (is_key(event, keys::RETURN) || is_key(event, keys::SPACE) ||
      is_button(event, PadButton::start)) {
    app_.begin_story();
    return true;
  }
  if (is_key(event, keys::letter('r')) || is_button(event, PadButton::right_shoulder)) {
    app_.records_screen.open();
    return true;
  }
  if (is_key(event, keys::letter('p')) || is_button(event, PadButton::left_shoulder)) {
    app_.practice_screen.open();
    return true;
  }
  return false;
}

void StorySelectScreen::draw() {
  // The tick is shared with the title, whose prompt keeps its rhythm across visits.
  app_.tick += 1;
  const Font& font_sm = app_.font_sm;
  const Font& font_md = app_.font_md;
  const Font& font_lg = app_.font_lg;
  const Level level = app_.levels.chosen;
  // NORMAL's best is the profile's, as designed; a harder level's is kept in levels.json.
  const std::string best = level == Level::normal
                               ? story_best_text(app_.profile.data)
                               : zero_padded(app_.levels.bests(level).story_best, 8);
  const std::string level_text = level_line(level);
  const IRect level_rect = text_bounds(font_md, level_text, LEVEL_X, LEVEL_Y);
  const IRect best_rect = text_bounds(font_lg, best, RIGHT_PANEL.x + 40, RIGHT_PANEL.y + 102);
  // The panels and texts are kept composed with the backdrop; the best score may change.
  const IRect footer = text_bounds(font_sm, FOOTER_TEXT, 96, HEIGHT - 44);
  const IRect hint = menu_hint_bounds(font_sm);
  // One kept area for the footer's line, the hint included (areas are few and disjoint).
  const int line_top = std::min(footer.y, hint.y);
  const int line_bottom = std::max(footer.bottom(), hint.bottom());
  const IRect footer_line{footer.x, line_top, std::max(footer.right(), hint.right()) - footer.x,
                          line_bottom - line_top};
  BackdropOverlay overlay{
      {LEFT_PANEL, RIGHT_PANEL, text_bounds(font_lg, "TRIAL MODE", 92, 78), footer_line},
      {{best, best_rect}, {level_text, level_rect}},
      [&](Canvas& c) {
        style::draw_panel(c, LEFT_PANEL);
        style::draw_panel(c, RIGHT_PANEL);
        draw_text(c, font_lg, "TRIAL MODE", style::HEADING, 92, 78);
        // The story row is drawn as a menu's highlighted row is (the one story is always it).
        style::draw_highlighted_row(c, font_md, STORY_ROW, story_row_label());
        draw_text(c, font_md, "BEST SCORE", BEST_LABEL, RIGHT_PANEL.x + 40, RIGHT_PANEL.y + 52);
        draw_text(c, font_lg, best, BEST, RIGHT_PANEL.x + 40, RIGHT_PANEL.y + 102);
        draw_text(c, font_md, level_text, LEVEL_COLOR, LEVEL_X, LEVEL_Y);
        draw_text(c, font_sm, FOOTER_TEXT, style::HINT, 96, HEIGHT - 44);
        draw_text(c, font_sm, MENU_HINT, style::HINT, hint.x, HEIGHT - 44);
      }};
  app_.backdrop.draw(app_.screen, app_.tick, {0, 0}, STORY_SELECT_VEIL, &overlay);
}

}  // namespace vellicor
