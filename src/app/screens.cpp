#include "app/screens.h"

#include <cctype>

#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "platform/font.h"
#include "presentation/backdrop.h"
#include "session/hud.h"

namespace vellicor {

namespace {

constexpr IRect LEFT_PANEL{92, 186, 540, 440};
constexpr IRect RIGHT_PANEL{650, 186, 540, 440};
constexpr Rgb PANEL_FILL{14, 20, 34};
constexpr Rgb PANEL_BORDER{68, 96, 150};
constexpr Rgb HEADING{236, 244, 255};

void draw_panel(Canvas& screen, IRect r) {
  screen.fill_rounded_rect(r, 24, PANEL_FILL);
  screen.rounded_rect_outline(r, 24, 2, PANEL_BORDER);
}

}  // namespace

std::string story_row_label() {
  std::string label = STORY_LABEL;
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

std::string story_best_text(const ProfileRecord& profile) {
  return zero_padded(profile_int(profile, "story_best", 0), 8);
}

bool title_prompt_visible(int tick) {
  return (tick / 28) % 2 == 0;
}

void VellicorApp::draw_title() {
  tick += 1;
  // The backdrop and the window veil in one: the composed result is kept between frames.
  backdrop.draw(screen, tick, {0, 0}, {8, 10, 22, 128});
  draw_text_centered(screen, font_title, "VELLICOR", HEADING, WIDTH / 2, 210);
  draw_text_centered(screen, font_md, "Trial Version", {140, 210, 255}, WIDTH / 2, 288);
  if (title_prompt_visible(tick)) {
    draw_text_centered(screen, font_md, "PRESS ANY KEY", {250, 232, 160}, WIDTH / 2, HEIGHT - 96);
  }
}

void VellicorApp::draw_story_select() {
  tick += 1;
  backdrop.draw(screen, tick, {0, 0}, {8, 10, 22, 118});
  draw_panel(screen, LEFT_PANEL);
  draw_panel(screen, RIGHT_PANEL);
  draw_text(screen, font_lg, "TRIAL MODE", HEADING, 92, 78);

  const IRect row{LEFT_PANEL.x + 24, LEFT_PANEL.y + 54, LEFT_PANEL.w - 48, 56};
  screen.fill_rounded_rect(row, 18, {58, 102, 150});
  screen.rounded_rect_outline(row, 18, 2, {250, 230, 160});
  draw_text(screen, font_md, story_row_label(), {255, 255, 255}, LEFT_PANEL.x + 50,
            LEFT_PANEL.y + 66);

  draw_text(screen, font_md, "BEST SCORE", {130, 220, 255}, RIGHT_PANEL.x + 40, RIGHT_PANEL.y + 52);
  draw_text(screen, font_lg, story_best_text(profile.data), {245, 245, 255}, RIGHT_PANEL.x + 40,
            RIGHT_PANEL.y + 102);
  draw_text(screen, font_sm, "ENTER: START STORY 1   ESC: TITLE", {170, 190, 215}, 96, HEIGHT - 44);
}

}  // namespace vellicor
