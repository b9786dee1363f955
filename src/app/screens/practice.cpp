#include "app/screens/practice.h"

#include <algorithm>
#include <string>

#include "app/screens/story_select.h"
#include "app/screens/style.h"
#include "app/story_session.h"
#include "app/vellicor_app.h"
#include "session/hud.h"

namespace vellicor {

namespace {

constexpr const char* FOOTER = "LEFT / RIGHT: LEVEL   UP / DOWN: WAVE   ENTER: START   ESC: BACK";
constexpr int INFO_X = PAGE_RIGHT_PANEL.x + 40;
constexpr Rgb LEVEL_COLOR{250, 230, 160};  // story select's level line
constexpr Rgb BEST_LABEL{130, 220, 255};   // story select's "BEST SCORE"
constexpr Rgb BEST{245, 245, 255};
constexpr int ROW_RADIUS = 14;
constexpr int ROW_TEXT_X = 22;
constexpr int ROW_TEXT_Y = 5;

}  // namespace

std::string practice_row_label(int wave) {
  std::string label = "WAVE " + zero_padded(wave + 1, 2);
  if (wave == STORY_WAVES - 1) label += "  BOSS";
  return label;
}

void PracticeScreen::open() {
  level_ = app_.levels.chosen;
  wave_ = app_.practice.level(level_).reached - 1;  // the furthest: where practice helps most
  app_.scene = Scene::practice;
}

void PracticeScreen::choose_level(Level level) {
  level_ = level;
  // The same wave where the level has reached it, else its furthest.
  wave_ = std::min(wave_, app_.practice.level(level_).reached - 1);
}

bool PracticeScreen::event(const InputEvent& e) {
  // A best the writer found on disk may have raised what is reached; the cursor stays on one.
  const int reached = app_.practice.level(level_).reached;
  wave_ = std::clamp(wave_, 0, reached - 1);
  if (is_key(e, keys::ESCAPE) || is_button(e, PadButton::back) || is_button(e, PadButton::east)) {
    app_.scene = Scene::story_select;
    return true;
  }
  if (is_key(e, keys::RETURN) || is_key(e, keys::SPACE) || is_button(e, PadButton::start) ||
      is_button(e, PadButton::south)) {
    app_.begin_practice(level_, wave_);
    return true;
  }
  if (left_event(e)) {
    choose_level(easier(level_));
  } else if (right_event(e)) {
    choose_level(harder(level_));
  } else if (up_event(e)) {
    wave_ = (wave_ + reached - 1) % reached;  // wraps, as a menu does
  } else if (down_event(e)) {
    wave_ = (wave_ + 1) % reached;
  }
  return false;
}

void PracticeScreen::draw() {
  const LevelPractice& p = app_.practice.level(level_);
  const Font& sm = app_.font_sm;
  const Font& md = app_.font_md;
  const Font& lg = app_.font_lg;
  const std::string level_text = level_line(level_);
  const std::string best = zero_padded(p.bests[static_cast<std::size_t>(wave_)], 8);
  const std::string from = wave_ == STORY_WAVES - 1 ? std::string("STARTS AT THE BOSS")
                                                    : "STARTS AT WAVE " + std::to_string(wave_ + 1);
  const std::string reached = "REACHED IN THE STORY: " + std::to_string(p.reached) + " OF " +
                              std::to_string(STORY_WAVES) + " WAVES";
  // What decides the panels' pixels: the level, the cursor, what is reached and the bests.
  std::string state = level_text + "|" + std::to_string(wave_) + "|" + std::to_string(p.reached);
  for (const std::int64_t b : p.bests) state += "|" + std::to_string(b);
  draw_page(app_, "PRACTICE", FOOTER, state, [&](Canvas& c) {
    for (int w = 0; w < STORY_WAVES; ++w) {
      const IRect row{PRACTICE_FIRST_ROW.x, PRACTICE_FIRST_ROW.y + w * PRACTICE_ROW_STEP,
                      PRACTICE_FIRST_ROW.w, PRACTICE_FIRST_ROW.h};
      const bool on = w == wave_;
      const bool open = w < p.reached;
      if (on) {
        c.fill_rounded_rect(row, ROW_RADIUS, style::ROW_FILL);
        c.rounded_rect_outline(row, ROW_RADIUS, 2, style::ROW_BORDER);
      }
      const Rgb color = on ? style::ROW_TEXT : open ? style::ENTRY_TEXT : style::DISABLED_TEXT;
      draw_text(c, sm, practice_row_label(w), color, row.x + ROW_TEXT_X, row.y + ROW_TEXT_Y);
      // The wave's practice best at the row's right, or why it cannot be chosen.
      const std::string right =
          open ? zero_padded(p.bests[static_cast<std::size_t>(w)], 8) : std::string("LOCKED");
      const IRect at = text_bounds(sm, right, 0, 0);
      draw_text(c, sm, right, color, row.right() - ROW_TEXT_X - at.w, row.y + ROW_TEXT_Y);
    }
    draw_text(c, md, level_text, LEVEL_COLOR, INFO_X, PAGE_RIGHT_PANEL.y + 32);
    draw_text(c, md, "PRACTICE BEST", BEST_LABEL, INFO_X, PAGE_RIGHT_PANEL.y + 104);
    draw_text(c, lg, best, BEST, INFO_X, PAGE_RIGHT_PANEL.y + 150);
    // Every text stays inside its panel: the page keeps them composed there and nowhere else.
    draw_text(c, md, from, style::HEADING, INFO_X, PAGE_RIGHT_PANEL.y + 246);
    draw_lines(
        c, sm,
        {"A FRESH SHIP AND SCORE FROM", "THE WAVE'S START. THE STORY'S", "BESTS STAY AS THEY ARE."},
        style::HINT, INFO_X, PAGE_RIGHT_PANEL.y + 298, 28);
    draw_text(c, sm, reached, style::HINT, INFO_X, PAGE_RIGHT_PANEL.y + 392);
  });
}

}  // namespace vellicor
