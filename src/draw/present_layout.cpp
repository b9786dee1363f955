/*
 * Integer arithmetic that sizes and places a picture, built around fit_size: window_size falls
 * back on it when the picture is too big, and picture_rect centres its result.
 */
#include "draw/present_layout.h"

#include <algorithm>
#include <cstdint>

namespace vellicor {

int largest_scale(PixelSize picture, PixelSize area) {
  if (picture.w <= 0 || picture.h <= 0 || area.w <= 0 || area.h <= 0) return 0;
  return std::min(area.w / picture.w, area.h / picture.h);
}

PixelSize fit_size(PixelSize picture, PixelSize area) {
  if (picture.w <= 0 || picture.h <= 0 || area.w <= 0 || area.h <= 0) return {};
  // Full width unless that would be too tall; then full height.
  const std::int64_t w = area.w;
  // Adding half the divisor rounds to nearest, in 64 bits because the products can outgrow an int:
  // 1280 x 720 in 1000 x 1000 gives 562.5, so 563.
  std::int64_t h = (w * picture.h * 2 + picture.w) / (std::int64_t(picture.w) * 2);
  if (h <= area.h) return {area.w, static_cast<int>(std::max<std::int64_t>(h, 1))};
  h = area.h;
  const std::int64_t fw = (h * picture.w * 2 + picture.h) / (std::int64_t(picture.h) * 2);
  return {static_cast<int>(std::clamp<std::int64_t>(fw, 1, area.w)), area.h};
}

PixelSize window_size(PixelSize picture, PixelSize usable, int scale) {
  if (scale >= 2) return {picture.w * scale, picture.h * scale};
  if (picture.w <= usable.w && picture.h <= usable.h) return picture;
  return fit_size(picture, usable);
}

IRect place_window(PixelSize size, IRect usable) {
  // A size larger than the area makes the half negative; the 0 then pins the window to the area's
  // corner, and it overhangs right or below.
  return {usable.x + std::max(0, (usable.w - size.w) / 2),
          usable.y + std::max(0, (usable.h - size.h) / 2), size.w, size.h};
}

IRect picture_rect(PixelSize picture, PixelSize output) {
  const PixelSize s = fit_size(picture, output);
  return {(output.w - s.w) / 2, (output.h - s.h) / 2, s.w, s.h};
}

}  // namespace vellicor
