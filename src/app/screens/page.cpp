/*
 * Draws the frame that the screens share: two panels, a heading and a footer over the backdrop,
 * with the caller's panels callback filling in the contents. draw_page() lists the covered areas
 * and, for the panels and the footer, a text that stands for what they show; the backdrop gets
 * these with a painter that draws the lot. Contents that change must therefore change the caller's
 * state text too.
 */
#include "app/screens/page.h"

#include <algorithm>

#include "app/screens/style.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "presentation/backdrop.h"

namespace vellicor {

namespace {

constexpr Rgba PAGE_VEIL{8, 10, 22, 118};  // story select's
constexpr int FOOTER_X = 96;
constexpr int FOOTER_Y = HEIGHT - 44;
// The footer's line, wide enough for any footer (kept areas must not change with the text).
constexpr IRect FOOTER_AREA{FOOTER_X, FOOTER_Y - 4, 1100, 40};

}  // namespace

void draw_page(VellicorApp& app, const std::string& heading, const std::string& footer,
               const std::string& state, const std::function<void(Canvas&)>& panels) {
  app.tick += 1;
  // Must use the same font and position as the heading's draw_text below, or the listed area would
  // not match the letters.
  const IRect heading_rect = text_bounds(app.font_lg, heading, 92, 78);
  BackdropOverlay overlay{
      {PAGE_LEFT_PANEL, PAGE_RIGHT_PANEL, heading_rect, FOOTER_AREA},
      {{state, PAGE_LEFT_PANEL}, {state, PAGE_RIGHT_PANEL}, {footer, FOOTER_AREA}},
      [&](Canvas& c) {
        style::draw_panel(c, PAGE_LEFT_PANEL);
        style::draw_panel(c, PAGE_RIGHT_PANEL);
        draw_text(c, app.font_lg, heading, style::HEADING, 92, 78);
        panels(c);
        // The footer is clipped to its line, like the panels' contents to the panels.
        const IRect outer = c.clip();
        const IRect clip = intersection(outer, FOOTER_AREA);
        if (clip.w > 0 && clip.h > 0) {
          c.set_clip(clip);
          draw_text(c, app.font_sm, footer, style::HINT, FOOTER_X, FOOTER_Y);
          c.set_clip(outer);
        }
      }};
  app.backdrop.draw(app.screen, app.tick, {0, 0}, PAGE_VEIL, &overlay);
}

IRect intersection(IRect a, IRect b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.right(), b.right());
  const int y1 = std::min(a.bottom(), b.bottom());
  // Rectangles that lie apart give zero, not negative, sizes: x from 0 to 10 and from 20 to 30
  // give x0 20, x1 10 and a width of 0.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void draw_lines(Canvas& canvas, const Font& font, const std::vector<std::string>& lines, Rgb color,
                int x, int y, int step) {
  for (const std::string& line : lines) {
    draw_text(canvas, font, line, color, x, y);
    y += step;
  }
}

}  // namespace vellicor
