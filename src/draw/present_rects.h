// Which parts of the window to send to the display: the canvas's changed tiles merged into a
// few rectangles, or the whole picture when most of it changed. Each rectangle costs the display
// server a request besides its pixels, so two rectangles become one when the pixels the union
// adds cost less than the request it saves.
#pragma once

#include <cstdint>
#include <vector>

#include "core/types.h"

namespace vellicor {

struct PresentRects {
  // The most rectangles handed over in one present; beyond it the nearest ones are joined.
  static constexpr int MAX_RECTS = 64;
  // What one request costs the display server besides its pixels, in pixels: two rectangles
  // are joined while the union adds no more than this. Measured under Xvfb (MIT-SHM): ~0.6 us
  // a request, ~0.5 ns a pixel (a whole 1280 x 720 frame ~0.45 ms).
  static constexpr int REQUEST_COST_PIXELS = 1024;
  // When the rectangles with their requests cost more than this share (in percent) of the
  // whole picture, the whole picture is sent as one.
  static constexpr int WHOLE_PERCENT = 85;
};

// The rectangles (in pixels, clipped to width x height; two may overlap where merging grew
// them) that cover every marked tile of the cols x rows grid `marks` (row-major, non-zero =
// changed; tile (tx, ty) holds the pixels tx * tile .. tx * tile + tile - 1 by the same for ty).
// Empty when no tile is marked; the one rectangle {0, 0, width, height} when most of the
// picture changed. `request_cost` is a request's cost in picture pixels: a picture shown at
// scale s sends s * s screen pixels for each, so there it is REQUEST_COST_PIXELS / (s * s).
std::vector<IRect> changed_rects(const std::uint8_t* marks, int cols, int rows, int tile, int width,
                                 int height,
                                 double request_cost = PresentRects::REQUEST_COST_PIXELS);

}  // namespace vellicor
