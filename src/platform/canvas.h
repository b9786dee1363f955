// The software canvas every screen is drawn on: an ARGB8888 image in memory. The window's frame
// is one window-sized canvas; off-screen layers are canvases of any size.
//
// Two families of operations:
//  * Shape drawing (fill_*, *_outline, line) WRITES the given colour and alpha into every covered
//    pixel unchanged, with no blending — on a layer with per-pixel alpha, a disc of alpha 55 leaves
//    pixels of alpha 55. No antialiasing: a pixel is covered when its centre lies in the shape.
//  * Compositing (blend, blend_fill_rect, blend_circle) mixes source-over into the canvas.
// Every operation clips at the canvas edges; nothing ever writes outside the image.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace vellicor {

class Canvas {
 public:
  // A canvas of the given size, every pixel (0, 0, 0, 0): fully transparent black.
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Row-major ARGB8888 words (alpha in the top byte), stride == width().
  std::uint32_t* pixels() { return pixels_.data(); }
  const std::uint32_t* pixels() const { return pixels_.data(); }

  // The pixel at (x, y); (0, 0, 0, 0) outside the canvas.
  Rgba get(int x, int y) const;
  // Writes one pixel unchanged; ignored outside the canvas.
  void set(int x, int y, Rgba c);

  // --- shapes: colour and alpha written unchanged -------------------------------------------
  void fill(Rgba c);                    // the whole canvas
  void fill_rect(IRect r, Rgba c);      // plain rectangle
  // Disc of pixels whose distance from (cx, cy) is at most radius. radius < 1 draws nothing.
  void fill_circle(int cx, int cy, int radius, Rgba c);
  // Ring of the given thickness inside the circle of that radius: distance in
  // (radius - thickness, radius]. A thickness >= radius fills the disc.
  void circle_outline(int cx, int cy, int radius, int thickness, Rgba c);
  // Polygon from real vertices, even-odd rule; fewer than three vertices draw nothing.
  void fill_polygon(const std::vector<PointF>& pts, Rgba c);
  // Closed outline: every edge as a line of the given thickness, with round joins.
  void polygon_outline(const std::vector<PointF>& pts, int thickness, Rgba c);
  // Line of the given thickness between two points (butt ends); thickness 1 is a one-pixel line
  // that covers both end points.
  void line(double x1, double y1, double x2, double y2, int thickness, Rgba c);
  // Rectangle with rounded corners of the given radius (clamped to half the shorter side).
  void fill_rounded_rect(IRect r, int corner_radius, Rgba c);
  // The band of the given thickness just inside the rounded rectangle's edge.
  void rounded_rect_outline(IRect r, int corner_radius, int thickness, Rgba c);

  // --- compositing: source-over ------------------------------------------------------------
  // Blends src onto this canvas with src's top-left at (x, y), using src's per-pixel alpha.
  void blend(const Canvas& src, int x, int y);
  // Source-over of one constant colour over a rectangle: the same result as filling a layer of
  // that size with c and blending it at (r.x, r.y), without the layer.
  void blend_fill_rect(IRect r, Rgba c);
  // Source-over of a constant-colour disc: the same result as drawing the disc on a fully
  // transparent layer and blending that layer.
  void blend_circle(int cx, int cy, int radius, Rgba c);

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace vellicor
