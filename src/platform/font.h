// System fonts and text. Fonts are looked up by family name through fontconfig; when the family
// is missing the platform's default font is used at the same size and weight. Text is SDL_ttf's
// anti-aliased rendering in one colour on a transparent background, blended onto a canvas.
//
// Font files, opened fonts and rendered texts are cached for the whole process (fontconfig
// matching takes milliseconds, and every session opens its fonts again). A rendered text is kept
// as its coverage alone and tinted when it is blended, which gives exactly the pixels of a fresh
// coloured rendering; the cache is bounded per font, least recently used texts go first.
#pragma once

#include <memory>
#include <string>

#include "draw/canvas.h"

namespace vellicor {

struct TextSize {
  int w = 0;
  int h = 0;
};

class Font {
 public:
  // An unusable font: measures 0 x 0 and draws nothing.
  Font();
  // The family at the given pixel size and weight, or the default font. Never throws; if no font
  // file can be opened at all the result is unusable (see above) rather than an error. A size
  // below 1 gives an unusable font; sizes above 1024 are drawn at 1024.
  static Font load(const std::string& family, int size_px, bool bold);

  bool usable() const;
  // Size of the rendered text's rectangle. Empty text is 0 wide and one line high.
  TextSize measure(const std::string& utf8) const;
  // The family name of the font file in use ("" when unusable), e.g. "DejaVu Sans" when the
  // requested family is not installed. The game draws with whatever face it got; this is for
  // tests and tools, which cannot ask fontconfig themselves, to see which face that was.
  std::string family() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  friend void draw_text(Canvas&, const Font&, const std::string&, Rgb, int, int);
  friend Canvas render_text_layer(const Font&, const std::string&, Rgb);
};

// Text with the top-left corner of its rectangle at (x, y).
void draw_text(Canvas& canvas, const Font& font, const std::string& utf8, Rgb color, int x, int y);
// Text centred on (cx, cy): left edge cx - w / 2 and top cy - h / 2, halves rounded down. The
// centre is first truncated toward zero to whole pixels.
void draw_text_centered(Canvas& canvas, const Font& font, const std::string& utf8, Rgb color,
                        double cx, double cy);
// The rectangles those two cover: draw_text's at (x, y), draw_text_centered's about (cx, cy).
// Empty text is 0 wide.
IRect text_bounds(const Font& font, const std::string& utf8, int x, int y);
IRect centred_text_bounds(const Font& font, const std::string& utf8, double cx, double cy);
// A fresh rendering of the text, uncached, as a layer with per-pixel alpha (its size is
// measure()); a 0 x 0 canvas for empty text or an unusable font. Blending it at (x, y) gives the
// same pixels as draw_text at (x, y). The game never needs it: it is SDL_ttf's own output, the
// reference that tests hold the cached, tinted coverage to and that the e2e text probe looks for
// in screenshots, and only this layer may call SDL_ttf.
Canvas render_text_layer(const Font& font, const std::string& utf8, Rgb color);

}  // namespace vellicor
