#include "platform/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vellicor {

namespace {

constexpr int MAX_SIZE_PX = 1024;
// Per font: the HUD redraws a handful of changing numbers every frame, floating texts add a few
// more; 256 distinct strings (and at most 8 MB of coverage) hold a whole session's working set.
constexpr std::size_t TEXT_CACHE_ENTRIES = 256;
constexpr std::size_t TEXT_CACHE_BYTES = 8u << 20;

struct FontFile {
  std::string path;
  int index = 0;
  std::string family;
  bool synthetic_bold = false;  // bold asked for, but the file is a regular face
};

// One text's rendering: its coverage (alpha) with the width and height of SDL_ttf's surface.
struct Coverage {
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> alpha;
};

// The pixels of a blended rendering as ARGB8888, row by row (pitch in words == w). Empty when
// SDL_ttf could not render the text.
struct Rendered {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> argb;
};

Rendered render_blended(TTF_Font* font, const std::string& text, Rgb color) {
  Rendered out;
  if (font == nullptr || text.empty()) return out;
  const SDL_Color c{static_cast<Uint8>(std::clamp(color.r, 0, 255)),
                    static_cast<Uint8>(std::clamp(color.g, 0, 255)),
                    static_cast<Uint8>(std::clamp(color.b, 0, 255)), 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), c);
  if (s == nullptr) return out;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = conv;
    if (s == nullptr) return out;
  }
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  out.w = s->w;
  out.h = s->h;
  out.argb.resize(static_cast<std::size_t>(out.w) * out.h);
  for (int y = 0; y < out.h; ++y) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch;
    std::memcpy(out.argb.data() + std::size_t(y) * out.w, row, std::size_t(out.w) * 4);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace

struct Font::Impl {
  Impl(TTF_Font* f, FontFile file_) : font(f), file(std::move(file_)) {}
  // Fonts live as long as the process (see Registry), so the TTF_Font is never closed after
  // FreeType has gone.
  ~Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The cached coverage of a text, rendering it on a miss. Failures are cached too (w == 0), so
  // a text SDL_ttf refuses is not retried every frame.
  const Coverage& coverage(const std::string& text) {
    auto it = index.find(text);
    if (it != index.end()) {
      lru.splice(lru.begin(), lru, it->second);
      return it->second->second;
    }
    // Blended output is (colour, coverage): render in white and keep the alpha only.
    const Rendered r = render_blended(font, text, Rgb{255, 255, 255});
    Coverage cov;
    cov.w = r.w;
    cov.h = r.h;
    cov.alpha.resize(r.argb.size());
    for (std::size_t i = 0; i < r.argb.size(); ++i) cov.alpha[i] = std::uint8_t(r.argb[i] >> 24);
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

  TTF_Font* font;
  FontFile file;
  std::list<std::pair<std::string, Coverage>> lru;  // most recently used first
  std::unordered_map<std::string, std::list<std::pair<std::string, Coverage>>::iterator> index;
  std::size_t bytes = 0;
};

namespace {

// Family names compare the way fontconfig compares them: ignoring case and blanks.
std::string fold_name(const std::string& name) {
  std::string out;
  for (char ch : name) {
    if (ch != ' ') out.push_back(char(std::tolower(static_cast<unsigned char>(ch))));
  }
  return out;
}

// Process-wide font state: fontconfig lookups, opened fonts and our own reference on SDL_ttf.
// Deliberately never destroyed: whatever order the platform shuts down in, a cached TTF_Font is
// never closed after FreeType is gone, and our TTF_Init reference keeps FreeType alive while
// the program still holds fonts. The OS reclaims it all at exit.
class Registry {
 public:
  static Registry& get() {
    static Registry* registry = new Registry();  // NOLINT: intentionally leaked, see above
    return *registry;
  }

  std::shared_ptr<Font::Impl> open(const std::string& family, int size_px, bool bold) {
    if (!ttf_ok_) return nullptr;
    const FontFile file = lookup(family, bold);
    if (auto f = open_file(file, size_px)) return f;
    // The matched file would not open: fall back to the default face of that weight.
    const FontFile fallback = default_match(bold);
    if (fallback.path != file.path || fallback.index != file.index) {
      return open_file(fallback, size_px);
    }
    return nullptr;
  }

 private:
  Registry() {
    // Our own reference, taken whether or not the platform initialised SDL_ttf already.
    ttf_ok_ = TTF_Init() == 0;
    fc_ok_ = FcInit() == FcTrue;
  }

  static bool family_matches(FcPattern* match, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (name != nullptr && fold_name(reinterpret_cast<const char*>(name)) == fold_name(family)) {
        return true;
      }
    }
    return false;
  }

  // The fixed-width spacing (FC_MONO, FC_DUAL or FC_CHARCELL) that fontconfig's configuration
  // gives a family it knows: a spacing set on the substituted pattern, or FC_MONO when its
  // aliases lead to the generic "monospace" (as "Consolas" does). -1 for a family of no known
  // fixed spacing: proportional faces carry no spacing, so for them nothing can be compared.
  static int requested_spacing(FcPattern* substituted) {
    int spacing = -1;
    if (FcPatternGetInteger(substituted, FC_SPACING, 0, &spacing) == FcResultMatch &&
        spacing != FC_PROPORTIONAL) {
      return spacing;
    }
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(substituted, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (name != nullptr && fold_name(reinterpret_cast<const char*>(name)) == "monospace") {
        return FC_MONO;
      }
    }
    return -1;
  }

  // fontconfig's best match for the pattern; an empty family asks for the default face.
  FontFile match(const std::string& family, bool bold, bool require_family) const {
    FontFile out;
    if (!fc_ok_) return out;
    FcPattern* pat = FcPatternCreate();
    if (pat == nullptr) return out;
    if (!family.empty()) {
      FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    const int wanted_spacing = requested_spacing(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (m == nullptr) return out;
    // fontconfig always answers with something. The family itself is taken; so is a stand-in
    // of the family's own fixed spacing (a monospace face for "consolas": columns of digits
    // stay aligned), which is closer than the proportional default. Any other stand-in (e.g. a
    // proportional face for "yu gothic ui") gives way to the default face.
    int spacing = -1;
    FcPatternGetInteger(m, FC_SPACING, 0, &spacing);
    const bool same_fixed_spacing = wanted_spacing >= 0 && spacing == wanted_spacing;
    if (!require_family || family_matches(m, family) || same_fixed_spacing) {
      FcChar8* path = nullptr;
      FcChar8* fam = nullptr;
      int index = 0;
      int weight = FC_WEIGHT_REGULAR;
      if (FcPatternGetString(m, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        out.path = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(m, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch && fam != nullptr) {
          out.family = reinterpret_cast<const char*>(fam);
        }
        FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
        out.synthetic_bold = bold && weight < FC_WEIGHT_DEMIBOLD;
      }
    }
    FcPatternDestroy(m);
    return out;
  }

  FontFile default_match(bool bold) {
    const auto key = std::make_pair(std::string(), bold);
    auto it = lookups_.find(key);
    if (it != lookups_.end()) return it->second;
    FontFile f = match(std::string(), bold, false);
    lookups_.emplace(key, f);
    return f;
  }

  FontFile lookup(const std::string& family, bool bold) {
    const std::string key_name = fold_name(family);
    const auto key = std::make_pair(key_name, bold);
    auto it = lookups_.find(key);
    if (it != lookups_.end()) return it->second;
    FontFile f;
    if (!key_name.empty()) f = match(family, bold, true);
    if (f.path.empty()) f = default_match(bold);
    lookups_.emplace(key, f);
    return f;
  }

  std::shared_ptr<Font::Impl> open_file(const FontFile& file, int size_px) {
    if (file.path.empty()) return nullptr;
    const auto key = std::make_tuple(file.path, file.index, size_px, file.synthetic_bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), size_px, file.index);
    if (f == nullptr) return nullptr;
    if (file.synthetic_bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    auto impl = std::make_shared<Font::Impl>(f, file);
    fonts_.emplace(key, impl);
    return impl;
  }

  bool ttf_ok_ = false;
  bool fc_ok_ = false;
  std::map<std::pair<std::string, bool>, FontFile> lookups_;
  std::map<std::tuple<std::string, int, int, bool>, std::shared_ptr<Font::Impl>> fonts_;
};

}  // namespace

Font Font::load(const std::string& family, int size_px, bool bold) {
  Font f;
  if (size_px < 1) return f;
  f.impl_ = Registry::get().open(family, std::min(size_px, MAX_SIZE_PX), bold);
  return f;
}

std::string Font::family() const {
  return impl_ ? impl_->file.family : std::string();
}

TextSize Font::measure(const std::string& utf8) const {
  if (!impl_) return {};
  if (utf8.empty()) return {0, TTF_FontHeight(impl_->font)};
  // The rendered surface's own size, so centring always matches what is drawn.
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
  const Rendered r = render_blended(font.impl_->font, utf8, color);
  Canvas layer(r.w, r.h);
  std::copy(r.argb.begin(), r.argb.end(), layer.pixels());
  return layer;
}

}  // namespace vellicor
