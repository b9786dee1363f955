// The machine-independent sine, cosine, arc tangent and hypotenuse: close to the true values,
// and the C library's special values and signs.
#include "core/det_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace vellicor {
namespace {

// Error of `got` in units in the last place of the true value, taken from long double (x87's
// 64-bit significand: 11 bits more than a double, plenty to judge a few units).
double ulp_error(double got, long double truth) {
  const double t = static_cast<double>(truth);
  const double ulp = std::nextafter(std::fabs(t), INFINITY) - std::fabs(t);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - truth)) / ulp;
}

// A fixed stream of arguments covering the spans the game uses.
class Arguments {
 public:
  double next(double span) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return (static_cast<double>(state_ >> 11) * 0x1p-53 * 2.0 - 1.0) * span;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

TEST(DetMath, StaysWithinFourUnitsInTheLastPlace) {
  Arguments args;
  double worst_sin = 0, worst_cos = 0, worst_atan2 = 0, worst_hypot = 0;
  // Angles in radians up to a long run's enemy clocks (time x 0.05 after hours), tiny ones, and
  // playfield distances for atan2 and hypot.
  for (const double span : {1e-6, 1.0, 7.0, 100.0, 20000.0}) {
    for (int i = 0; i < 200000; ++i) {
      const double x = args.next(span);
      const double y = args.next(span * 0.7);
      worst_sin = std::max(worst_sin, ulp_error(det::sin(x), sinl(x)));
      worst_cos = std::max(worst_cos, ulp_error(det::cos(x), cosl(x)));
      worst_atan2 = std::max(worst_atan2, ulp_error(det::atan2(y, x), atan2l(y, x)));
      worst_hypot = std::max(worst_hypot, ulp_error(det::hypot(x, y), hypotl(x, y)));
    }
  }
  EXPECT_LE(worst_sin, 4.0);
  EXPECT_LE(worst_cos, 4.0);
  EXPECT_LE(worst_atan2, 4.0);
  EXPECT_LE(worst_hypot, 2.0);
}

TEST(DetMath, ExactAtTheAnglesTheGameNamesMost) {
  EXPECT_EQ(det::sin(0.0), 0.0);
  EXPECT_TRUE(std::signbit(det::sin(-0.0)));
  EXPECT_EQ(det::cos(0.0), 1.0);
  // The rounded pi/2 and pi are not the true ones, so these are the C library's results too.
  EXPECT_EQ(det::sin(M_PI / 2), 1.0);
  EXPECT_EQ(det::cos(M_PI), -1.0);
  EXPECT_NEAR(det::cos(M_PI / 2), 6.123233995736766e-17, 1e-31);
  EXPECT_EQ(det::atan2(1.0, 1.0), M_PI / 4);
  EXPECT_EQ(det::atan2(0.0, -1.0), M_PI);
  EXPECT_EQ(det::atan2(1.0, 0.0), M_PI / 2);
  EXPECT_EQ(det::hypot(3.0, 4.0), 5.0);
}

TEST(DetMath, SpecialValuesAndSignsAsTheCLibraryGivesThem) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double y, x;
  };
  const Case cases[] = {{0.0, 0.0},   {-0.0, 0.0},     {0.0, -0.0},     {-0.0, -0.0}, {0.0, 5.0},
                        {-0.0, -5.0}, {3.0, 0.0},      {-3.0, -0.0},    {inf, inf},   {-inf, inf},
                        {inf, -inf},  {-inf, -inf},    {2.0, inf},      {-2.0, -inf}, {inf, 1.0},
                        {-inf, -1.0}, {1e-300, 1e300}, {1e300, -1e-300}};
  for (const Case& c : cases) {
    const double want = std::atan2(c.y, c.x);
    const double got = det::atan2(c.y, c.x);
    EXPECT_EQ(got, want) << "atan2(" << c.y << ", " << c.x << ")";
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << "atan2(" << c.y << ", " << c.x << ")";
  }
  EXPECT_TRUE(std::isnan(det::atan2(nan, 1.0)));
  EXPECT_TRUE(std::isnan(det::atan2(1.0, nan)));
  for (const double bad : {inf, -inf, nan}) {
    EXPECT_TRUE(std::isnan(det::sin(bad)));
    EXPECT_TRUE(std::isnan(det::cos(bad)));
  }
  EXPECT_EQ(det::hypot(inf, nan), inf);
  EXPECT_EQ(det::hypot(-3.0, -4.0), 5.0);
  EXPECT_EQ(det::hypot(0.0, -0.0), 0.0);
  EXPECT_TRUE(std::isnan(det::hypot(nan, 1.0)));
  // No overflow or underflow on the way.
  EXPECT_DOUBLE_EQ(det::hypot(3e300, 4e300), 5e300);
  EXPECT_DOUBLE_EQ(det::hypot(3e-300, 4e-300), 5e-300);
  // Huge angles: meaningless, but a number in [-1, 1], never NaN.
  for (const double huge : {1e17, -3e200, std::numeric_limits<double>::max()}) {
    EXPECT_LE(std::fabs(det::sin(huge)), 1.0);
    EXPECT_LE(std::fabs(det::cos(huge)), 1.0);
  }
}

}  // namespace
}  // namespace vellicor
