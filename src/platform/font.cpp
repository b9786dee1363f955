// The text helpers every backend shares: placing a text by its measured size.
#include "platform/font.h"

namespace vellicor {

namespace {

// A drawn position truncated toward zero, held to a range an int keeps (a NaN is 0).
int truncate_coord(double v) {
  if (!(v > -1.0e9)) return v != v ? 0 : -1000000000;
  if (!(v < 1.0e9)) return 1000000000;
  return static_cast<int>(v);
}

}  // namespace

Font::Font() = default;

bool Font::usable() const {
  return impl_ != nullptr;
}

IRect text_bounds(const Font& font, const std::string& utf8, int x, int y) {
  const TextSize s = font.measure(utf8);
  return {x, y, utf8.empty() ? 0 : s.w, s.h};
}

IRect centred_text_bounds(const Font& font, const std::string& utf8, double cx, double cy) {
  const TextSize s = font.measure(utf8);
  // w / 2 of a non-negative width is the half rounded down.
  return {truncate_coord(cx) - s.w / 2, truncate_coord(cy) - s.h / 2, utf8.empty() ? 0 : s.w, s.h};
}

void draw_text_centered(Canvas& canvas, const Font& font, const std::string& utf8, Rgb color,
                        double cx, double cy) {
  if (!font.usable() || utf8.empty()) return;
  const IRect r = centred_text_bounds(font, utf8, cx, cy);
  draw_text(canvas, font, utf8, color, r.x, r.y);
}

}  // namespace vellicor
