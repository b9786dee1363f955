// Where the picture goes on a display: the window's size for a scale, the largest size of the
// picture's proportions that a display holds, and the picture's place inside a window or a full
// screen (centred, the rest black bars). Plain arithmetic, no platform calls.
#pragma once

#include "core/types.h"

namespace vellicor {

struct PixelSize {
  int w = 0;
  int h = 0;
  friend bool operator==(PixelSize a, PixelSize b) { return a.w == b.w && a.h == b.h; }
};

// The largest whole number n with the picture times n inside `area`; 0 when not even the
// picture itself fits.
int largest_scale(PixelSize picture, PixelSize area);

// The largest size of the picture's proportions inside `area` (height rounded to the nearest
// pixel, never past the area). Empty when either is empty.
PixelSize fit_size(PixelSize picture, PixelSize area);

// The window's size on a display whose usable area is `usable`: the picture times `scale`
// (scale >= 2; the caller has checked largest_scale), or for scale 0 or 1 the picture itself
// when it fits and otherwise the largest size of its proportions that does (scaled down).
PixelSize window_size(PixelSize picture, PixelSize usable, int scale);

// A window of `size` centred in `usable` (halves rounded down), never left of or above it.
IRect place_window(PixelSize size, IRect usable);

// The picture's rectangle in an output of `output` pixels: fit_size, centred (halves rounded
// down). An output of the picture's own size holds it at (0, 0), unscaled.
IRect picture_rect(PixelSize picture, PixelSize output);

}  // namespace vellicor
