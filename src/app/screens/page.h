// The page every screen of the front end past story select is drawn as (options, keys, help):
// story select's backdrop and veil, a heading where story select has "TRIAL MODE", its two
// panels, and a footer line of keys where its footer is. The panels' contents and the footer are
// kept composed with the backdrop while `state` stays the same, as story select's texts are.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/types.h"
#include "draw/canvas.h"
#include "platform/font.h"

namespace vellicor {

class VellicorApp;

constexpr IRect PAGE_LEFT_PANEL{92, 186, 540, 440};
constexpr IRect PAGE_RIGHT_PANEL{650, 186, 540, 440};

// Draws the page. `panels` draws the two panels' contents (over the panels themselves) and
// nothing outside them; `state` is what decides its pixels and the footer's.
void draw_page(VellicorApp& app, const std::string& heading, const std::string& footer,
               const std::string& state, const std::function<void(Canvas&)>& panels);

// The pixels both rectangles hold (w or h 0 when none).
IRect intersection(IRect a, IRect b);

// `lines` drawn in font_sm from (x, y) down, `step` pixels apart, in `color`.
void draw_lines(Canvas& canvas, const Font& font, const std::vector<std::string>& lines, Rgb color,
                int x, int y, int step);

}  // namespace vellicor
