// Inside the web backend only: the game's faces as the desktop renders them, rasterised at build
// time by glyph_tool/ (a native program over the desktop's own font stack) and linked into the
// page, so the browser needs no font files. glyph_layout.h lays a text out from it the way the
// desktop's SDL_ttf lays it out.
#pragma once

#include <cstdint>

namespace vellicor::web {

// One glyph: where the pen puts it and how far it moves the pen on, in FreeType's 26.6 fixed
// point where SDL_ttf keeps them, and its coverage cropped to the ink.
struct GlyphImage {
  std::uint32_t codepoint;  // 0 for a ligature (found through LigaturePair)
  std::int32_t advance;     // 1/64 pixel
  std::int16_t left;        // the bitmap's left edge from the pen, whole pixels
  std::uint16_t width;      // the bitmap's columns: left + width bounds the text on the right
  std::int16_t top;         // the bitmap's top row from the line's top (negative: above it)
  std::uint16_t rows;       // the bitmap's rows: a glyph reaching past the line makes it taller
  std::int16_t ink_x;       // the stored coverage's box, from (pen, line top)
  std::int16_t ink_y;
  std::uint16_t ink_w;
  std::uint16_t ink_h;
  std::uint32_t start;  // its first byte in the face's coverage (ink_w x ink_h, row by row)
};

// The pen moves on by `adjust` (1/64 pixel) more after `left` when `right` follows it.
struct KerningPair {
  std::uint32_t left;
  std::uint32_t right;
  std::int32_t adjust;
};

// Two characters drawn as one glyph (ligatures[glyph]).
struct LigaturePair {
  std::uint32_t first;
  std::uint32_t second;
  std::uint32_t glyph;
};

struct GlyphFace {
  const char* request;  // the family the game asks for, folded as names compare ("yugothicui")
  int size_px;
  bool bold;
  const char* family;  // the face the desktop found for it ("DejaVu Sans")
  int height;          // the line's height: the empty text's, and every text's that stays in it
  const GlyphImage* glyphs;  // sorted by codepoint
  int glyph_count;
  const GlyphImage* ligatures;
  int ligature_count;
  const KerningPair* kerning;  // sorted by (left, right)
  int kerning_count;
  const LigaturePair* ligature_pairs;  // sorted by (first, second)
  int ligature_pair_count;
  const std::uint8_t* coverage;
};

// The generated table (glyph_table.cpp in the build, or glyph_table_none.cpp: no faces).
extern const GlyphFace GLYPH_FACES[];
extern const int GLYPH_FACE_COUNT;

}  // namespace vellicor::web
