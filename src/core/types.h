// Small value types shared by the drawing layer and the game: colours, integer rectangles and
// real points. Copied freely; none touches the heap.
#pragma once

namespace vellicor {

// An opaque colour, each channel 0..255.
struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
  friend bool operator!=(Rgb a, Rgb b) { return !(a == b); }
};

// A colour with alpha, each channel 0..255; alpha 255 is opaque.
struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 255;
  constexpr Rgba() = default;
  constexpr Rgba(int r_, int g_, int b_, int a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Rgba(Rgb c) : r(c.r), g(c.g), b(c.b), a(255) {}  // NOLINT: an Rgb is an opaque Rgba
  friend bool operator==(Rgba x, Rgba y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
  friend bool operator!=(Rgba x, Rgba y) { return !(x == y); }
};

// Integer rectangle: the pixels x .. x + w - 1 by y .. y + h - 1.
struct IRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int right() const { return x + w; }   // one past the last column
  int bottom() const { return y + h; }  // one past the last row
  friend bool operator==(IRect a, IRect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  }
};

struct PointF {
  double x = 0.0;
  double y = 0.0;
};

// Grows a rectangle by dw in width and dh in height keeping its centre (the left edge moves by
// dw / 2, truncated toward zero; the width grows by all of dw).
IRect inflate(IRect r, int dw, int dh);

// True when the segment from (x1, y1) to (x2, y2) passes through the rectangle's pixels; a
// segment that only touches an edge pixel (column x or x + w - 1, row y or y + h - 1) counts.
// An empty rectangle is never hit.
bool segment_hits_rect(IRect r, int x1, int y1, int x2, int y2);

}  // namespace vellicor
