// The glyph table of the page (platform/web/glyph_table.h), made natively at build time: every
// face the game draws, at the size it draws it, with every printable ASCII character, as the
// desktop renders them. The coverage is the desktop's own SDL_ttf rendering (Font and
// render_text_layer); the layout data SDL_ttf keeps to itself (HarfBuzz's advances and kerning
// in 1/64 pixel, each bitmap's left edge, ligatures) comes from the same font file at the same
// size through FreeType and HarfBuzz, set up as SDL_ttf 2.20 sets them up. This native build tool
// is the one program outside platform/sdl that opens font files.
//
//   glyph_table_tool OUT.cpp   writes the table (and says how well it matches)
//   glyph_table_tool --check   lays texts out from the table and compares them with the desktop's
//                              rendering: every pair of characters, the game's own texts and
//                              random ones; exit status 1 on any difference
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "platform/font.h"
#include "platform/web/glyph_layout.h"
#include "platform/web/glyph_table.h"

namespace {

using namespace vellicor;

// Every Font::load of the game: the family it asks for, the size in pixels, bold.
struct FaceSpec {
  const char* family;
  int size_px;
  bool bold;
};
constexpr FaceSpec GAME_FACES[] = {
    {"yu gothic ui", 22, false}, {"yu gothic ui", 32, true}, {"yu gothic ui", 42, true},
    {"yu gothic ui", 56, true},  {"yu gothic ui", 96, true}, {"consolas", 18, false},
    {"consolas", 18, true},      {"consolas", 28, true},
};

// Texts the game draws (with numbers where it puts numbers in), for the check.
const char* const GAME_TEXTS[] = {
    "VELLICOR",
    "Trial Version",
    "PRESS ANY KEY",
    "TRIAL MODE",
    "STORY 1",
    "Story 1 / Blue",
    "BEST SCORE",
    "ENTER: START STORY 1   ESC: TITLE",
    "PAUSED",
    "P / PAUSE: RESUME   ESC: LEAVE",
    "GAME OVER",
    "STAGE CLEARED",
    "BONUS +1500",
    "CHAIN x12",
    "COMBO  x3",
    "GRAZE  27",
    "GRAZE +15",
    "HI-SCORE  0033486",
    "SCORE  0001234",
    "HP 100",
    "WAVE   3 / 6",
    "CLEAR  2",
    "PARRY  K",
    "SHOOT  J",
    "DASH  SHIFT",
    "REPLAY",
    "REPLAY  PAUSED",
    "Press J to retry",
    "Press J to return",
    "Trial version",
    "0123456789",
    "33486",
    "840",
    "+250",
    "x2",
};

std::string fold_name(const std::string& name) {
  std::string out;
  for (char ch : name) {
    if (ch != ' ') out.push_back(char(std::tolower(static_cast<unsigned char>(ch))));
  }
  return out;
}

// The file fontconfig gives for the family the desktop font reports, in its weight.
bool find_file(const std::string& family, bool bold, std::string& path, int& index) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (m == nullptr) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int weight = 0;
  bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch &&
            family == reinterpret_cast<const char*>(fam);
  FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
  // A regular face made bold by SDL_ttf's own emboldening is not modelled here.
  if (bold && weight < FC_WEIGHT_DEMIBOLD) ok = false;
  if (ok) {
    path = reinterpret_cast<const char*>(file);
    index = 0;
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
  }
  FcPatternDestroy(m);
  return ok;
}

// What HarfBuzz makes of a text, shaped as SDL_ttf shapes it (left to right, script unset).
struct Shaped {
  std::vector<hb_glyph_info_t> info;
  std::vector<hb_glyph_position_t> pos;
};

Shaped shape(hb_font_t* font, const std::string& text) {
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
  hb_buffer_add_utf8(buffer, text.c_str(), -1, 0, -1);
  hb_shape(font, buffer, nullptr, 0);
  unsigned int n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
  Shaped out{{info, info + n}, {pos, pos + n}};
  hb_buffer_destroy(buffer);
  return out;
}

// A face's table while it is made: the GlyphFace points into these.
struct FaceData {
  std::string request;
  std::string family;
  FaceSpec spec{};
  Font font;
  std::vector<web::GlyphImage> glyphs;
  std::vector<web::GlyphImage> ligatures;
  std::vector<web::KerningPair> kerning;
  std::vector<web::LigaturePair> ligature_pairs;
  std::vector<std::uint8_t> coverage;
  web::GlyphFace face{};
  int unmodelled = 0;  // pairs HarfBuzz positions in a way the table cannot say
};

std::string utf8_of(std::uint32_t cp) {
  return std::string(1, static_cast<char>(cp));  // printable ASCII only
}

// The glyph's coverage as the desktop renders it alone, cropped to its ink. False when the
// rendering's height is not the one the glyph's rows give it.
bool take_image(FaceData& d, const std::string& text, web::GlyphImage& g) {
  const Canvas layer = render_text_layer(d.font, text, Rgb{255, 255, 255});
  const int min_y = std::min(0, int(g.top));
  if (layer.height() != std::max(d.face.height, g.top + int(g.rows)) - min_y) return false;
  int x0 = layer.width(), y0 = layer.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < layer.height(); ++y) {
    for (int x = 0; x < layer.width(); ++x) {
      if ((layer.pixels()[y * layer.width() + x] >> 24) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  g.start = static_cast<std::uint32_t>(d.coverage.size());
  if (x1 < 0) {  // no ink (a space)
    g.ink_x = 0;
    g.ink_y = 0;
    g.ink_w = g.ink_h = 0;
    return true;
  }
  // The rendering's column 0 is the pen's pixel plus min(0, left); its row 0 is the line's top,
  // or the bitmap's top above it.
  g.ink_x = static_cast<std::int16_t>(x0 + std::min(0, int(g.left)));
  g.ink_y = static_cast<std::int16_t>(y0 + min_y);
  g.ink_w = static_cast<std::uint16_t>(x1 - x0 + 1);
  g.ink_h = static_cast<std::uint16_t>(y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      d.coverage.push_back(static_cast<std::uint8_t>(layer.pixels()[y * layer.width() + x] >> 24));
    }
  }
  return true;
}

// The bitmap's place as SDL_ttf reads it from the glyph slot after loading.
void set_bitmap(web::GlyphImage& g, FT_GlyphSlot slot, int ascent) {
  g.left = static_cast<std::int16_t>(slot->bitmap_left);
  g.width = static_cast<std::uint16_t>(slot->bitmap.width);
  g.top = static_cast<std::int16_t>(ascent - slot->bitmap_top);
  g.rows = static_cast<std::uint16_t>(slot->bitmap.rows);
}

void link_face(FaceData& d) {
  d.face.request = d.request.c_str();
  d.face.size_px = d.spec.size_px;
  d.face.bold = d.spec.bold;
  d.face.family = d.family.c_str();
  d.face.glyphs = d.glyphs.data();
  d.face.glyph_count = static_cast<int>(d.glyphs.size());
  d.face.ligatures = d.ligatures.data();
  d.face.ligature_count = static_cast<int>(d.ligatures.size());
  d.face.kerning = d.kerning.data();
  d.face.kerning_count = static_cast<int>(d.kerning.size());
  d.face.ligature_pairs = d.ligature_pairs.data();
  d.face.ligature_pair_count = static_cast<int>(d.ligature_pairs.size());
  d.face.coverage = d.coverage.data();
}

bool make_face(FT_Library ft, const FaceSpec& spec, FaceData& d) {
  d.spec = spec;
  d.request = fold_name(spec.family);
  d.font = Font::load(spec.family, spec.size_px, spec.bold);
  if (!d.font.usable()) return false;
  d.family = d.font.family();
  d.face.height = d.font.measure("").h;
  std::string path;
  int index = 0;
  if (!find_file(d.family, spec.bold, path, index)) {
    std::fprintf(stderr, "glyph_table_tool: no file for %s%s\n", d.family.c_str(),
                 spec.bold ? " bold" : "");
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(ft, path.c_str(), index, &face) != 0) return false;
  // TTF_OpenFontIndex: the size in points at FreeType's 72 dpi, i.e. in pixels.
  FT_Set_Char_Size(face, 0, spec.size_px * 64, 0, 0);
  hb_font_t* hb = hb_ft_font_create(face, nullptr);
  hb_ft_font_set_load_flags(hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
  hb_ft_font_changed(hb);
  // SDL_ttf's ascent: FreeType's, rounded up to whole pixels; bitmaps hang from it.
  const int ascent =
      static_cast<int>((FT_MulFix(face->ascender, face->size->metrics.y_scale) + 63) >> 6);

  std::map<std::uint32_t, std::int32_t> advance;
  for (std::uint32_t cp = 32; cp < 127; ++cp) {
    const std::string text = utf8_of(cp);
    const Shaped s = shape(hb, text);
    if (s.info.size() != 1 || s.info[0].codepoint == 0) continue;
    if (FT_Load_Glyph(face, s.info[0].codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) {
      continue;
    }
    web::GlyphImage g{};
    g.codepoint = cp;
    g.advance = s.pos[0].x_advance;
    set_bitmap(g, face->glyph, ascent);
    if (!take_image(d, text, g)) {
      std::fprintf(stderr, "glyph_table_tool: %s %d: '%c' is not rendered as its metrics say\n",
                   d.family.c_str(), spec.size_px, static_cast<char>(cp));
      continue;
    }
    d.glyphs.push_back(g);
    advance[cp] = g.advance;
  }
  for (const web::GlyphImage& a : std::vector<web::GlyphImage>(d.glyphs)) {
    for (const web::GlyphImage& b : std::vector<web::GlyphImage>(d.glyphs)) {
      const std::string text = utf8_of(a.codepoint) + utf8_of(b.codepoint);
      const Shaped s = shape(hb, text);
      if (s.info.size() == 1) {
        if (FT_Load_Glyph(face, s.info[0].codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) !=
            0) {
          ++d.unmodelled;
          continue;
        }
        web::GlyphImage g{};
        g.advance = s.pos[0].x_advance;
        set_bitmap(g, face->glyph, ascent);
        if (!take_image(d, text, g)) {
          ++d.unmodelled;
          continue;
        }
        d.ligature_pairs.push_back(
            {a.codepoint, b.codepoint, static_cast<std::uint32_t>(d.ligatures.size())});
        d.ligatures.push_back(g);
        continue;
      }
      if (s.info.size() != 2 || s.pos[1].x_advance != advance[b.codepoint] ||
          s.pos[0].x_offset != 0 || s.pos[1].x_offset != 0 || s.pos[0].y_offset != 0 ||
          s.pos[1].y_offset != 0) {
        ++d.unmodelled;
      }
      const std::int32_t adjust = s.pos[0].x_advance - advance[a.codepoint];
      if (adjust != 0) d.kerning.push_back({a.codepoint, b.codepoint, adjust});
    }
  }
  hb_font_destroy(hb);
  FT_Done_Face(face);
  link_face(d);
  return true;
}

// Lays `text` out from the table and compares with the desktop's rendering.
bool same_as_desktop(const FaceData& d, const std::string& text) {
  const web::TextCoverage mine = web::lay_out_text(d.face, text);
  const Canvas real = render_text_layer(d.font, text, Rgb{255, 255, 255});
  if (mine.w != real.width() || mine.h != real.height()) return false;
  for (std::size_t i = 0; i < mine.alpha.size(); ++i) {
    if (mine.alpha[i] != (real.pixels()[i] >> 24)) return false;
  }
  return true;
}

// Every pair, the game's texts, and random texts of 3 to 24 characters; the differing ones.
int check_face(const FaceData& d, int& checked) {
  std::vector<std::string> texts(std::begin(GAME_TEXTS), std::end(GAME_TEXTS));
  for (const web::GlyphImage& a : d.glyphs) {
    for (const web::GlyphImage& b : d.glyphs)
      texts.push_back(utf8_of(a.codepoint) + utf8_of(b.codepoint));
  }
  std::mt19937 gen(20261218u);  // fixed: the same texts on every run
  for (int n = 0; n < 2000; ++n) {
    std::string t;
    const int length = 3 + static_cast<int>(gen() % 22);
    for (int i = 0; i < length; ++i) t += static_cast<char>(32 + gen() % 95);
    texts.push_back(t);
  }
  int differ = 0;
  const int before = checked;
  for (const std::string& t : texts) {
    ++checked;
    if (same_as_desktop(d, t)) continue;
    if (differ < 5) {
      std::fprintf(stderr, "glyph_table_tool: %s %d%s: \"%s\" differs from the desktop's\n",
                   d.family.c_str(), d.spec.size_px, d.spec.bold ? " bold" : "", t.c_str());
    }
    ++differ;
  }
  std::printf("  %s %d%s: %d glyphs, %zu kerning pairs, %zu ligatures; %d of %d texts differ\n",
              d.family.c_str(), d.spec.size_px, d.spec.bold ? " bold" : "", d.face.glyph_count,
              d.kerning.size(), d.ligatures.size(), differ, checked - before);
  return differ;
}

void write_glyphs(std::ofstream& out, const std::string& name,
                  const std::vector<web::GlyphImage>& glyphs) {
  out << "const GlyphImage " << name << "[] = {\n";
  for (const web::GlyphImage& g : glyphs) {
    out << "    {" << g.codepoint << ", " << g.advance << ", " << g.left << ", " << g.width << ", "
        << g.top << ", " << g.rows << ", " << g.ink_x << ", " << g.ink_y << ", " << g.ink_w << ", "
        << g.ink_h << ", " << g.start << "},\n";
  }
  if (glyphs.empty()) out << "    {},\n";
  out << "};\n";
}

bool write_table(const std::vector<FaceData>& faces, const std::string& path) {
  std::ofstream out(path);
  out << "// Generated by glyph_table_tool from the desktop's fonts; do not edit.\n"
      << "#include \"platform/web/glyph_table.h\"\n\nnamespace vellicor::web {\nnamespace {\n";
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const FaceData& d = faces[f];
    const std::string n = std::to_string(f);
    write_glyphs(out, "glyphs" + n, d.glyphs);
    write_glyphs(out, "ligatures" + n, d.ligatures);
    out << "const KerningPair kerning" << n << "[] = {\n";
    for (const web::KerningPair& k : d.kerning) {
      out << "    {" << k.left << ", " << k.right << ", " << k.adjust << "},\n";
    }
    if (d.kerning.empty()) out << "    {},\n";
    out << "};\nconst LigaturePair ligature_pairs" << n << "[] = {\n";
    for (const web::LigaturePair& l : d.ligature_pairs) {
      out << "    {" << l.first << ", " << l.second << ", " << l.glyph << "},\n";
    }
    if (d.ligature_pairs.empty()) out << "    {},\n";
    // A string literal keeps the compiler fast on a megabyte of coverage.
    out << "};\nconst unsigned char coverage" << n << "[] =\n    \"";
    int column = 0;
    for (std::uint8_t byte : d.coverage) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%o", byte);
      out << buffer;
      column += static_cast<int>(std::char_traits<char>::length(buffer));
      if (column > 90) {
        out << "\"\n    \"";
        column = 0;
      }
    }
    out << "\";\n";
  }
  out << "}  // namespace\n\nconst GlyphFace GLYPH_FACES[] = {\n";
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const FaceData& d = faces[f];
    const std::string n = std::to_string(f);
    out << "    {\"" << d.request << "\", " << d.spec.size_px << ", "
        << (d.spec.bold ? "true" : "false") << ", \"" << d.family << "\", " << d.face.height
        << ", glyphs" << n << ", " << d.glyphs.size() << ", ligatures" << n << ", "
        << d.ligatures.size() << ", kerning" << n << ", " << d.kerning.size() << ", ligature_pairs"
        << n << ", " << d.ligature_pairs.size() << ", coverage" << n << "},\n";
  }
  if (faces.empty()) out << "    {},\n";
  out << "};\nconst int GLYPH_FACE_COUNT = " << faces.size()
      << ";\n\n}  // namespace vellicor::web\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string arg = argc > 1 ? argv[1] : "";
  if (argc != 2 || arg.empty()) {
    std::fprintf(stderr, "usage: glyph_table_tool OUT.cpp | --check\n");
    return 2;
  }
  FT_Library ft = nullptr;
  if (FT_Init_FreeType(&ft) != 0 || FcInit() != FcTrue) return 1;
  std::vector<FaceData> faces;
  faces.reserve(std::size(GAME_FACES));
  for (const FaceSpec& spec : GAME_FACES) {
    faces.emplace_back();
    if (!make_face(ft, spec, faces.back())) {
      std::fprintf(stderr, "glyph_table_tool: %s %d%s left out: no usable face\n", spec.family,
                   spec.size_px, spec.bold ? " bold" : "");
      faces.pop_back();
    }
  }
  int checked = 0;
  int differ = 0;
  int unmodelled = 0;
  std::size_t bytes = 0;
  for (const FaceData& d : faces) {
    differ += check_face(d, checked);
    unmodelled += d.unmodelled;
    bytes += d.coverage.size();
  }
  std::printf(
      "glyph table: %zu faces, %zu bytes of coverage; %d texts laid out, %d differ from the "
      "desktop's rendering; %d pairs positioned beyond the table's model\n",
      faces.size(), bytes, checked, differ, unmodelled);
  FT_Done_FreeType(ft);
  if (arg == "--check") return differ == 0 && faces.size() == std::size(GAME_FACES) ? 0 : 1;
  return write_table(faces, arg) ? 0 : 1;
}
