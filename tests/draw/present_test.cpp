// The present path's arithmetic: where the picture goes on a display, how it is scaled (blocks,
// nearest, bilinear) and which rectangles a frame's changed tiles become.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/canvas.h"
#include "draw/present_layout.h"
#include "draw/present_rects.h"
#include "draw/scaler.h"

namespace vellicor {
namespace {

constexpr PixelSize PICTURE{1280, 720};

// --- layout ---------------------------------------------------------------------------------

TEST(PresentLayoutTest, WindowSizesForDisplaysAndScales) {
  struct Case {
    PixelSize usable;
    int scale;
    PixelSize window;
  };
  const Case cases[] = {
      {{1920, 1080}, 0, {1280, 720}},   // the designed window where it fits
      {{1280, 720}, 0, {1280, 720}},    // exactly
      {{1920, 1080}, 1, {1280, 720}},   // --scale 1 is the designed window
      {{2560, 1440}, 2, {2560, 1440}},  // --scale 2
      {{3840, 2160}, 3, {3840, 2160}},
      {{1024, 600}, 0, {1024, 576}},  // smaller: the largest 16:9 that fits, by width
      {{1024, 600}, 1, {1024, 576}},
      {{1280, 700}, 0, {1244, 700}},  // shorter: by height
      {{1366, 728}, 0, {1280, 720}},  // a laptop minus its panel still holds it
      {{800, 1280}, 0, {800, 450}},   // a portrait display
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.w << "x" << c.usable.h << " scale " << c.scale);
    const PixelSize got = window_size(PICTURE, c.usable, c.scale);
    EXPECT_EQ(c.window.w, got.w);
    EXPECT_EQ(c.window.h, got.h);
    if (c.scale <= 1) {
      EXPECT_LE(got.w, c.usable.w);
      EXPECT_LE(got.h, c.usable.h);
    }
  }
}

TEST(PresentLayoutTest, LargestScaleIsWhatTheDisplayHolds) {
  EXPECT_EQ(1, largest_scale(PICTURE, {1920, 1080}));
  EXPECT_EQ(2, largest_scale(PICTURE, {2560, 1440}));
  EXPECT_EQ(2, largest_scale(PICTURE, {3839, 2160}));
  EXPECT_EQ(3, largest_scale(PICTURE, {3840, 2160}));
  EXPECT_EQ(0, largest_scale(PICTURE, {1024, 600}));
  EXPECT_EQ(0, largest_scale(PICTURE, {0, 0}));
}

TEST(PresentLayoutTest, WindowsArePlacedWhollyOnTheUsableArea) {
  // Centred, halves rounded down; a usable area that starts below a top panel.
  const IRect a = place_window({1024, 576}, {0, 0, 1024, 600});
  EXPECT_EQ((IRect{0, 12, 1024, 576}), a);
  const IRect b = place_window({1280, 720}, {0, 32, 1920, 1048});
  EXPECT_EQ((IRect{320, 196, 1280, 720}), b);
  // A window that would not fit still starts on the area, never left of or above it.
  const IRect c = place_window({2000, 1200}, {100, 50, 1920, 1080});
  EXPECT_EQ(100, c.x);
  EXPECT_EQ(50, c.y);
}

TEST(PresentLayoutTest, PictureRectanglesAreCentredWithBars) {
  struct Case {
    PixelSize output;
    IRect picture;
  };
  const Case cases[] = {
      {{1280, 720}, {0, 0, 1280, 720}},      // 1:1
      {{2560, 1440}, {0, 0, 2560, 1440}},    // 2x
      {{1920, 1080}, {0, 0, 1920, 1080}},    // full HD full screen: 1.5x, no bars
      {{1920, 1200}, {0, 60, 1920, 1080}},   // 16:10: bars above and below
      {{2560, 1080}, {320, 0, 1920, 1080}},  // ultrawide: bars left and right
      {{1024, 768}, {0, 96, 1024, 576}},
      {{1, 1}, {0, 0, 1, 1}},  // degenerate, never empty
      {{0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.w << "x" << c.output.h);
    EXPECT_EQ(c.picture, picture_rect(PICTURE, c.output));
  }
}

// --- scaling --------------------------------------------------------------------------------

std::vector<std::uint32_t> random_picture(int w, int h, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h);
  for (auto& v : p) v = gen() | 0xFF000000u;
  return p;
}

std::vector<std::uint32_t> scale_all(const PictureScaler& s,
                                     const std::vector<std::uint32_t>& src) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s.dst_width()) * s.dst_height(), 0);
  s.scale(src.data(), s.src_width(), out.data(), s.dst_width(),
          {0, 0, s.dst_width(), s.dst_height()});
  return out;
}

int channel(std::uint32_t p, int c) {
  return static_cast<int>((p >> (8 * c)) & 0xFF);
}

TEST(PictureScalerTest, WholeNumberScalesMakeExactBlocks) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const int w = 37, h = 23;  // odd sizes: no row or block lines up with a vector width
    const auto src = random_picture(w, h, 11u + k);
    const PictureScaler s(w, h, w * k, h * k, PictureScaler::Filter::bilinear);
    EXPECT_EQ(k, s.factor());
    const auto out = scale_all(s, src);
    for (int y = 0; y < h * k; ++y) {
      for (int x = 0; x < w * k; ++x) {
        ASSERT_EQ(src[std::size_t(y / k) * w + x / k], out[std::size_t(y) * w * k + x])
            << x << "," << y;
      }
    }
  }
}

// The bilinear value at area pixel (x, y), in real numbers: the reference for the fixed point.
double bilinear_reference(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh,
                          int x, int y, int c) {
  auto coord = [](int i, int n_src, int n_dst, int& i0, int& i1, double& f) {
    double u = (i + 0.5) * n_src / n_dst - 0.5;
    u = std::clamp(u, 0.0, double(n_src - 1));
    i0 = int(std::floor(u));
    i1 = std::min(i0 + 1, n_src - 1);
    f = u - i0;
  };
  int x0, x1, y0, y1;
  double fx, fy;
  coord(x, sw, dw, x0, x1, fx);
  coord(y, sh, dh, y0, y1, fy);
  auto at = [&](int px, int py) { return double(channel(src[std::size_t(py) * sw + px], c)); };
  const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
  const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
  return top * (1 - fy) + bottom * fy;
}

TEST(PictureScalerTest, FractionalScalesFollowTheirFilters) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // 1.5x (full HD), 0.8x (a 1024 x 600 display), uneven axes, and barely different sizes.
  const Case cases[] = {{64, 36, 96, 54}, {80, 45, 64, 36}, {50, 30, 77, 41}, {40, 20, 41, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    const auto src = random_picture(c.sw, c.sh, 5);
    const PictureScaler bil(c.sw, c.sh, c.dw, c.dh, PictureScaler::Filter::bilinear);
    const PictureScaler near(c.sw, c.sh, c.dw, c.dh, PictureScaler::Filter::nearest);
    EXPECT_EQ(0, bil.factor());
    const auto b = scale_all(bil, src);
    const auto n = scale_all(near, src);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        // Nearest: the picture pixel under the centre.
        const int sx = std::min(c.sw - 1, int((x + 0.5) * c.sw / c.dw));
        const int sy = std::min(c.sh - 1, int((y + 0.5) * c.sh / c.dh));
        ASSERT_EQ(src[std::size_t(sy) * c.sw + sx], n[std::size_t(y) * c.dw + x]) << x << "," << y;
        // Bilinear: within 2 of the exact mix (8-bit weights, rounded twice).
        for (int ch = 0; ch < 4; ++ch) {
          const double want = bilinear_reference(src, c.sw, c.sh, c.dw, c.dh, x, y, ch);
          ASSERT_NEAR(want, channel(b[std::size_t(y) * c.dw + x], ch), 2.0)
              << x << "," << y << " channel " << ch;
        }
      }
    }
  }
}

TEST(PictureScalerTest, AFlatPictureStaysExactlyFlat) {
  const std::vector<std::uint32_t> flat(64 * 36, 0xFF0C1422u);
  for (const auto filter : {PictureScaler::Filter::bilinear, PictureScaler::Filter::nearest}) {
    for (const PixelSize d : {PixelSize{96, 54}, PixelSize{51, 29}, PixelSize{1000, 3}}) {
      const PictureScaler s(64, 36, d.w, d.h, filter);
      for (const std::uint32_t p : scale_all(s, flat)) ASSERT_EQ(0xFF0C1422u, p);
    }
  }
}

TEST(PictureScalerTest, RescalingOnlyWhatAChangeAffectsEqualsScalingEverything) {
  struct Case {
    int dw, dh;
    PictureScaler::Filter filter;
  };
  const int sw = 80, sh = 45;
  const Case cases[] = {
      {160, 90, PictureScaler::Filter::bilinear}, {120, 67, PictureScaler::Filter::bilinear},
      {120, 67, PictureScaler::Filter::nearest},  {64, 36, PictureScaler::Filter::bilinear},
      {64, 36, PictureScaler::Filter::nearest},   {80, 45, PictureScaler::Filter::bilinear}};
  std::mt19937 gen(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dw << "x" << c.dh << " filter " << int(c.filter));
    const PictureScaler s(sw, sh, c.dw, c.dh, c.filter);
    auto src = random_picture(sw, sh, 9);
    auto shown = scale_all(s, src);
    for (int round = 0; round < 40; ++round) {
      // Change a rectangle (sometimes at an edge), rescale only what it affects.
      const int w = 1 + int(gen() % 12), h = 1 + int(gen() % 8);
      const int x = int(gen() % (sw - w + 1)), y = int(gen() % (sh - h + 1));
      for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) src[std::size_t(j) * sw + i] = gen() | 0xFF000000u;
      }
      s.scale(src.data(), sw, shown.data(), c.dw, s.affected({x, y, w, h}));
      ASSERT_EQ(scale_all(s, src), shown)
          << "after changing " << x << "," << y << " " << w << "x" << h;
    }
    EXPECT_EQ((IRect{}), s.affected({sw, 0, 5, 5}));  // beyond the picture: nothing
  }
}

// --- changed rectangles ---------------------------------------------------------------------

struct Grid {
  int cols, rows;
  std::vector<std::uint8_t> marks;
  Grid(int c, int r) : cols(c), rows(r), marks(std::size_t(c) * r, 0) {}
  void mark(int tx, int ty) { marks[std::size_t(ty) * cols + tx] = 1; }
  std::vector<IRect> rects(int width, int height) const {
    return changed_rects(marks.data(), cols, rows, 16, width, height);
  }
};

bool covers(const std::vector<IRect>& rs, int px, int py) {
  return std::any_of(rs.begin(), rs.end(), [&](IRect r) {
    return px >= r.x && py >= r.y && px < r.right() && py < r.bottom();
  });
}

TEST(ChangedRectsTest, NothingOneTileAndEverything) {
  Grid g(80, 45);
  EXPECT_TRUE(g.rects(1280, 720).empty());
  g.mark(10, 20);
  EXPECT_EQ((std::vector<IRect>{{160, 320, 16, 16}}), g.rects(1280, 720));
  std::fill(g.marks.begin(), g.marks.end(), 1);
  EXPECT_EQ((std::vector<IRect>{{0, 0, 1280, 720}}), g.rects(1280, 720));
}

TEST(ChangedRectsTest, EdgeTilesAreClippedToThePicture) {
  // 100 x 50 pixels: 7 x 4 tiles, the last column 4 pixels wide and the last row 2 high.
  Grid g(7, 4);
  g.mark(6, 3);
  EXPECT_EQ((std::vector<IRect>{{96, 48, 4, 2}}), g.rects(100, 50));
}

TEST(ChangedRectsTest, NearTilesJoinAndFarOnesStayApart) {
  Grid g(80, 45);
  g.mark(10, 10);
  g.mark(12, 10);  // a gap of one tile: cheaper to send than a second request
  g.mark(60, 40);  // far away: its own rectangle
  const auto rs = g.rects(1280, 720);
  ASSERT_EQ(2u, rs.size());
  EXPECT_TRUE(covers(rs, 10 * 16, 10 * 16) && covers(rs, 12 * 16 + 15, 10 * 16 + 15));
  EXPECT_TRUE(covers(rs, 60 * 16, 40 * 16));
  long area = 0;
  for (IRect r : rs) area += long(r.w) * r.h;
  EXPECT_EQ(3 * 256 + 256, area);
}

TEST(ChangedRectsTest, RandomFramesAreCoveredByAFewRectangles) {
  std::mt19937 gen(17);
  for (int round = 0; round < 200; ++round) {
    Grid g(80, 45);
    // Scattered bullets, a moving ship-sized block and a HUD column, as a session changes them.
    const int bullets = int(gen() % 120);
    for (int i = 0; i < bullets; ++i) g.mark(int(gen() % 80), int(gen() % 45));
    const int bx = int(gen() % 74), by = int(gen() % 40);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 6; ++i) g.mark(bx + i, by + j);
    for (int j = 2; j < 40; j += 3) g.mark(2, j);
    const auto rs = g.rects(1280, 720);
    ASSERT_FALSE(rs.empty());
    ASSERT_LE(rs.size(), std::size_t(PresentRects::MAX_RECTS));
    for (int ty = 0; ty < 45; ++ty) {
      for (int tx = 0; tx < 80; ++tx) {
        if (g.marks[std::size_t(ty) * 80 + tx] == 0) continue;
        ASSERT_TRUE(covers(rs, tx * 16, ty * 16) && covers(rs, tx * 16 + 15, ty * 16 + 15))
            << "tile " << tx << "," << ty << " in round " << round;
      }
    }
    for (IRect r : rs) ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.right() <= 1280 && r.bottom() <= 720);
  }
}

// --- the canvas's change marks ---------------------------------------------------------------

// Every pixel that differs from `before` lies in a marked tile.
void expect_changes_marked(const Canvas& before, const Canvas& after) {
  const std::uint8_t* marks = after.change_marks();
  ASSERT_NE(nullptr, marks);
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      if (before.get(x, y) == after.get(x, y)) continue;
      const int t = (y / Canvas::DAMAGE_TILE) * after.damage_cols() + x / Canvas::DAMAGE_TILE;
      ASSERT_NE(0, marks[t]) << "pixel " << x << "," << y << " changed unmarked";
    }
  }
}

TEST(CanvasChangesTest, EveryDrawingOperationMarksWhatItChanges) {
  Canvas layer(40, 30);
  layer.fill(Rgba(200, 10, 10, 120));
  const std::uint8_t mask[6] = {0, 90, 255, 255, 90, 0};
  Canvas canvas(200, 120);
  EXPECT_EQ(nullptr, canvas.change_marks());
  canvas.fill(Rgba(12, 20, 34));
  canvas.track_changes();
  std::mt19937 gen(23);
  auto r = [&](int n) { return int(gen() % unsigned(n)) - 20; };
  for (int step = 0; step < 400; ++step) {
    canvas.clear_changes();
    const Canvas before = canvas;
    const Rgba c(int(gen() % 256), int(gen() % 256), int(gen() % 256), int(gen() % 256));
    switch (step % 11) {
      case 0:
        canvas.fill_rect({r(220), r(140), r(60), r(60)}, c);
        break;
      case 1:
        canvas.fill_circle(r(220), r(140), r(30), c);
        break;
      case 2:
        canvas.circle_outline(r(220), r(140), r(30), 3, c);
        break;
      case 3:
        canvas.fill_polygon({{double(r(220)), double(r(140))},
                             {double(r(220)), double(r(140))},
                             {double(r(220)), double(r(140))}},
                            c);
        break;
      case 4:
        canvas.line(r(220), r(140), r(220), r(140), 1 + step % 5, c);
        break;
      case 5:
        canvas.fill_rounded_rect({r(220), r(140), r(80), r(60)}, 8, c);
        break;
      case 6:
        canvas.rounded_rect_outline({r(220), r(140), r(80), r(60)}, 8, 2, c);
        break;
      case 7:
        canvas.blend(layer, r(220), r(140));
        break;
      case 8:
        canvas.blend_circle(r(220), r(140), r(30), c);
        break;
      case 9:
        canvas.blend_mask(mask, 3, 2, 3, r(220), r(140), {250, 250, 250});
        break;
      default:
        canvas.copy_from(layer, {r(40), r(30), r(40), r(30)}, r(220), r(140));
        break;
    }
    expect_changes_marked(before, canvas);
  }
}

TEST(CanvasChangesTest, MarksAreTheWindowsAndApartFromTheSessionsDamage) {
  Canvas canvas(64, 48);
  canvas.track_changes();  // nothing known yet: everything marked
  const int cols = canvas.damage_cols();
  EXPECT_TRUE(std::all_of(canvas.change_marks(),
                          canvas.change_marks() + cols * canvas.damage_rows(),
                          [](std::uint8_t m) { return m != 0; }));
  canvas.clear_changes();
  canvas.start_damage();
  canvas.fill_rect({16, 16, 4, 4}, Rgba(1, 2, 3));
  canvas.stop_damage();
  canvas.start_damage();  // the session starts its next frame: its damage is cleared...
  EXPECT_FALSE(canvas.damaged(1, 1));
  EXPECT_NE(0, canvas.change_marks()[1 * cols + 1]);  // ...the window's marks are not
  EXPECT_EQ(0, canvas.change_marks()[0]);
  canvas.stop_damage();
  // Assignment and a copy: the assigned canvas is all new; a copy does not track.
  canvas.clear_changes();
  const Canvas copy = canvas;
  EXPECT_EQ(nullptr, copy.change_marks());
  canvas = copy;
  EXPECT_NE(0, canvas.change_marks()[0]);
}

}  // namespace
}  // namespace vellicor
