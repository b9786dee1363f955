// Reads a text off a picture without OCR: renders the expected text with the game's own font and
// checks that every pixel the glyphs cover fully has the text's colour in the picture. Edge
// pixels are blended with whatever lies below and are not looked at. A different text (another
// score), or the same one a pixel off its anchor, covers other pixels and fails.
#pragma once

#include <optional>
#include <string>

#include "draw/canvas.h"
#include "platform/font.h"

namespace vellicor::testing {

struct TextProbe {
  int matched = 0;  // fully covered pixels that have the colour
  int total = 0;    // fully covered pixels
  bool found() const { return total > 0 && matched == total; }
};

// `pixel_at(x, y)` gives the picture's colour there, or none outside it. The text's top-left is
// at (x, y), or with `centred` it is centred there as the game centres texts (halves rounded
// down).
template <typename PixelAt>
TextProbe probe_text(PixelAt pixel_at, const Font& font, const std::string& text, Rgb color, int x,
                     int y, bool centred) {
  const Canvas layer = render_text_layer(font, text, color);
  if (centred) {
    x -= layer.width() / 2;
    y -= layer.height() / 2;
  }
  TextProbe probe;
  for (int ly = 0; ly < layer.height(); ++ly) {
    for (int lx = 0; lx < layer.width(); ++lx) {
      if (layer.get(lx, ly).a != 255) continue;
      ++probe.total;
      const std::optional<Rgb> got = pixel_at(x + lx, y + ly);
      if (got && *got == color) ++probe.matched;
    }
  }
  return probe;
}

}  // namespace vellicor::testing
