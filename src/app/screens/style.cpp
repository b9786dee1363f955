/*
 * Paints panels and menu rows straight onto the canvas, keeping no state; both row kinds share one
 * label offset, so text stays put as the highlight moves.
 */
#include "app/screens/style.h"

namespace vellicor::style {

void draw_panel(Canvas& canvas, IRect panel) {
  canvas.fill_rounded_rect(panel, PANEL_RADIUS, PANEL_FILL);
  canvas.rounded_rect_outline(panel, PANEL_RADIUS, 2, PANEL_BORDER);
}

void draw_highlighted_row(Canvas& canvas, const Font& font, IRect row, const std::string& label) {
  canvas.fill_rounded_rect(row, ROW_RADIUS, ROW_FILL);
  canvas.rounded_rect_outline(row, ROW_RADIUS, 2, ROW_BORDER);
  // Drawn last, or the bar's fill would cover it.
  draw_text(canvas, font, label, ROW_TEXT, row.x + ROW_TEXT_X, row.y + ROW_TEXT_Y);
}

void draw_plain_row(Canvas& canvas, const Font& font, IRect row, const std::string& label,
                    Rgb color) {
  // Only the row's corner counts: a row at (100, 200) puts its label at (126, 212).
  draw_text(canvas, font, label, color, row.x + ROW_TEXT_X, row.y + ROW_TEXT_Y);
}

}  // namespace vellicor::style
