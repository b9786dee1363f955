// Inside the web backend only: the game's faces as the desktop renders them, rasterised at build
// time by tools/glyph_table (the native font code) and linked into the page, so the browser
// needs no font files. A text is laid out from these exactly as SDL_ttf lays it out: each glyph's
// coverage (the full line height) at its pen position plus its own offset, the pen moved on by
// the glyph's advance and the pair's kerning.
#pragma once

#include <cstdint>

namespace vellicor::web {

struct GlyphImage {
  std::uint32_t codepoint;
  std::int16_t offset;   // where the image's left column sits, from the pen (pixels)
  std::int16_t advance;  // how far the pen moves on after it (pixels)
  std::uint16_t width;   // image columns; the rows are the face's height
  std::uint32_t start;   // index of its first coverage byte in the face's coverage
};

struct KerningPair {
  std::uint32_t left;
  std::uint32_t right;
  std::int16_t adjust;  // added to the left glyph's advance when `right` follows it
};

struct GlyphFace {
  const char* request;  // the family the game asks for, as folded names compare ("yugothicui")
  int size_px;
  bool bold;
  const char* family;        // the face the desktop found for it ("DejaVu Sans")
  int height;                // every text's height, the empty text's too
  const GlyphImage* glyphs;  // sorted by codepoint
  int glyph_count;
  const KerningPair* kerning;  // sorted by (left, right)
  int kerning_count;
  const std::uint8_t* coverage;
};

// The generated table (glyph_table.cpp in the build, or glyph_table_none.cpp: no faces).
extern const GlyphFace GLYPH_FACES[];
extern const int GLYPH_FACE_COUNT;

}  // namespace vellicor::web
