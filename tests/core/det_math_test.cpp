// The machine-independent sine, cosine, arc tangent and hypotenuse: close to the true values,
// the C library's special values and signs, and the exact bits a replay depends on.
#include "core/det_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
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

// The exact bits, from a build that verified every stored replay. Any change to the reduction,
// a kernel's terms or the arc tangent's fold points shows here, also where no stored replay
// reaches (the fold at tan(pi/8), arguments beyond the playfield's angles, both sides of each
// quadrant boundary); being close to the true value is not enough, a replay needs the same bits.
std::uint64_t bits_of(double d) {
  std::uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

TEST(DetMath, GivesTheRecordedBitsOverASpreadOfArguments) {
  struct SinCos {
    double x;
    std::uint64_t sin, cos;
  };
  const SinCos sin_cos[] = {
      {0x1.12e0be826d695p-30, 0x3e112e0be826d695ULL, 0x3ff0000000000000ULL},
      {0x1.999999999999ap-4, 0x3fb98eaecb8bcb2cULL, 0x3fefd712f9a817c0ULL},
      {0x1p-1, 0x3fdeaee8744b05f0ULL, 0x3fec1528065b7d50ULL},
      {0x1.921fb54442d18p-1, 0x3fe6a09e667f3bccULL, 0x3fe6a09e667f3bcdULL},
      {0x1.921fb54442d19p-1, 0x3fe6a09e667f3bcdULL, 0x3fe6a09e667f3bccULL},
      {0x1p+0, 0x3feaed548f090ceeULL, 0x3fe14a280fb5068cULL},
      {-0x1p+0, 0xbfeaed548f090ceeULL, 0x3fe14a280fb5068cULL},
      {0x1.921fb54442d18p+0, 0x3ff0000000000000ULL, 0x3c91a62633145c07ULL},
      {0x1.4p+1, 0x3fe326af0dcfcab0ULL, 0xbfe9a2f7ef858b7dULL},
      {0x1.921fb54442d18p+1, 0x3ca1a62633145c07ULL, 0xbff0000000000000ULL},
      {-0x1.8p+1, 0xbfc210386db6d55bULL, 0xbfefae04be85e5d2ULL},
      {0x1.2d97c7f3321d2p+2, 0xbff0000000000000ULL, 0xbcaa79394c9e8a0aULL},
      {0x1.921fb54442d18p+2, 0xbcb1a62633145c07ULL, 0x3ff0000000000000ULL},
      {0x1.4p+3, 0xbfe1689ef5f34f53ULL, 0xbfead9ac890c6b1fULL},
      {-0x1.2ap+5, 0x3fdbc95e9d63e5a6ULL, 0x3fecd39fdd0fd7dcULL},
      {0x1.9p+6, 0xbfe03425b78c4db8ULL, 0x3feb981dbf665fdfULL},
      {0x1.f44p+9, 0x3fefd948c50a7a0dULL, 0x3fb8dbff75eb6650ULL},
      {-0x1.81cd6c8b43958p+13, 0x3fe687d5890974a5ULL, 0x3fe6b94c3bbe24b7ULL},
      {0x1.e848p+19, 0xbfd6664b2568d867ULL, 0x3fedf9df9906d32cULL},
      {0x1.65a0bcp+31, 0x3fef958b4f6eb11dULL, 0xbfc4917e81a20625ULL},
      {0x1p+53, 0xbfef533f5192bd7eULL, 0xbfca25ebc4e4944cULL},
  };
  for (const SinCos& c : sin_cos) {
    EXPECT_EQ(bits_of(det::sin(c.x)), c.sin) << "sin " << std::hexfloat << c.x;
    EXPECT_EQ(bits_of(det::cos(c.x)), c.cos) << "cos " << std::hexfloat << c.x;
  }
  struct Atan2 {
    double y, x;
    std::uint64_t atan2;
  };
  const Atan2 atan2s[] = {
      {0x1.999999999999ap-4, 0x1p+0, 0x3fb983e282e2cc4cULL},
      {0x1.3333333333333p-2, 0x1p+0, 0x3fd2a73a661eaf06ULL},
      {0x1.851eb851eb852p-2, 0x1p+0, 0x3fd73dccf4d6fa15ULL},
      {0x1.a3d70a3d70a3dp-2, 0x1p+0, 0x3fd8e6f812962e4eULL},
      {0x1.a7ef9db22d0e5p-2, 0x1p+0, 0x3fd91efeb46ef741ULL},
      {0x1.a827999fcef32p-2, 0x1p+0, 0x3fd921fb54442d18ULL},
      {0x1.a827999fcef33p-2, 0x1p+0, 0x3fd921fb54442d19ULL},
      {0x1.a8f5c28f5c28fp-2, 0x1p+0, 0x3fd92cfa0ab9bc1eULL},
      {0x1.ae147ae147ae1p-2, 0x1p+0, 0x3fd972bcace3f310ULL},
      {0x1.ccccccccccccdp-2, 0x1p+0, 0x3fdb1009e9ee79bcULL},
      {0x1p-1, 0x1p+0, 0x3fddac670561bb4fULL},
      {0x1.6666666666666p-1, 0x1p+0, 0x3fe38b112d7bd4adULL},
      {0x1.ccccccccccccdp-1, 0x1p+0, 0x3fe77338a80603beULL},
      {0x1p+0, 0x1p+0, 0x3fe921fb54442d18ULL},
      {0x1p+0, 0x1.ccccccccccccdp-1, 0x3fead0be00825672ULL},
      {0x1p+0, 0x1p-1, 0x3ff1b6e192ebbe44ULL},
      {0x1p+0, 0x1.a827999fcef32p-2, 0x3ff2d97c7f3321d2ULL},
      {0x1p+0, 0x1.3333333333333p-2, 0x3ff4782cbabc8156ULL},
      {0x1.8p+1, 0x1p+2, 0x3fe4978fa3269ee1ULL},
      {-0x1.8p+1, 0x1p+2, 0xbfe4978fa3269ee1ULL},
      {0x1.8p+1, -0x1p+2, 0x4003fc176b7a8560ULL},
      {-0x1.8p+1, -0x1p+2, 0xc003fc176b7a8560ULL},
      {0x1.56e1fc2f8f359p-997, 0x1p+0, 0x01a56e1fc2f8f359ULL},
      {0x1p+0, 0x1.56e1fc2f8f359p-997, 0x3ff921fb54442d18ULL},
      {-0x1p-2, -0x1.ep+2, 0xc008ddbd87e7a36cULL},
      {0x1.ecp+6, -0x1.0624dd2f1a9fcp-10, 0x3ff92203daab1be4ULL},
  };
  for (const Atan2& c : atan2s) {
    EXPECT_EQ(bits_of(det::atan2(c.y, c.x)), c.atan2)
        << "atan2 " << std::hexfloat << c.y << ", " << c.x;
  }
}

}  // namespace
}  // namespace vellicor
