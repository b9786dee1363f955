// The playfield's derived constants and the geometry helpers, at the edges where a slip of one
// comparison or one conversion shows.
#include "core/playfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace vellicor {
namespace {

constexpr double PI = 3.14159265358979323846;

// Every helper's result becomes a list of doubles, so points, single numbers and whole outlines
// can share one table and one comparison loop.
std::vector<double> v(Vec2 p) {
  return {p.x, p.y};
}
// Interleaves the coordinates as x0, y0, x1, y1 and so on, the same layout star() builds, so index
// i means the same number on both sides.
std::vector<double> flat(const std::vector<PointF>& points) {
  std::vector<double> out;
  for (const PointF& p : points) {
    out.push_back(p.x);
    out.push_back(p.y);
  }
  return out;
}
// The vertices a star of `points` points ought to have, each computed on its own.
std::vector<double> star(double outer, double inner, int points, double rotation) {
  std::vector<double> out;
  for (int i = 0; i < 2 * points; ++i) {
    // Outer and inner vertices alternate, so neighbours are half a point's turn apart: 36 degrees
    // for 5 points. The 180.0 keeps the division real; for 7 points the step is about 25.71, where
    // whole-number division would give 25 and drift further with each vertex.
    const double a = (rotation + i * (180.0 / points)) * PI / 180.0;
    const double r = i % 2 == 0 ? outer : inner;
    out.push_back(std::cos(a) * r);
    out.push_back(std::sin(a) * r);
  }
  return out;
}

// The values hang together: 380 + 520 = 900 for the right edge, 24 + 672 = 696 for the bottom, and
// 380 + 520 / 2 = 640 for the centre. Changing one means changing those derived from it.
TEST(Playfield, DerivedConstantsFollowTheirRules) {
  EXPECT_EQ(PLAYFIELD_HEIGHT, 672);
  EXPECT_EQ(PLAYFIELD_RIGHT, 900);
  EXPECT_EQ(PLAYFIELD_BOTTOM, 696);
  EXPECT_EQ(PLAYFIELD_CENTER_X, 640.0);
  EXPECT_EQ(PLAYFIELD_RECT, (IRect{380, 24, 520, 672}));
}

TEST(Geometry, EdgeCasesOfEveryHelper) {
  struct Case {
    const char* what;
    // Called inside the loop, under the case's trace, so a failure in the helper is reported with
    // the case's name.
    std::function<std::vector<double>()> got;
    std::vector<double> want;
  };
  // A yes-or-no result is multiplied by 1.0 so that the deduced vector holds doubles like the
  // others.
  const Case cases[] = {
      {"clamp above", [] { return std::vector{clamp(5, 0, 1)}; }, {1}},
      {"clamp below", [] { return std::vector{clamp(-2, 0, 1)}; }, {0}},
      {"clamp inside", [] { return std::vector{clamp(0.5, 0, 1)}; }, {0.5}},
      {"clamp with low above high gives low", [] { return std::vector{clamp(5, 3, 1)}; }, {3}},
      {"clamp with low above high, value below", [] { return std::vector{clamp(0, 3, 1)}; }, {3}},

      {"normalize 3-4-5", [] { return v(normalize(3, 4)); }, {0.6, 0.8}},
      {"normalize zero, default fallback", [] { return v(normalize(0, 0)); }, {0, 0}},
      {"normalize zero, own fallback",
       [] {
         return v(normalize(0, 0, {0, -1}));
       },
       {0, -1}},
      {"normalize below 1e-6",
       [] {
         // The length 5e-7 is under the threshold, so the fallback comes back although the
         // direction (1, 0) could be computed.
         return v(normalize(5e-7, 0, {0, -1}));
       },
       {0, -1}},
      {"normalize at exactly 1e-6",
       [] {
         // The threshold itself still normalizes: with the case above, this pins the comparison as
         // strictly below 1e-6.
         return v(normalize(1e-6, 0, {0, -1}));
       },
       {1, 0}},
      {"normalize keeps the fallback as given",
       [] {
         // The fallback has length 5 and must come back unscaled, not as (0.6, 0.8).
         return v(normalize(0, 0, {3, 4}));
       },
       {3, 4}},

      {"vec_from_angle 0", [] { return v(vec_from_angle(0, 3)); }, {3, 0}},
      {"vec_from_angle 90 is down", [] { return v(vec_from_angle(90, 4)); }, {0, 4}},
      {"vec_from_angle -90 is up", [] { return v(vec_from_angle(-90, 2)); }, {0, -2}},
      {"vec_from_angle 180", [] { return v(vec_from_angle(180, 2)); }, {-2, 0}},
      {"vec_from_angle 45", [] { return v(vec_from_angle(45, std::sqrt(2.0))); }, {1, 1}},

      {"angle_to down", [] { return std::vector{angle_to(0, 0, 0, 10)}; }, {90}},
      {"angle_to left", [] { return std::vector{angle_to(0, 0, -10, 0)}; }, {180}},
      {"angle_to up", [] { return std::vector{angle_to(0, 0, 0, -10)}; }, {-90}},
      {"angle_to right", [] { return std::vector{angle_to(5, 5, 15, 5)}; }, {0}},
      {"angle_to equal points", [] { return std::vector{angle_to(7, 7, 7, 7)}; }, {0}},
      {"angle_to down-left", [] { return std::vector{angle_to(10, 0, 0, 10)}; }, {135}},

      {"circle_hit exactly touching",
       [] { return std::vector{1.0 * circle_hit(0, 0, 5, 10, 0, 5)}; },
       {1}},
      {"circle_hit just apart",
       [] { return std::vector{1.0 * circle_hit(0, 0, 5, 10.000001, 0, 5)}; },
       {0}},
      {"circle_hit diagonal touching",
       [] { return std::vector{1.0 * circle_hit(0, 0, 2, 3, 4, 3)}; },
       {1}},
      {"circle_hit two points",
       [] { return std::vector{1.0 * circle_hit(1, 1, 0, 1, 1, 0)}; },
       {1}},

      {"star_points defaults", [] { return flat(star_points(0, 0, 10, 4)); }, star(10, 4, 5, -90)},
      {"star_points first up, second at -54",
       [] {
         // Checks the vertex order without star(): index 0 lies at -90 degrees on the outer
         // radius, index 1 at -90 + 36 = -54 on the inner radius 4.
         const std::vector<PointF> s = star_points(0, 0, 10, 4);
         return std::vector{s[0].x, s[0].y, std::hypot(s[1].x, s[1].y),
                            std::atan2(s[1].y, s[1].x) * 180 / PI};
       },
       {0, -10, 4, -54}},
      {"star_points of 7, real division", [] { return flat(star_points(0, 0, 9, 3, 7, 0)); },
       star(9, 3, 7, 0)},
      {"star_points around a centre",
       [] { return flat(star_points(100, 50, 1, 1, 1, 0)); },
       {101, 50, 99, 50}},
      {"star_points of no points", [] { return flat(star_points(0, 0, 10, 4, 0)); }, {}},

      {"wrap_degrees negative", [] { return std::vector{wrap_degrees(-30)}; }, {330}},
      {"wrap_degrees a full turn", [] { return std::vector{wrap_degrees(360)}; }, {0}},
      {"wrap_degrees beyond two turns", [] { return std::vector{wrap_degrees(725)}; }, {5}},
      {"wrap_degrees a hair below 0 stays below 360",
       [] { return std::vector{wrap_degrees(-1e-20)}; },
       {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> got = c.got();
    // Stops the test on a size mismatch, since the loop below indexes both lists by the size of
    // one. For the star of no points this is the whole check: both lists are empty and the loop
    // never runs.
    ASSERT_EQ(got.size(), c.want.size());
    // The tolerance absorbs rounding from sine, cosine and degree conversion, such as the tiny x
    // left at 90 degrees.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-9) << i;
  }
}

}  // namespace
}  // namespace vellicor
