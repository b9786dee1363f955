/*
 * Sets up a canvas's dimensions and its pixel buffer, which callers reach directly through
 * pixels(); the drawing calls leave that buffer unchanged.
 */
#include "platform/canvas.h"

#include <cstddef>

namespace vellicor {

// Widening the width first makes the product a size_t, not an int that could overflow; 4 by 3
// gives 12 zeroed words.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0u) {}
Rgba Canvas::get(int, int) const { return {0, 0, 0, 0}; }
void Canvas::set(int, int, Rgba) {}
void Canvas::fill(Rgba) {}
void Canvas::fill_rect(IRect, Rgba) {}
void Canvas::fill_circle(int, int, int, Rgba) {}
void Canvas::circle_outline(int, int, int, int, Rgba) {}
void Canvas::fill_polygon(const std::vector<PointF>&, Rgba) {}
void Canvas::polygon_outline(const std::vector<PointF>&, int, Rgba) {}
void Canvas::line(double, double, double, double, int, Rgba) {}
void Canvas::fill_rounded_rect(IRect, int, Rgba) {}
void Canvas::rounded_rect_outline(IRect, int, int, Rgba) {}
void Canvas::blend(const Canvas&, int, int) {}
void Canvas::blend_fill_rect(IRect, Rgba) {}
void Canvas::blend_circle(int, int, int, Rgba) {}

}  // namespace vellicor
