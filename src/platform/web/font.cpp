// Text in the page from the glyph table linked into the build (glyph_table.h, laid out by
// glyph_layout.h): the same faces, sizes and pixels as the desktop's SDL_ttf rendering, with no
// font files in the browser. A text's coverage is laid out once and cached, as on the desktop.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/web/glyph_layout.h"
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

}  // namespace

struct Font::Impl {
  explicit Impl(const web::GlyphFace& f) : face(f) {}

  Coverage layout(const std::string& text) const {
    web::TextCoverage laid = web::lay_out_text(face, text);
    return {laid.w, laid.h, std::move(laid.alpha)};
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

Font Font::load(const std::string& family, int size_px, bool bold) {
  Font f;
  if (size_px < 1) return f;
  // Only the faces the game draws are in the table; any other gives an unusable font.
  f.impl_ = face_impl(family, size_px, bold);
  return f;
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
