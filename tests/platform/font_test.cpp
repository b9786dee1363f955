// Fonts through fontconfig with the default-font fallback, and text drawn through the coverage
// cache. Needs no window: the platform layer initialises SDL_ttf itself.
#include "platform/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace vellicor {
namespace {

std::string fold(std::string name) {
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool same_pixels(const Canvas& a, const Canvas& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.pixels(), a.pixels() + std::size_t(a.width()) * a.height(), b.pixels());
}

// Smallest rectangle holding every pixel that differs from the background.
IRect ink_box(const Canvas& c, Rgba background) {
  int x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.get(x, y) != background) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST(Font, MissingFamiliesFallBackToAMonospaceStandInOrTheDefaultFaceOfTheSameWeight) {
  const Font regular_default = Font::load("", 22, false);
  const Font bold_default = Font::load("", 32, true);
  ASSERT_TRUE(regular_default.usable());
  ASSERT_TRUE(bold_default.usable());
  struct Case {
    const char* family;
    int size;
    bool bold;
  };
  const Case cases[] = {{"yu gothic ui", 22, false},
                        {"yu gothic ui", 96, true},
                        {"consolas", 18, false},
                        {"consolas", 28, true},
                        {"no such family at all", 20, false},
                        // fontconfig answers with a serif face: proportional, so not taken.
                        {"times new roman", 20, false}};
  for (const Case& k : cases) {
    const Font f = Font::load(k.family, k.size, k.bold);
    ASSERT_TRUE(f.usable()) << k.family;
    const TextSize s = f.measure("SCORE 00001234");
    EXPECT_GT(s.w, 0) << k.family;
    EXPECT_GT(s.h, 0) << k.family;
    if (fold(f.family()) == fold(k.family)) continue;  // installed after all
    if (std::string(k.family) == "consolas") {
      // Not installed here (a Linux box): a monospace stand-in, in which every glyph is as wide
      // as every other, rather than the proportional default face.
      EXPECT_NE(f.family(), (k.bold ? bold_default : regular_default).family());
      EXPECT_EQ(f.measure("iiiiiiii").w, f.measure("WWWWWWWW").w) << f.family();
      continue;
    }
    // A proportional family that is missing: the default face, not a look-alike substitute.
    EXPECT_EQ(f.family(), (k.bold ? bold_default : regular_default).family()) << k.family;
  }
  // Weight and size are kept: bold is wider, a bigger size is taller.
  EXPECT_GT(Font::load("x", 32, true).measure("WWWW").w,
            Font::load("x", 32, false).measure("WWWW").w);
  EXPECT_GT(Font::load("x", 56, false).measure("A").h, Font::load("x", 22, false).measure("A").h);
}

TEST(Font, UnusableFontsAndEmptyTextDrawNothing) {
  const Font none;
  EXPECT_FALSE(none.usable());
  EXPECT_EQ(none.measure("abc").w, 0);
  EXPECT_EQ(none.measure("abc").h, 0);
  EXPECT_FALSE(Font::load("yu gothic ui", 0, false).usable());
  EXPECT_FALSE(Font::load("yu gothic ui", -12, true).usable());
  const Font f = Font::load("consolas", 18, false);
  EXPECT_EQ(f.measure("").w, 0);
  Canvas c(64, 32);
  c.fill(Rgba{10, 20, 30, 255});
  const Canvas before = c;
  draw_text(c, none, "abc", Rgb{255, 255, 255}, 2, 2);
  draw_text(c, f, "", Rgb{255, 255, 255}, 2, 2);
  draw_text_centered(c, f, "", Rgb{255, 255, 255}, 30, 15);
  draw_text_centered(c, none, "abc", Rgb{255, 255, 255}, 30, 15);
  EXPECT_TRUE(same_pixels(c, before));
  // Invalid UTF-8 and text far off the canvas never crash.
  draw_text(c, f, std::string("\xff\xfe bad \xc3", 8), Rgb{255, 0, 0}, 0, 0);
  draw_text(c, f, "far away", Rgb{255, 0, 0}, -2000000000, 2000000000);
  draw_text_centered(c, f, "far away", Rgb{255, 0, 0}, 1e300, -1e300);
}

TEST(Font, CachedTintedTextEqualsAFreshRendering) {
  const Font f = Font::load("consolas", 28, true);
  ASSERT_TRUE(f.usable());
  const Rgb colours[] = {{255, 255, 255}, {120, 220, 255}, {250, 232, 160}, {0, 0, 0}};
  const std::string text = "PARRY x1.48 Wg";
  for (const Rgb col : colours) {
    for (int pass = 0; pass < 2; ++pass) {  // the second pass is a cache hit
      Canvas cached(220, 50), fresh(220, 50);
      cached.fill(Rgba{14, 20, 34, 255});
      fresh.fill(Rgba{14, 20, 34, 255});
      cached.blend_fill_rect({0, 25, 220, 25}, Rgba{200, 10, 10, 90});  // a translucent half
      fresh.blend_fill_rect({0, 25, 220, 25}, Rgba{200, 10, 10, 90});
      draw_text(cached, f, text, col, 5, 8);
      const Canvas layer = render_text_layer(f, text, col);
      ASSERT_GT(layer.width(), 0);
      EXPECT_EQ(layer.width(), f.measure(text).w);
      EXPECT_EQ(layer.height(), f.measure(text).h);
      fresh.blend(layer, 5, 8);
      EXPECT_TRUE(same_pixels(cached, fresh)) << col.r << "," << col.g << "," << col.b;
    }
  }
}

TEST(Font, EvictionFromTheBoundedCacheKeepsTextCorrect) {
  const Font f = Font::load("consolas", 18, false);
  Canvas first(120, 30);
  draw_text(first, f, "+00", Rgb{240, 245, 255}, 0, 0);
  Canvas scratch(120, 30);
  for (int i = 0; i < 1000; ++i)
    draw_text(scratch, f, "+" + std::to_string(i * 7), {1, 2, 3}, 0, 0);
  Canvas again(120, 30);
  draw_text(again, f, "+00", Rgb{240, 245, 255}, 0, 0);
  EXPECT_TRUE(same_pixels(first, again));
}

TEST(Font, CentredTextPlacesItsRectangleByTruncatedCentreAndFlooredHalves) {
  const Font f = Font::load("yu gothic ui", 32, true);
  ASSERT_TRUE(f.usable());
  // Find texts of odd and even width so both roundings are exercised.
  std::string odd, even;
  for (const char* t : {"I", "II", "VELLICOR", "Trial Version", "PRESS ANY KEY", "A", "AB", "AI"}) {
    const int w = f.measure(t).w;
    if (w % 2 == 1 && odd.empty()) odd = t;
    if (w % 2 == 0 && even.empty()) even = t;
  }
  ASSERT_FALSE(odd.empty());
  ASSERT_FALSE(even.empty());
  struct Case {
    std::string text;
    double cx, cy;
  };
  const Case cases[] = {
      {odd, 100.9, 40.99}, {even, 100.2, 41.0}, {odd, -3.7, 20.5}, {even, 7.99, -2.5}};
  for (const Case& k : cases) {
    const TextSize s = f.measure(k.text);
    Canvas centred(300, 90), placed(300, 90);
    draw_text_centered(centred, f, k.text, Rgb{236, 244, 255}, k.cx, k.cy);
    const int left = static_cast<int>(k.cx) - s.w / 2;  // truncation toward zero, then floor half
    const int top = static_cast<int>(k.cy) - s.h / 2;
    draw_text(placed, f, k.text, Rgb{236, 244, 255}, left, top);
    EXPECT_TRUE(same_pixels(centred, placed)) << k.text << " at " << k.cx << ", " << k.cy;
  }
  // Ink lies inside the text's rectangle.
  Canvas c(300, 90);
  draw_text(c, f, "VELLICOR", Rgb{255, 255, 255}, 20, 10);
  const IRect ink = ink_box(c, Rgba{0, 0, 0, 0});
  const TextSize s = f.measure("VELLICOR");
  EXPECT_GE(ink.x, 20);
  EXPECT_GE(ink.y, 10);
  EXPECT_LE(ink.x + ink.w, 20 + s.w);
  EXPECT_LE(ink.y + ink.h, 10 + s.h);
  EXPECT_GT(ink.w, s.w / 2);
}

}  // namespace
}  // namespace vellicor
