// Pixel probes of the software canvas: coverage of every shape at its edges, clipping, alpha
// written unchanged, and source-over compositing.
#include "draw/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vellicor {
namespace {

// Draws on small canvases in memory and reads the pixels back, comparing them either with literal
// expectations or with a second picture made by another route. The shape tests run tables of
// callables, each row on a canvas of its own, and judge a pixel by whether it equals INK exactly;
// this works because a new canvas starts fully transparent. The compositing tests use seeded
// random backdrops instead, so that a direct blend and its slower equivalent start from identical
// pixels. Where two routes are compared they must agree bit for bit, while the check against the
// floating-point formula allows a difference of one.
constexpr Rgba INK{200, 100, 50, 255};

// All four channels must match, so a pixel tinted by partial blending counts as uncovered. Reading
// outside the canvas gives transparent black, which also counts as uncovered.
bool covered(const Canvas& c, int x, int y) {
  return c.get(x, y) == INK;
}

using Draw = std::function<void(Canvas&)>;

// One expectation about one pixel: after the draw on an empty canvas, (x, y) must be INK if in is
// true and must not be if it is false. The text in what only labels a failure.
struct Probe {
  const char* what;
  Draw draw;
  int x, y;
  bool in;
};

TEST(CanvasShapes, PixelProbesInsideOutsideAndOnTheEdge) {
  const std::vector<PointF> square{{2, 2}, {6, 2}, {6, 6}, {2, 6}};
  // Five-pointed star drawn in one stroke: even-odd leaves the pentagon in the middle empty.
  std::vector<PointF> star;
  for (int k = 0; k < 5; ++k) {
    // Steps of 144 degrees are two fifths of a turn, so each edge skips a point and the outline
    // crosses itself, going round the centre twice. Steps of 72 degrees would give a plain
    // pentagon whose centre is filled. Starting at -90 puts the first vertex at (30, 10), the top,
    // because y grows downwards; the tip probe sits three pixels below it.
    const double a = (-90.0 + 144.0 * k) * M_PI / 180.0;
    star.push_back({30 + 20 * std::cos(a), 30 + 20 * std::sin(a)});
  }
  // Many probes sit close to a limit. For the disc of radius 5, (13, 14) gives 9 + 16 = 25 and is
  // in, while (14, 14) gives 32 and is out. For the ring, (24, 26) gives 52, not above the inner
  // limit 56, and (30, 23) gives 109, just within 110. Radius 0 is a case of its own: the centre
  // has distance 0 and would satisfy the formula, yet nothing may be drawn.
  const Probe probes[] = {
      // Disc r 5 at (10, 10): squared distance <= 5 * 5 + 5 = 30 is in.
      {"disc centre", [](Canvas& c) { c.fill_circle(10, 10, 5, INK); }, 10, 10, true},
      {"disc rim on axis", [](Canvas& c) { c.fill_circle(10, 10, 5, INK); }, 15, 10, true},
      {"disc just past rim", [](Canvas& c) { c.fill_circle(10, 10, 5, INK); }, 16, 10, false},
      {"disc 3-4-5 point", [](Canvas& c) { c.fill_circle(10, 10, 5, INK); }, 13, 14, true},
      {"disc diagonal out", [](Canvas& c) { c.fill_circle(10, 10, 5, INK); }, 14, 14, false},
      {"disc radius 1", [](Canvas& c) { c.fill_circle(10, 10, 1, INK); }, 11, 10, true},
      {"disc radius 1 corner", [](Canvas& c) { c.fill_circle(10, 10, 1, INK); }, 11, 11, true},
      {"disc radius 1 past", [](Canvas& c) { c.fill_circle(10, 10, 1, INK); }, 12, 10, false},
      {"disc radius 2 beside pole", [](Canvas& c) { c.fill_circle(10, 10, 2, INK); }, 11, 8, true},
      {"disc radius 2 corner out", [](Canvas& c) { c.fill_circle(10, 10, 2, INK); }, 12, 12, false},
      {"disc radius 0", [](Canvas& c) { c.fill_circle(10, 10, 0, INK); }, 10, 10, false},
      // Ring r 10 t 3 at (20, 20): squared distance in (7 * 7 + 7, 10 * 10 + 10].
      {"ring outer rim", [](Canvas& c) { c.circle_outline(20, 20, 10, 3, INK); }, 30, 20, true},
      {"ring outside", [](Canvas& c) { c.circle_outline(20, 20, 10, 3, INK); }, 31, 20, false},
      {"ring inner rim excl", [](Canvas& c) { c.circle_outline(20, 20, 10, 3, INK); }, 27, 20,
       false},
      {"ring inner rim + 1", [](Canvas& c) { c.circle_outline(20, 20, 10, 3, INK); }, 28, 20, true},
      {"ring inner 52 excl", [](Canvas& c) { c.circle_outline(20, 20, 10, 3, INK); }, 24, 26,
       false},
      {"ring outer 109 in", [](Canvas& c) { c.circle_outline(20, 20, 10, 3, INK); }, 30, 23, true},
      {"ring hole", [](Canvas& c) { c.circle_outline(20, 20, 10, 3, INK); }, 20, 20, false},
      {"ring 6-8-10", [](Canvas& c) { c.circle_outline(20, 20, 10, 3, INK); }, 26, 28, true},
      {"ring thick fills", [](Canvas& c) { c.circle_outline(20, 20, 10, 10, INK); }, 20, 20, true},
      {"ring thickness 0", [](Canvas& c) { c.circle_outline(20, 20, 10, 0, INK); }, 30, 20, false},
      // fill_rect covers x .. x + w - 1.
      {"rect first",
       [](Canvas& c) {
         c.fill_rect({3, 4, 5, 6}, INK);
       },
       3, 4, true},
      {"rect last",
       [](Canvas& c) {
         // Columns run from 3 to 3 + 5 - 1 = 7 and rows from 4 to 4 + 6 - 1 = 9, so (7, 9) is the
         // last pixel; the two probes after it step one pixel past each limit.
         c.fill_rect({3, 4, 5, 6}, INK);
       },
       7, 9, true},
      {"rect right out",
       [](Canvas& c) {
         c.fill_rect({3, 4, 5, 6}, INK);
       },
       8, 9, false},
      {"rect bottom out",
       [](Canvas& c) {
         c.fill_rect({3, 4, 5, 6}, INK);
       },
       7, 10, false},
      {"rect negative w",
       [](Canvas& c) {
         // If a negative width were mirrored to the left of x, the rectangle would cover columns
         // -2 to 2. The probe at (2, 4) lies in that mirror image, so it shows that such a
         // rectangle is empty rather than flipped.
         c.fill_rect({3, 4, -5, 6}, INK);
       },
       2, 4, false},
      // Polygons: left/top edges in, right/bottom edges out.
      {"square top-left", [&](Canvas& c) { c.fill_polygon(square, INK); }, 2, 2, true},
      {"square right edge", [&](Canvas& c) { c.fill_polygon(square, INK); }, 6, 4, false},
      {"square bottom edge", [&](Canvas& c) { c.fill_polygon(square, INK); }, 4, 6, false},
      {"square last in", [&](Canvas& c) { c.fill_polygon(square, INK); }, 5, 5, true},
      {"triangle real",
       [](Canvas& c) {
         // The long side is the line x + y = 10. Here (1, 7) sums to 8 and is inside; the next
         // probe, (5, 5), sums to exactly 10, and as a right-hand edge is excluded it must stay
         // empty.
         c.fill_polygon({{0.5, 0.5}, {9.5, 0.5}, {0.5, 9.5}}, INK);
       },
       1, 7, true},
      {"triangle real out",
       [](Canvas& c) {
         c.fill_polygon({{0.5, 0.5}, {9.5, 0.5}, {0.5, 9.5}}, INK);
       },
       5, 5, false},
      {"star tip", [&](Canvas& c) { c.fill_polygon(star, INK); }, 30, 13, true},
      {"star even-odd hole", [&](Canvas& c) { c.fill_polygon(star, INK); }, 30, 30, false},
      {"two vertices",
       [](Canvas& c) {
         // Two points enclose no area, so the fill must leave (4, 4) empty even though it lies on
         // the segment between them.
         c.fill_polygon({{0, 0}, {9, 9}}, INK);
       },
       4, 4, false},
      // Thick horizontal line at y 10, thickness 4: rows 8..11, columns 2..11 (butt ends).
      {"thick row 8", [](Canvas& c) { c.line(2, 10, 12, 10, 4, INK); }, 5, 8, true},
      {"thick row 11", [](Canvas& c) { c.line(2, 10, 12, 10, 4, INK); }, 5, 11, true},
      {"thick row 12", [](Canvas& c) { c.line(2, 10, 12, 10, 4, INK); }, 5, 12, false},
      {"thick row 7", [](Canvas& c) { c.line(2, 10, 12, 10, 4, INK); }, 5, 7, false},
      {"thick start", [](Canvas& c) { c.line(2, 10, 12, 10, 4, INK); }, 2, 10, true},
      {"thick butt end", [](Canvas& c) { c.line(2, 10, 12, 10, 4, INK); }, 12, 10, false},
      {"thick before start", [](Canvas& c) { c.line(2, 10, 12, 10, 4, INK); }, 1, 10, false},
      // Diagonal thickness 6: half width 3 at right angles; (20, 14) is 4.24 px from the line.
      {"diag within", [](Canvas& c) { c.line(0, 0, 40, 40, 6, INK); }, 20, 16, true},
      {"diag beyond", [](Canvas& c) { c.line(0, 0, 40, 40, 6, INK); }, 20, 14, false},
      {"diag no cap", [](Canvas& c) { c.line(10, 10, 40, 40, 6, INK); }, 8, 8, false},
      // One-pixel lines cover both end points.
      {"thin start", [](Canvas& c) { c.line(1, 1, 9, 4, 1, INK); }, 1, 1, true},
      {"thin end", [](Canvas& c) { c.line(1, 1, 9, 4, 1, INK); }, 9, 4, true},
      {"thin point", [](Canvas& c) { c.line(5, 5, 5, 5, 1, INK); }, 5, 5, true},
      {"thin rounds ends", [](Canvas& c) { c.line(4.6, 2.4, 4.6, 2.4, 1, INK); }, 5, 2, true},
      {"thickness 0", [](Canvas& c) { c.line(1, 1, 9, 1, 0, INK); }, 5, 1, false},
      // Rounded rect (0, 0, 20, 10) radius 4: corner centre (3.5, 3.5).
      {"rr corner out",
       [](Canvas& c) {
         // Measured from the corner centre, (1, 0) has squared distance 2.5 * 2.5 + 3.5 * 3.5 =
         // 18.5, beyond 4 * 4 = 16, and (2, 0) has 14.5, within it. The wider limit of
         // fill_circle, r * r + r = 20, would let 18.5 in, so the two corner rules must not be
         // merged.
         c.fill_rounded_rect({0, 0, 20, 10}, 4, INK);
       },
       1, 0, false},
      {"rr corner arc in",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 20, 10}, 4, INK);
       },
       2, 0, true},
      {"rr right arc in",
       [](Canvas& c) {
         // The right-hand corner centre is at x = 15.5, the mirror of 3.5 across columns 0 to 19.
         // Column 17 is 1.5 away, like column 2 on the left, and column 18 is 2.5 away, like
         // column 1, so the two ends must come out symmetric.
         c.fill_rounded_rect({0, 0, 20, 10}, 4, INK);
       },
       17, 0, true},
      {"rr right arc out",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 20, 10}, 4, INK);
       },
       18, 0, false},
      {"rr bottom arc in",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 20, 10}, 4, INK);
       },
       17, 9, true},
      {"rr bottom corner",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 20, 10}, 4, INK);
       },
       19, 9, false},
      {"rr left side",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 20, 10}, 4, INK);
       },
       0, 5, true},
      {"rr past right",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 20, 10}, 4, INK);
       },
       20, 5, false},
      // Radius clamped to half the shorter side: a 10 x 10 with radius 50 is a disc of radius 5
      // about (4.5, 4.5).
      {"rr clamp corner",
       [](Canvas& c) {
         // With the radius cut to 5, (0, 1) has squared distance 20.25 + 12.25 = 32.5, over 25,
         // and is out. The next two probes are in: (1, 1) with 24.5, only just, and (0, 4) with
         // 20.5.
         c.fill_rounded_rect({0, 0, 10, 10}, 50, INK);
       },
       0, 1, false},
      {"rr clamp diagonal",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 10, 10}, 50, INK);
       },
       1, 1, true},
      {"rr clamp edge mid",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 10, 10}, 50, INK);
       },
       0, 4, true},
      {"rr radius 0 corner",
       [](Canvas& c) {
         c.fill_rounded_rect({0, 0, 10, 10}, 0, INK);
       },
       0, 0, true},
      // Outline band 2 px inside (0, 0, 20, 12), radius 4.
      {"band top",
       [](Canvas& c) {
         // A thickness of 2 takes rows 0, 1, 10 and 11 and columns 0, 1, 18 and 19, leaving an
         // inner rectangle of 16 x 8 at (2, 2). That inner edge is rounded too, which is why its
         // corner pixel (2, 2) still belongs to the band. A thickness of 6 is half the height of
         // 12, so no hole is left and the middle is filled.
         c.rounded_rect_outline({0, 0, 20, 12}, 4, 2, INK);
       },
       10, 1, true},
      {"band inside", [](Canvas& c) { c.rounded_rect_outline({0, 0, 20, 12}, 4, 2, INK); }, 10, 2,
       false},
      {"band left", [](Canvas& c) { c.rounded_rect_outline({0, 0, 20, 12}, 4, 2, INK); }, 1, 6,
       true},
      {"band left in", [](Canvas& c) { c.rounded_rect_outline({0, 0, 20, 12}, 4, 2, INK); }, 2, 6,
       false},
      {"band right", [](Canvas& c) { c.rounded_rect_outline({0, 0, 20, 12}, 4, 2, INK); }, 18, 6,
       true},
      {"band bottom", [](Canvas& c) { c.rounded_rect_outline({0, 0, 20, 12}, 4, 2, INK); }, 10, 11,
       true},
      {"band corner out", [](Canvas& c) { c.rounded_rect_outline({0, 0, 20, 12}, 4, 2, INK); }, 0,
       0, false},
      {"band inner corner", [](Canvas& c) { c.rounded_rect_outline({0, 0, 20, 12}, 4, 2, INK); }, 2,
       2, true},
      {"band too thick fills", [](Canvas& c) { c.rounded_rect_outline({0, 0, 20, 12}, 4, 6, INK); },
       10, 6, true},
      // Polygon outline: round joins of diameter 6 reach 3 px beyond a vertex at right angles.
      {"outline edge",
       [&](Canvas& c) { c.polygon_outline({{10, 10}, {30, 10}, {30, 30}}, 6, INK); }, 20, 8, true},
      {"outline join",
       [&](Canvas& c) { c.polygon_outline({{10, 10}, {30, 10}, {30, 30}}, 6, INK); }, 32, 8, true},
      {"outline outside join",
       [&](Canvas& c) { c.polygon_outline({{10, 10}, {30, 10}, {30, 30}}, 6, INK); }, 33, 7, false},
      {"outline interior",
       [&](Canvas& c) { c.polygon_outline({{10, 10}, {30, 10}, {30, 30}}, 6, INK); }, 25, 15,
       false},
      {"outline 1px closing edge",
       [&](Canvas& c) { c.polygon_outline({{10, 10}, {30, 10}, {30, 30}}, 1, INK); }, 20, 20, true},
  };
  // A new canvas for each probe matters for the ones expected to be empty: ink left by an earlier
  // shape could make them fail. The side of 64 keeps every probed pixel on the canvas, where an
  // empty answer says something about the shape.
  for (const Probe& p : probes) {
    Canvas c(64, 64);
    p.draw(c);
    EXPECT_EQ(covered(c, p.x, p.y), p.in) << p.what << " at (" << p.x << ", " << p.y << ")";
  }
}

// Counts pixels and not writes, so a shape that paints the same pixel twice still counts it once.
// Each bool adds 0 or 1.
int count_covered(const Canvas& c) {
  int n = 0;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) n += covered(c, x, y);
  return n;
}

// A probe looks at one pixel, while a total over the whole canvas also notices stray or missing
// pixels anywhere else. Each shape lies wholly inside the 48 x 48 canvas, so clipping takes
// nothing from the counts.
TEST(CanvasShapes, AreasMatchTheGeometry) {
  struct Case {
    const char* what;
    Draw draw;
    int pixels;
  };
  // The two kinds of line count differently. A thick line from x 0 to 20 stops before its end
  // point, giving 20 columns times its thickness, while a one-pixel line includes both ends,
  // giving 31 pixels for x 0 to 30.
  const Case cases[] = {
      {"rect 5x6",
       [](Canvas& c) {
         c.fill_rect({3, 4, 5, 6}, INK);
       },
       30},
      {"square polygon 4x4",
       [](Canvas& c) {
         c.fill_polygon({{2, 2}, {6, 2}, {6, 6}, {2, 6}}, INK);
       },
       16},
      {"thickness-2 line is 2 rows", [](Canvas& c) { c.line(0, 10, 20, 10, 2, INK); }, 40},
      {"thickness-3 line is 3 rows", [](Canvas& c) { c.line(0, 10, 20, 10, 3, INK); }, 60},
      {"thin line one per column", [](Canvas& c) { c.line(0, 0, 30, 11, 1, INK); }, 31},
      {"thin steep line one per row", [](Canvas& c) { c.line(3, 0, 9, 25, 1, INK); }, 26},
      {"rounded radius 0 is the rect",
       [](Canvas& c) {
         c.fill_rounded_rect({1, 1, 9, 7}, 0, INK);
       },
       63},
      {"outline radius 0 is a frame",
       [](Canvas& c) {
         // The frame is the full 10 x 8 = 80 pixels less the 8 x 6 = 48 inside it, which leaves
         // 32.
         c.rounded_rect_outline({1, 1, 10, 8}, 0, 1, INK);
       },
       32},
      // r 5: the lattice count of x^2 + y^2 <= 30; r 4: of x^2 + y^2 <= 20 (69).
      {"disc r5", [](Canvas& c) { c.fill_circle(20, 20, 5, INK); }, 97},
      {"ring r5 t1", [](Canvas& c) { c.circle_outline(20, 20, 5, 1, INK); }, 97 - 69},
      {"disc r1 is 3 x 3", [](Canvas& c) { c.fill_circle(20, 20, 1, INK); }, 9},
      {"disc r2", [](Canvas& c) { c.fill_circle(20, 20, 2, INK); }, 21},
  };
  for (const Case& k : cases) {
    Canvas c(48, 48);
    k.draw(c);
    EXPECT_EQ(count_covered(c), k.pixels) << k.what;
  }
}

// The look the disc rule is for: no disc, ring or glow has a lone pixel sticking out at a pole.
// Every disc reaches exactly r pixels along each axis, and its first and last rows (and
// columns) hold more than one pixel, for every radius the game draws and beyond.
TEST(CanvasShapes, DiscsAndRingsHaveNoLonePixelAtTheirPoles) {
  for (int r = 1; r <= 40; ++r) {
    for (int kind = 0; kind < 3; ++kind) {
      // With the centre at 50 and radii up to 40, the farthest pixel tested is at 91, still on the
      // canvas. An empty reading past the rim is therefore a real one and not the transparent
      // value returned for positions outside.
      Canvas c(100, 100);
      if (kind == 0) c.fill_circle(50, 50, r, INK);
      // Integer division gives r / 3 = 0 for radii 1 and 2, and a ring of thickness 0 draws
      // nothing, so the thickness is held at 1 or more.
      if (kind == 1) c.circle_outline(50, 50, r, std::max(1, r / 3), INK);
      if (kind == 2) c.blend_circle(50, 50, r, Rgba{255, 255, 255, 40});
      const char* what = kind == 0 ? "disc" : kind == 1 ? "ring" : "glow";
      // Tests alpha instead of calling covered, because the glow is blended in a translucent white
      // that never equals INK.
      auto drawn = [&](int x, int y) { return c.get(x, y).a != 0; };
      EXPECT_FALSE(drawn(50, 50 - r - 1)) << what << " r " << r;
      EXPECT_FALSE(drawn(50 + r + 1, 50)) << what << " r " << r;
      for (int sign : {-1, 1}) {
        // These checks follow from the limit r * r + r. The pole gives r * r and its neighbour r *
        // r + 1, both within the limit for r of 1 or more, with equality for the neighbour at r =
        // 1. One step past the pole gives r * r + 2r + 1, which is over it.
        EXPECT_TRUE(drawn(50, 50 + sign * r) && drawn(50 + sign * r, 50)) << what << " r " << r;
        EXPECT_TRUE(drawn(50 - 1, 50 + sign * r)) << what << " r " << r;
        EXPECT_TRUE(drawn(50 + 1, 50 + sign * r)) << what << " r " << r;
        EXPECT_TRUE(drawn(50 + sign * r, 50 - 1)) << what << " r " << r;
        EXPECT_TRUE(drawn(50 + sign * r, 50 + 1)) << what << " r " << r;
      }
    }
  }
}

// The end points are chosen so that rounding ties occur. The line rises 15 over 36 columns, so 6
// columns in it has risen exactly 2.5, and 18 columns in exactly 7.5. Stepping from the other end
// could round such a tie to the other row, so the choice of row must not depend on the direction.
TEST(CanvasShapes, ThinLineIsTheSameInBothDirections) {
  Canvas a(40, 40), b(40, 40);
  a.line(1, 2, 37, 17, 1, INK);
  b.line(37, 17, 1, 2, 1, INK);
  EXPECT_EQ(std::vector<std::uint32_t>(a.pixels(), a.pixels() + 1600),
            std::vector<std::uint32_t>(b.pixels(), b.pixels() + 1600));
}

// Every shape, drawn straddling each edge and corner of a small canvas, must give exactly the
// pixels of the same shape drawn on a larger canvas, seen through a window: no wrap-around into
// the next row, no lost or extra pixels at the cut.
TEST(CanvasShapes, ClippingAtEveryEdgeMatchesAnUnclippedDrawing) {
  constexpr int W = 30, H = 20;
  const std::vector<std::function<void(Canvas&, int, int)>> shapes = {
      [](Canvas& c, int x, int y) { c.fill_circle(x, y, 9, INK); },
      [](Canvas& c, int x, int y) { c.circle_outline(x, y, 9, 3, INK); },
      [](Canvas& c, int x, int y) {
        c.fill_rect({x - 6, y - 4, 13, 9}, INK);
      },
      [](Canvas& c, int x, int y) {
        c.fill_rounded_rect({x - 8, y - 6, 17, 13}, 5, INK);
      },
      [](Canvas& c, int x, int y) {
        c.rounded_rect_outline({x - 8, y - 6, 17, 13}, 5, 2, INK);
      },
      [](Canvas& c, int x, int y) {
        c.fill_polygon({{x - 9.5, y - 3.0}, {x + 7.0, y - 8.2}, {x + 4.0, y + 9.0}}, INK);
      },
      [](Canvas& c, int x, int y) {
        c.polygon_outline({{x - 9.5, y - 3.0}, {x + 7.0, y - 8.2}, {x + 4.0, y + 9.0}}, 3, INK);
      },
      [](Canvas& c, int x, int y) { c.line(x - 12, y - 5, x + 11, y + 7, 1, INK); },
      [](Canvas& c, int x, int y) { c.line(x - 12, y - 5, x + 11, y + 7, 5, INK); },
      [](Canvas& c, int x, int y) { c.blend_circle(x, y, 9, INK); },
      [](Canvas& c, int x, int y) {
        c.blend_fill_rect({x - 6, y - 4, 13, 9}, INK);
      },
  };
  const int xs[] = {0, 3, W / 2, W - 3, W - 1};
  const int ys[] = {0, 2, H / 2, H - 2, H - 1};
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    for (int cx : xs) {
      for (int cy : ys) {
        // The large canvas is a 3 x 3 grid of small ones, and the shape is shifted by (W, H) into
        // the middle cell. Shapes reach less than 20 pixels from their centre, so nothing is cut
        // there and the middle cell serves as the reference. A new shape must stay within that
        // margin.
        Canvas small(W, H), big(3 * W, 3 * H);
        shapes[s](small, cx, cy);
        shapes[s](big, cx + W, cy + H);
        int diff = 0;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) diff += small.get(x, y) != big.get(x + W, y + H);
        EXPECT_EQ(diff, 0) << "shape " << s << " at (" << cx << ", " << cy << ")";
      }
    }
  }
}

TEST(CanvasShapes, HugeAndDegenerateInputIsSafe) {
  Canvas c(32, 24);
  // The squared radius is 4 * 10^18, far beyond a 32-bit int but still within a signed 64-bit one.
  // Computing it in int would overflow, which is undefined for signed types.
  c.fill_circle(16, 12, 2000000000, INK);  // covers everything
  EXPECT_EQ(count_covered(c), 32 * 24);
  // Clears the full INK cover just drawn, because the count after the calls below has to end at 0.
  c.fill(Rgba{0, 0, 0, 0});
  // Far away or absurd: nothing drawn, nothing crashes.
  c.fill_circle(-2000000000, 5, 2000000000 - 100, INK);
  c.fill_circle(5, 5, -7, INK);
  c.circle_outline(2000000000, -2000000000, 2000000000, 2000000000, INK);
  // Here x + w would be about 4.29 * 10^9, more than an int can hold, so the right edge cannot be
  // formed by plain int addition.
  c.fill_rect({2147483600, 2147483600, 2147483647, 2147483647}, INK);
  c.fill_rect({-2147483647, 0, 100, 100}, INK);
  // In C++, converting a double as large as 1e300 to int is undefined, so the coordinates have to
  // be limited while they are still floating point.
  c.line(1e300, -1e300, -1e300, 1e300 + 5, 1, INK);
  c.line(-5000, -5000, -4000, -6000, 40, INK);
  // A length of 0 gives no direction to lay the thickness across, and dividing by that length
  // would give no usable number. The one-pixel line differs: with equal ends it still marks one
  // pixel, as the thin point probe expects.
  c.line(5, 5, 5, 5, 9, INK);  // a thick line of length 0
  c.line(3, 3, 20, 3, -4, INK);
  // The colour differs from INK, so whatever this triangle fills stays out of the count below.
  // Coverage by such a shape is checked separately, on canvas d.
  c.fill_polygon({{1e300, 1e300}, {-1e300, 1e300}, {0, -1e300}}, Rgba{1, 2, 3, 4});
  c.fill_polygon({}, INK);
  c.polygon_outline({{3, 3}}, 5, INK);
  c.fill_rounded_rect({10, 10, -5, 4}, 3, INK);
  c.rounded_rect_outline({40, 10, 6, 6}, -3, 2147483647, INK);  // off-canvas
  // The right and bottom edges come to -2147483647 + 2147483647 = 0 and are exclusive, so the
  // rectangle ends just before the first column and row.
  c.fill_rounded_rect({-2147483647, -2147483647, 2147483647, 2147483647}, 2147483647, INK);
  c.blend_circle(16, 12, 0, INK);
  c.blend_fill_rect({0, 0, 0, 24}, INK);
  // The width, height and stride are valid here, so only a check of the pointer itself keeps the
  // mask from being read.
  c.blend_mask(nullptr, 4, 4, 4, 0, 0, Rgb{1, 2, 3});
  // A negative width becomes 0. The empty canvas is then used both as target and as source, since
  // the two directions clip against different sizes.
  Canvas empty(-4, 9);
  EXPECT_EQ(empty.width(), 0);
  empty.fill_circle(0, 0, 5, INK);
  c.blend(empty, 0, 0);
  empty.blend(c, 0, 0);
  EXPECT_EQ(count_covered(c), 0);
  // The huge polygon is a giant triangle over the canvas: the canvas must be fully covered.
  Canvas d(8, 8);
  d.fill_polygon({{-1e12, 1e12}, {1e12, 1e12}, {0, -1e12}}, INK);
  EXPECT_EQ(count_covered(d), 64);
  // A 1600-px beam through the middle is drawn where it crosses the canvas.
  Canvas e(64, 64);
  // Thickness 14 centred on y = 32 covers rows 25 to 38. Both ends lie far outside, so all 64
  // columns are crossed and the total is 64 * 14 = 896.
  e.line(-800, 32, 800, 32, 14, INK);
  EXPECT_EQ(count_covered(e), 64 * 14);
}

TEST(CanvasShapes, ColourAndAlphaAreWrittenUnchanged) {
  const Rgba glow{80, 120, 220, 55};
  // Each shape is placed so that (10, 10) is one of its pixels, since only that one is read. The
  // ring centred on (10, 6) with radius 4 touches it at its lower pole, the rounded outline has
  // its top row at y = 10, and the polygon outline has a vertex there. Moving a shape means
  // keeping this true.
  const std::vector<std::pair<const char*, std::function<void(Canvas&, Rgba)>>> ops = {
      {"set", [](Canvas& c, Rgba k) { c.set(10, 10, k); }},
      {"fill", [](Canvas& c, Rgba k) { c.fill(k); }},
      {"fill_rect",
       [](Canvas& c, Rgba k) {
         c.fill_rect({5, 5, 10, 10}, k);
       }},
      {"fill_circle", [](Canvas& c, Rgba k) { c.fill_circle(10, 10, 4, k); }},
      {"circle_outline", [](Canvas& c, Rgba k) { c.circle_outline(10, 6, 4, 1, k); }},
      {"fill_polygon",
       [](Canvas& c, Rgba k) {
         c.fill_polygon({{5, 5}, {15, 5}, {10, 15}}, k);
       }},
      {"polygon_outline",
       [](Canvas& c, Rgba k) {
         c.polygon_outline({{10, 10}, {15, 5}, {5, 5}}, 2, k);
       }},
      {"line", [](Canvas& c, Rgba k) { c.line(0, 10, 19, 10, 3, k); }},
      {"fill_rounded_rect",
       [](Canvas& c, Rgba k) {
         c.fill_rounded_rect({4, 4, 12, 12}, 3, k);
       }},
      {"rounded_rect_outline",
       [](Canvas& c, Rgba k) {
         c.rounded_rect_outline({4, 10, 12, 6}, 3, 2, k);
       }},
  };
  for (const auto& [name, op] : ops) {
    Canvas layer(20, 20);
    layer.fill(Rgba{255, 255, 255, 255});  // opaque underneath: still no blending
    op(layer, glow);
    EXPECT_EQ(layer.get(10, 10), glow) << name;
    // Out-of-range channels are clamped, not wrapped.
    op(layer, Rgba{300, -5, 128, 999});
    // Wrapping to eight bits would turn 300 into 44 and -5 into 251, whereas clamping gives 255
    // and 0.
    EXPECT_EQ(layer.get(10, 10), (Rgba{255, 0, 128, 255})) << name;
  }
  Canvas fresh(3, 3);
  EXPECT_EQ(fresh.get(1, 1), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(fresh.get(-1, 1), (Rgba{0, 0, 0, 0}));
  fresh.set(1, 2, Rgba{1, 2, 3, 4});
  // Pixel (1, 2) on a canvas 3 wide is at index 2 * 3 + 1 = 7, and alpha 4 sits in the top byte,
  // above red, green and blue.
  EXPECT_EQ(fresh.pixels()[2 * 3 + 1], 0x04010203u);  // ARGB, row-major, stride == width
}

// Takes alphas from 0 to 255 and returns the combined one as a fraction from 0 to 1. Over an
// opaque destination it comes to 1 whatever the source alpha is.
double exact_alpha(int sa, int da) {
  return sa / 255.0 + da / 255.0 * (1 - sa / 255.0);
}

TEST(CanvasCompositing, SourceOverIsWithinOneOfTheFormula) {
  const int alphas[] = {0, 1, 2, 35, 54, 96, 127, 128, 148, 200, 254, 255};
  const int chans[] = {0, 1, 17, 99, 128, 200, 254, 255};
  for (int sa : alphas) {
    for (int da : alphas) {
      for (int sc : chans) {
        for (int dc : chans) {
          Canvas dst(1, 1), src(1, 1);
          // The three channels are derived differently from dc, and likewise from sc below, so one
          // blend tests three colour pairs and a mix-up of channels would show.
          dst.set(0, 0, Rgba{dc, 255 - dc, dc / 2, da});
          src.set(0, 0, Rgba{sc, sc / 3, 255 - sc, sa});
          dst.blend(src, 0, 0);
          const Rgba out = dst.get(0, 0);
          const double oa = exact_alpha(sa, da);
          EXPECT_NEAR(out.a, oa * 255.0, 1.0) << sa << " " << da;
          if (oa <= 0.0) continue;  // fully transparent: colour is meaningless
          auto chan = [&](int s, int d) {
            // Stored colours are not premultiplied, so the weighted sum is divided by the
            // resulting alpha. With s = 200 and sa = 128 over an empty pixel, this gives 200 again
            // and not a darkened 100.
            return (s * sa / 255.0 + d * da / 255.0 * (1 - sa / 255.0)) / oa;
          };
          ASSERT_NEAR(out.r, chan(sc, dc), 1.0) << sa << " " << da << " " << sc << " " << dc;
          ASSERT_NEAR(out.g, chan(sc / 3, 255 - dc), 1.0);
          ASSERT_NEAR(out.b, chan(255 - sc, dc / 2), 1.0);
        }
      }
    }
  }
}

// A destination with every kind of pixel: opaque, translucent and transparent, random colours.
Canvas noisy(int w, int h, unsigned seed) {
  Canvas c(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // About a quarter of the pixels are empty, a quarter opaque and the rest random, because
      // uniform alphas alone would seldom hit the two extremes.
      const int kind = int(rng() % 4);
      const int a = kind == 0 ? 0 : kind == 1 ? 255 : int(rng() % 256);
      // Values in a braced list are evaluated from left to right, so the random numbers are drawn
      // in a fixed order and one seed gives the same picture each time. The comparisons below
      // build the same canvas twice and depend on that.
      c.set(x, y, Rgba{int(rng() % 256), int(rng() % 256), int(rng() % 256), a});
    }
  }
  return c;
}

// The sizes are compared first, and the short circuit keeps std::equal from reading past the end
// of a smaller second canvas.
bool same_pixels(const Canvas& a, const Canvas& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.pixels(), a.pixels() + std::size_t(a.width()) * a.height(), b.pixels());
}

TEST(CanvasCompositing, ConstantColourFastPathsEqualLayerThenBlend) {
  const Rgba colours[] = {{80, 120, 220, 35},   {12, 18, 30, 148}, {8, 12, 24, 96},
                          {255, 255, 255, 255}, {9, 9, 9, 0},      {120, 220, 255, 1}};
  unsigned seed = 1;
  for (const Rgba k : colours) {
    // Rectangle, partly outside the canvas on the left and bottom.
    {
      // Both canvases are built from the same seed before it is advanced, so they start equal and
      // any difference comes from the two ways of drawing. The next block then gets a new
      // backdrop.
      Canvas direct = noisy(40, 30, seed), layered = noisy(40, 30, seed);
      ++seed;
      direct.blend_fill_rect({-5, 7, 30, 40}, k);
      Canvas layer(30, 40);
      layer.fill(k);
      layered.blend(layer, -5, 7);
      EXPECT_TRUE(same_pixels(direct, layered)) << "rect alpha " << k.a;
    }
    // Disc, cut by the right edge; the glow layer of a projectile (side 2 * glow + 4).
    {
      Canvas direct = noisy(40, 30, seed), layered = noisy(40, 30, seed);
      ++seed;
      const int glow = 18, x = 35, y = 12;
      direct.blend_circle(x, y, glow, k);
      // The layer is 40 on a side with the disc centred at (20, 20). Blending it at (35 - 20, 12 -
      // 20) = (15, -8) puts that centre back on (35, 12), matching the direct call.
      Canvas layer(2 * glow + 4, 2 * glow + 4);
      layer.fill_circle(glow + 2, glow + 2, glow, k);
      layered.blend(layer, x - glow - 2, y - glow - 2);
      EXPECT_TRUE(same_pixels(direct, layered)) << "disc alpha " << k.a;
    }
    // A coverage mask tinted with one colour, as text is drawn.
    {
      Canvas direct = noisy(40, 30, seed), layered = noisy(40, 30, seed);
      ++seed;
      // Rows are 25 bytes apart but only 20 are drawn, so using the width as the stride would
      // shear the picture. Multiplying by 37, an odd number, runs through all 256 coverage values
      // within the first 256 bytes, 0 and 255 among them.
      std::vector<std::uint8_t> mask(25 * 12);
      for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = std::uint8_t(i * 37 % 256);
      const Rgb rgb{k.r, k.g, k.b};
      direct.blend_mask(mask.data(), 20, 12, 25, 28, -3, rgb);
      Canvas layer(20, 12);
      for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 20; ++i) layer.set(i, j, Rgba{k.r, k.g, k.b, mask[j * 25 + i]});
      layered.blend(layer, 28, -3);
      EXPECT_TRUE(same_pixels(direct, layered)) << "mask colour " << k.r;
    }
  }
}

// Rows are blended in groups of pixels where the processor allows; whatever path a pixel takes,
// it must equal the same pixel blended on its own.
TEST(CanvasCompositing, WideRowsEqualPixelByPixelBlending) {
  // The width of 67 is 8 * 8 + 3, so groups of four or eight pixels leave a remainder at the end
  // of the row, and that has to match as well.
  const Canvas dst = noisy(67, 9, 11);
  Canvas src = noisy(67, 9, 12);
  for (int x = 0; x < 16; ++x) src.set(x, 0, Rgba{0, 0, 0, 0});             // an empty stretch
  for (int x = 16; x < 40; ++x) src.set(x, 1, Rgba{x, 2 * x, 3 * x, 255});  // an opaque stretch
  Canvas wide = dst;
  for (int y = 2; y < 9; ++y)
    for (int x = 0; x < 67; ++x) wide.set(x, y, Rgba{x, y, x + y, 255});  // opaque destination
  const Canvas before = wide;
  wide.blend(src, 0, 0);
  Canvas konst = before;
  konst.blend_fill_rect({0, 0, 67, 9}, Rgba{120, 220, 255, 77});
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 67; ++x) {
      // On a 1 x 1 canvas a run is a single pixel, so no grouping can take place and the result
      // can serve as the reference for the wide rows.
      Canvas one(1, 1), pixel(1, 1), k(1, 1);
      one.set(0, 0, before.get(x, y));
      k.set(0, 0, before.get(x, y));
      pixel.set(0, 0, src.get(x, y));
      one.blend(pixel, 0, 0);
      k.blend_fill_rect({0, 0, 1, 1}, Rgba{120, 220, 255, 77});
      ASSERT_EQ(wide.get(x, y), one.get(0, 0)) << x << ", " << y;
      ASSERT_EQ(konst.get(x, y), k.get(0, 0)) << x << ", " << y;
    }
  }
}

TEST(CanvasCompositing, BlendClipsTheSourceAtEveryEdge) {
  Canvas src(6, 5);
  src.fill(INK);
  // The spots cut the 6 x 5 source at sides and corners of the 10 x 8 canvas. At (-3, -2), 3 x 3 =
  // 9 pixels remain, and at (6, 6), 4 x 2 = 8. At (-6, -5) and (0, 8) the source only touches the
  // canvas from outside and nothing may appear, while (2, 1) keeps all 30.
  const std::pair<int, int> spots[] = {{-3, -2}, {-5, 2}, {7, -4}, {8, 3}, {6, 6},
                                       {-6, -5}, {9, 0},  {0, 8},  {2, 1}};
  for (const auto& [x, y] : spots) {
    Canvas dst(10, 8);
    dst.blend(src, x, y);
    int expected = 0;
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 10; ++i) expected += (i >= x && i < x + 6 && j >= y && j < y + 5);
    EXPECT_EQ(count_covered(dst), expected) << x << ", " << y;
  }
}

}  // namespace
}  // namespace vellicor
