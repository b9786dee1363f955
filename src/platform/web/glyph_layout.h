// Inside the web backend only (and the glyph tool's check): a text laid out from a glyph table
// face as SDL_ttf 2.20 with HarfBuzz lays it out on the desktop. The pen starts at 0 and moves
// on by each glyph's advance plus the pair's kerning, in 1/64 pixel; each glyph's bitmap goes at
// the pen's whole pixel (rounded down) plus its left edge; the text's rectangle runs from the
// leftmost bitmap column (or 0) to the rightmost (or the final pen), and from the line's top and
// bottom or the bitmaps' where they reach past them; overlapping coverage is
// OR-ed together, as SDL_ttf's blended rendering does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/web/glyph_table.h"

namespace vellicor::web {

struct TextCoverage {
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> alpha;  // w x h, row by row
};

// The text's coverage; 0 x 0 for a text with no character the face has. Characters the face
// lacks are left out; malformed UTF-8 reads as U+FFFD (which no face has).
TextCoverage lay_out_text(const GlyphFace& face, const std::string& utf8);

// The code points of UTF-8 text, a malformed or cut-short sequence as one U+FFFD per byte.
std::vector<std::uint32_t> decode_utf8(const std::string& utf8);

}  // namespace vellicor::web
