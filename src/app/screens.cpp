/*
 * Draws the title, the story selection and the pause caption. The first two advance tick, then
 * hand backdrop.draw an overlay made of the areas it covers, a string and rectangle for the part
 * that changes, and a closure that draws the texts. The pause caption goes straight onto the
 * screen instead, over the picture already there.
 */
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
  // The cast matters: toupper is undefined for a negative char other than EOF, which a non-ASCII
  // byte can be.
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

std::string story_best_text(const ProfileRecord& profile) {
  return zero_padded(profile_int(profile, "story_best", 0), 8);
}

// Even spans of 28 ticks show the prompt: tick 27 gives 0, 28 to 55 give 1 and hide it, 56 gives 2
// and shows it again.
bool title_prompt_visible(int tick) {
  return (tick / 28) % 2 == 0;
}

namespace {

constexpr Rgba TITLE_VEIL{8, 10, 22, 128};
constexpr Rgba STORY_SELECT_VEIL{8, 10, 22, 118};
constexpr Rgb SUBTITLE{140, 210, 255};
constexpr Rgb PROMPT{250, 232, 160};
constexpr int PROMPT_Y = HEIGHT - 96;
// Inset 24 pixels from both sides of the left panel: x 116, width 492.
constexpr IRect STORY_ROW{LEFT_PANEL.x + 24, LEFT_PANEL.y + 54, LEFT_PANEL.w - 48, 56};
constexpr Rgb STORY_ROW_FILL{58, 102, 150};
constexpr Rgb STORY_ROW_BORDER{250, 230, 160};
constexpr Rgb STORY_ROW_TEXT{255, 255, 255};
constexpr Rgb BEST_LABEL{130, 220, 255};
constexpr Rgb BEST{245, 245, 255};
constexpr Rgb FOOTER{170, 190, 215};
constexpr const char* FOOTER_TEXT = "ENTER: START STORY 1   ESC: TITLE";

}  // namespace

void VellicorApp::draw_title() {
  // Counted per drawn frame, so drawing twice in a frame would make the prompt blink faster.
  tick += 1;
  const bool prompt = title_prompt_visible(tick);
  // The texts are kept composed with the backdrop; only the snow moves under them.
  const IRect prompt_rect = centred_text_bounds(font_md, "PRESS ANY KEY", WIDTH / 2, PROMPT_Y);
  // The prompt's rectangle is listed even while it is hidden, and the "shown" or "hidden" string
  // tells the two states apart. The closure holds locals by reference, so it must not be called
  // after this function returns.
  BackdropOverlay overlay{
      {centred_text_bounds(font_title, "VELLICOR", WIDTH / 2, 210),
       centred_text_bounds(font_md, "Trial Version", WIDTH / 2, 288), prompt_rect},
      {{prompt ? "shown" : "hidden", prompt_rect}},
      [&](Canvas& c) {
        draw_text_centered(c, font_title, "VELLICOR", HEADING, WIDTH / 2, 210);
        draw_text_centered(c, font_md, "Trial Version", SUBTITLE, WIDTH / 2, 288);
        if (prompt) draw_text_centered(c, font_md, "PRESS ANY KEY", PROMPT, WIDTH / 2, PROMPT_Y);
      }};
  backdrop.draw(screen, tick, {0, 0}, TITLE_VEIL, &overlay);
}

void VellicorApp::draw_story_select() {
  tick += 1;
  const std::string best = story_best_text(profile.data);
  // Font and position must match the draw_text of the score below, or the rectangle no longer
  // covers the digits.
  const IRect best_rect = text_bounds(font_lg, best, RIGHT_PANEL.x + 40, RIGHT_PANEL.y + 102);
  // The panels and texts are kept composed with the backdrop; the best score may change.
  BackdropOverlay overlay{
      {LEFT_PANEL, RIGHT_PANEL, text_bounds(font_lg, "TRIAL MODE", 92, 78),
       text_bounds(font_sm, FOOTER_TEXT, 96, HEIGHT - 44)},
      {{best, best_rect}},
      [&](Canvas& c) {
        // Panels go first, since their fill would cover texts drawn earlier.
        draw_panel(c, LEFT_PANEL);
        draw_panel(c, RIGHT_PANEL);
        draw_text(c, font_lg, "TRIAL MODE", HEADING, 92, 78);
        c.fill_rounded_rect(STORY_ROW, 18, STORY_ROW_FILL);
        c.rounded_rect_outline(STORY_ROW, 18, 2, STORY_ROW_BORDER);
        draw_text(c, font_md, story_row_label(), STORY_ROW_TEXT, LEFT_PANEL.x + 50,
                  LEFT_PANEL.y + 66);
        draw_text(c, font_md, "BEST SCORE", BEST_LABEL, RIGHT_PANEL.x + 40, RIGHT_PANEL.y + 52);
        draw_text(c, font_lg, best, BEST, RIGHT_PANEL.x + 40, RIGHT_PANEL.y + 102);
        draw_text(c, font_sm, FOOTER_TEXT, FOOTER, 96, HEIGHT - 44);
      }};
  backdrop.draw(screen, tick, {0, 0}, STORY_SELECT_VEIL, &overlay);
}

// The veil is blended onto what the screen holds, so the picture must be drawn afresh before each
// call; otherwise the playfield darkens further every time.
void VellicorApp::draw_paused() {
  // Over the session's own (unchanging) picture: a veil on the playfield, the caption, the keys.
  screen.blend_fill_rect(PLAYFIELD_RECT, {6, 10, 20, 150});
  const int cx = PLAYFIELD_RECT.x + PLAYFIELD_RECT.w / 2;
  const int cy = PLAYFIELD_RECT.y + PLAYFIELD_RECT.h / 2;
  draw_text_centered(screen, font_lg, "PAUSED", HEADING, cx, cy - 30);
  draw_text_centered(screen, font_sm, pause_key_label() + ": RESUME   ESC: LEAVE", {170, 190, 215},
                     cx, cy + 34);
}

}  // namespace vellicor
