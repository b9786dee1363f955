// Text in the page from the glyph table linked into the build (glyph_table.h): the same faces,
// sizes and pixels as the desktop's SDL_ttf rendering, with no font files in the browser. A
// text's coverage is laid out once and cached, as on the desktop.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/web/glyph_table.h"

namespace vellicor {

namespace {

constexpr std::size_t TEXT_CACHE_ENTRIES = 256;
constexpr std::size_t TEXT_CACHE_BYTES = 8u << 20;

struct Coverage {
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> alpha;
};

std::string fold_name(const std::string& name) {
  std::string out;
  for (char ch : name) {
    if (ch != ' ') out.push_back(char(std::tolower(static_cast<unsigned char>(ch))));
  }
  return out;
}

// The next code point of UTF-8 text; a malformed byte reads as U+FFFD and moves on by one.
std::uint32_t next_codepoint(const std::string& s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  std::uint32_t cp = b0;
  if (b0 >= 0xF0 && b0 < 0xF8) {
    extra = 3;
    cp = b0 & 0x07u;
  } else if (b0 >= 0xE0) {
    extra = 2;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xC0) {
    extra = 1;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0x80) {
    ++i;
    return 0xFFFD;
  }
  if (i + extra >= s.size()) {  // cut short
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = cp << 6 | (b & 0x3Fu);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

int truncate_coord(double v) {
  if (!(v > -1.0e9)) return v != v ? 0 : -1000000000;
  if (!(v < 1.0e9)) return 1000000000;
  return static_cast<int>(v);
}

}  // namespace

struct Font::Impl {
  explicit Impl(const web::GlyphFace& f) : face(f) {}

  const web::GlyphImage* glyph(std::uint32_t cp) const {
    const web::GlyphImage* end = face.glyphs + face.glyph_count;
    const web::GlyphImage* it =
        std::lower_bound(face.glyphs, end, cp,
                         [](const web::GlyphImage& g, std::uint32_t c) { return g.codepoint < c; });
    return it != end && it->codepoint == cp ? it : nullptr;
  }

  int kerning(std::uint32_t left, std::uint32_t right) const {
    const web::KerningPair* end = face.kerning + face.kerning_count;
    const web::KerningPair* it = std::lower_bound(
        face.kerning, end, std::make_pair(left, right),
        [](const web::KerningPair& k, const std::pair<std::uint32_t, std::uint32_t>& p) {
          return k.left < p.first || (k.left == p.first && k.right < p.second);
        });
    return it != end && it->left == left && it->right == right ? it->adjust : 0;
  }

  // The text laid out as the desktop lays it out: pen positions from the advances and the
  // kerning, each glyph's image at its pen plus offset, the text's rectangle from the leftmost
  // to the rightmost column any image or the final pen reaches. Where images overlap, the
  // greater coverage wins. A character the table lacks is skipped.
  Coverage layout(const std::string& text) const {
    struct Placed {
      const web::GlyphImage* g;
      int x;
    };
    std::vector<Placed> placed;
    int pen = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
      const std::uint32_t cp = next_codepoint(text, i);
      const web::GlyphImage* g = glyph(cp);
      if (g == nullptr) continue;
      if (previous != 0) pen += kerning(previous, cp);
      placed.push_back({g, pen + g->offset});
      pen += g->advance;
      previous = cp;
    }
    Coverage out;
    if (placed.empty()) return out;
    int left = 0;
    int right = pen;
    for (const Placed& p : placed) {
      left = std::min(left, p.x);
      right = std::max(right, p.x + int(p.g->width));
    }
    out.w = right - left;
    out.h = face.height;
    out.alpha.assign(static_cast<std::size_t>(out.w) * out.h, 0);
    for (const Placed& p : placed) {
      const std::uint8_t* src = face.coverage + p.g->start;
      for (int y = 0; y < out.h; ++y) {
        std::uint8_t* row = out.alpha.data() + static_cast<std::size_t>(y) * out.w + (p.x - left);
        const std::uint8_t* from = src + static_cast<std::size_t>(y) * p.g->width;
        for (int x = 0; x < p.g->width; ++x) row[x] = std::max(row[x], from[x]);
      }
    }
    return out;
  }

  const Coverage& coverage(const std::string& text) {
    auto it = index.find(text);
    if (it != index.end()) {
      lru.splice(lru.begin(), lru, it->second);
      return it->second->second;
    }
    Coverage cov = layout(text);
    bytes += cov.alpha.size();
    lru.emplace_front(text, std::move(cov));
    index.emplace(text, lru.begin());
    while (lru.size() > 1 && (lru.size() > TEXT_CACHE_ENTRIES || bytes > TEXT_CACHE_BYTES)) {
      bytes -= lru.back().second.alpha.size();
      index.erase(lru.back().first);
      lru.pop_back();
    }
    return lru.front().second;
  }

  const web::GlyphFace& face;
  std::list<std::pair<std::string, Coverage>> lru;
  std::unordered_map<std::string, std::list<std::pair<std::string, Coverage>>::iterator> index;
  std::size_t bytes = 0;
};

namespace {

// One Impl per face for the whole process, as the desktop keeps its opened fonts.
std::shared_ptr<Font::Impl> face_impl(const std::string& family, int size_px, bool bold) {
  static std::vector<std::shared_ptr<Font::Impl>> opened(
      static_cast<std::size_t>(web::GLYPH_FACE_COUNT));
  const std::string key = fold_name(family);
  for (int i = 0; i < web::GLYPH_FACE_COUNT; ++i) {
    const web::GlyphFace& f = web::GLYPH_FACES[i];
    if (f.size_px == size_px && f.bold == bold && key == f.request) {
      if (!opened[i]) opened[i] = std::make_shared<Font::Impl>(f);
      return opened[i];
    }
  }
  return nullptr;
}

}  // namespace

Font::Font() = default;

Font Font::load(const std::string& family, int size_px, bool bold) {
  Font f;
  if (size_px < 1) return f;
  // Only the faces the game draws are in the table; any other gives an unusable font.
  f.impl_ = face_impl(family, size_px, bold);
  return f;
}

bool Font::usable() const {
  return impl_ != nullptr;
}

std::string Font::family() const {
  return impl_ ? impl_->face.family : std::string();
}

TextSize Font::measure(const std::string& utf8) const {
  if (!impl_) return {};
  if (utf8.empty()) return {0, impl_->face.height};
  const Coverage& c = impl_->coverage(utf8);
  return {c.w, c.h};
}

void draw_text(Canvas& canvas, const Font& font, const std::string& utf8, Rgb color, int x, int y) {
  if (!font.impl_ || utf8.empty()) return;
  const Coverage& c = font.impl_->coverage(utf8);
  canvas.blend_mask(c.alpha.data(), c.w, c.h, c.w, x, y, color);
}

IRect text_bounds(const Font& font, const std::string& utf8, int x, int y) {
  const TextSize s = font.measure(utf8);
  return {x, y, utf8.empty() ? 0 : s.w, s.h};
}

IRect centred_text_bounds(const Font& font, const std::string& utf8, double cx, double cy) {
  const TextSize s = font.measure(utf8);
  return {truncate_coord(cx) - s.w / 2, truncate_coord(cy) - s.h / 2, utf8.empty() ? 0 : s.w, s.h};
}

void draw_text_centered(Canvas& canvas, const Font& font, const std::string& utf8, Rgb color,
                        double cx, double cy) {
  if (!font.usable() || utf8.empty()) return;
  const IRect r = centred_text_bounds(font, utf8, cx, cy);
  draw_text(canvas, font, utf8, color, r.x, r.y);
}

Canvas render_text_layer(const Font& font, const std::string& utf8, Rgb color) {
  if (!font.impl_ || utf8.empty()) return Canvas(0, 0);
  const Coverage c = font.impl_->layout(utf8);
  Canvas layer(c.w, c.h);
  const std::uint32_t rgb = (std::uint32_t(std::clamp(color.r, 0, 255)) << 16) |
                            (std::uint32_t(std::clamp(color.g, 0, 255)) << 8) |
                            std::uint32_t(std::clamp(color.b, 0, 255));
  std::uint32_t* px = layer.pixels();
  for (std::size_t i = 0; i < c.alpha.size(); ++i) px[i] = std::uint32_t(c.alpha[i]) << 24 | rgb;
  return layer;
}

}  // namespace vellicor
