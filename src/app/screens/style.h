// The front end's look, shared by every screen and by the menu component: its colours, the
// rounded panels, and the highlighted row (story select's story row is one).
#pragma once

#include <string>

#include "core/types.h"
#include "draw/canvas.h"
#include "platform/font.h"

namespace vellicor::style {

constexpr Rgb HEADING{236, 244, 255};      // screen titles, "PAUSED"
constexpr Rgb PANEL_FILL{14, 20, 34};      // inside a panel
constexpr Rgb PANEL_BORDER{68, 96, 150};   // a panel's 2 px outline
constexpr Rgb HINT{170, 190, 215};         // key hints and footers
constexpr Rgb ROW_FILL{58, 102, 150};      // the highlighted row
constexpr Rgb ROW_BORDER{250, 230, 160};   // its 2 px outline
constexpr Rgb ROW_TEXT{255, 255, 255};     // its label
constexpr Rgb ENTRY_TEXT{170, 190, 215};   // a row that is not highlighted
constexpr Rgb DISABLED_TEXT{84, 98, 124};  // a row that cannot be chosen

constexpr int PANEL_RADIUS = 24;
constexpr int ROW_RADIUS = 18;
// Where a row's label sits from the row's top-left corner.
constexpr int ROW_TEXT_X = 26;
constexpr int ROW_TEXT_Y = 12;

// A rounded panel: filled, with its outline drawn over the fill's edge.
void draw_panel(Canvas& canvas, IRect panel);
// The highlighted row: the rounded bar, its light outline and the label in white.
void draw_highlighted_row(Canvas& canvas, const Font& font, IRect row, const std::string& label);
// A row that is not highlighted: the label alone, in `color`, where the highlighted row puts it.
void draw_plain_row(Canvas& canvas, const Font& font, IRect row, const std::string& label,
                    Rgb color);

}  // namespace vellicor::style
