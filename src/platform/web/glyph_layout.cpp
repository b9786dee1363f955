/*
 * Turns UTF-8 text into one 8-bit coverage mask for a face. Decoded code points are first filtered
 * to those with a glyph, then a pen in 1/64 pixels walks them, joining ligatures and adding
 * kerning while the bounding box grows. A second pass copies each glyph's ink into a mask of that
 * size. The lookups are binary searches, so the face's tables must stay sorted.
 */
#include "platform/web/glyph_layout.h"

#include <algorithm>
#include <utility>

namespace vellicor::web {

namespace {

const GlyphImage* find_glyph(const GlyphFace& face, std::uint32_t cp) {
  const GlyphImage* end = face.glyphs + face.glyph_count;
  const GlyphImage* it = std::lower_bound(
      face.glyphs, end, cp, [](const GlyphImage& g, std::uint32_t c) { return g.codepoint < c; });
  return it != end && it->codepoint == cp ? it : nullptr;
}

// The member pointers let one search serve both ligatures and kerning; pairs must be sorted by
// first, then second.
template <typename Pair>
const Pair* find_pair(const Pair* pairs, int count, std::uint32_t a, std::uint32_t b,
                      std::uint32_t Pair::*first, std::uint32_t Pair::*second) {
  const Pair* end = pairs + count;
  const Pair* it =
      std::lower_bound(pairs, end, std::make_pair(a, b),
                       [&](const Pair& p, const std::pair<std::uint32_t, std::uint32_t>& k) {
                         return p.*first < k.first || (p.*first == k.first && p.*second < k.second);
                       });
  return it != end && it->*first == a && it->*second == b ? it : nullptr;
}

// FreeType's FT_FLOOR: the whole pixel at or below a 26.6 position.
int floor_pixel(std::int64_t x) {
  // Plain division rounds towards zero, so negatives are rounded away from it: -1 gives -1, not 0,
  // and -65 gives -2.
  return static_cast<int>(x >= 0 ? x / 64 : -((-x + 63) / 64));
}

}  // namespace

std::vector<std::uint32_t> decode_utf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t cp = b0;
    if (b0 >= 0xF0 && b0 < 0xF8) {
      extra = 3;
      cp = b0 & 0x07u;
    } else if (b0 >= 0xE0 && b0 < 0xF0) {
      extra = 2;
      cp = b0 & 0x0Fu;
    } else if (b0 >= 0xC0 && b0 < 0xE0) {
      extra = 1;
      cp = b0 & 0x1Fu;
    } else if (b0 >= 0x80) {
      extra = -1;
    }
    // A stray continuation byte (extra -1) fails here before the sum, as does a sequence cut off
    // by the end of the string.
    bool ok = extra >= 0 && i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = cp << 6 | (b & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so the rest is read afresh: E2 82 41 gives U+FFFD twice, then
      // 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

TextCoverage lay_out_text(const GlyphFace& face, const std::string& utf8) {
  std::vector<std::uint32_t> cps = decode_utf8(utf8);
  // Dropping these first lets the neighbours of a missing glyph join or kern, and means find_glyph
  // below cannot return null.
  cps.erase(std::remove_if(cps.begin(), cps.end(),
                           [&](std::uint32_t cp) { return find_glyph(face, cp) == nullptr; }),
            cps.end());
  struct Placed {
    const GlyphImage* g;
    int x;  // the pen's whole pixel
  };
  std::vector<Placed> placed;
  std::int64_t pen = 0;
  // Starting from 0 and the face height keeps the line box at least that tall; ink outside it only
  // enlarges it.
  int min_x = 0;
  int max_x = 0;
  int min_y = 0;
  int max_y = face.height;
  for (std::size_t i = 0; i < cps.size();) {
    const GlyphImage* g = nullptr;
    std::size_t used = 1;
    if (i + 1 < cps.size()) {
      const LigaturePair* lig = find_pair(face.ligature_pairs, face.ligature_pair_count, cps[i],
                                          cps[i + 1], &LigaturePair::first, &LigaturePair::second);
      if (lig != nullptr) {
        g = &face.ligatures[lig->glyph];
        used = 2;
      }
    }
    if (g == nullptr) g = find_glyph(face, cps[i]);
    const int x = floor_pixel(pen);
    placed.push_back({g, x});
    min_x = std::min(min_x, x + g->left);
    max_x = std::max(max_x, x + g->left + int(g->width));
    min_y = std::min(min_y, int(g->top));
    max_y = std::max(max_y, g->top + int(g->rows));
    pen += g->advance;
    const std::size_t next = i + used;
    if (next < cps.size()) {
      // After a ligature, cps[next - 1] is its second character, so that one kerns with what
      // follows.
      const KerningPair* k = find_pair(face.kerning, face.kerning_count, cps[next - 1], cps[next],
                                       &KerningPair::left, &KerningPair::right);
      if (k != nullptr) pen += k->adjust;
    }
    i = next;
  }
  TextCoverage out;
  if (placed.empty()) return out;
  max_x = std::max(max_x, floor_pixel(pen));  // a text of spaces is as wide as its advance
  out.w = max_x - min_x;
  out.h = max_y - min_y;
  out.alpha.assign(static_cast<std::size_t>(out.w) * out.h, 0);
  for (const Placed& p : placed) {
    const GlyphImage& g = *p.g;
    const std::uint8_t* src = face.coverage + g.start;
    for (int y = 0; y < g.ink_h; ++y) {
      const int ty = g.ink_y + y - min_y;
      if (ty < 0 || ty >= out.h) continue;
      for (int x = 0; x < g.ink_w; ++x) {
        // Subtracting min_x moves ink left of the origin into the mask: with min_x -2, position -2
        // lands in column 0.
        const int tx = p.x + g.ink_x + x - min_x;
        if (tx < 0 || tx >= out.w) continue;
        // OR keeps earlier ink where glyphs overlap; a plain store would let a zero erase it.
        out.alpha[static_cast<std::size_t>(ty) * out.w + tx] |= src[y * g.ink_w + x];
      }
    }
  }
  return out;
}

}  // namespace vellicor::web
