#include "core/det_math.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace vellicor::det {

namespace {

// pi/2 in three parts: the first two have 33 significant bits, so k x part is exact for any
// |k| < 2^20, and x - k x PIO2_1 loses nothing.
constexpr double PIO2_1 = 0x1.921fb54400000p+0;
constexpr double PIO2_2 = 0x1.0b4611a600000p-34;
constexpr double PIO2_3 = 0x1.3198a2e037073p-69;
constexpr double PIO2 = 0x1.921fb54442d18p+0;  // pi/2 rounded
constexpr double PIO4 = 0x1.921fb54442d18p-1;  // pi/4 rounded
constexpr double PI = 0x1.921fb54442d18p+1;    // pi rounded
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;

// Taylor series, good to far below one unit in the last place on [-pi/4, pi/4]: the first
// omitted term is r^19/19! (about 1e-19 x r) for sine and r^20/20! for cosine.
double sin_kernel(double r) {
  const double z = r * r;
  const double p =
      -1.0 / 6.0 +
      z * (1.0 / 120.0 +
           z * (-1.0 / 5040.0 +
                z * (1.0 / 362880.0 +
                     z * (-1.0 / 39916800.0 +
                          z * (1.0 / 6227020800.0 +
                               z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
  return r + r * z * p;
}

double cos_kernel(double r) {
  const double z = r * r;
  const double p =
      1.0 / 24.0 +
      z * (-1.0 / 720.0 +
           z * (1.0 / 40320.0 +
                z * (-1.0 / 3628800.0 +
                     z * (1.0 / 479001600.0 +
                          z * (-1.0 / 87178291200.0 +
                               z * (1.0 / 20922789888000.0 + z * (-1.0 / 6402373705728000.0)))))));
  return 1.0 - 0.5 * z + z * z * p;
}

// x = k x pi/2 + r with |r| <= about pi/4; returns r and the quadrant k mod 4.
double reduce(double x, int& quadrant) {
  const double k = std::floor(x * TWO_OVER_PI + 0.5);
  const double r = ((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3;
  // k is a whole number far inside the int64 range for any argument that reaches here.
  quadrant = static_cast<int>(static_cast<std::int64_t>(k) & 3);
  return r;
}

// Beyond this the quadrant no longer fits the reduction (and no angle of the game comes near).
constexpr double LARGEST_REDUCED = 0x1p52;

// sin (shift 0) or cos (shift 1) of x.
double sin_or_cos(double x, int shift) {
  if (!std::isfinite(x)) return x - x;  // NaN for NaN and both infinities
  if (std::fabs(x) >= LARGEST_REDUCED) {
    // Every double this large is a multiple of 4 x 2^50 > 2 pi steps apart; the value is
    // meaningless but must still be the same everywhere. fmod is exact.
    x = std::fmod(x, 0x1.921fb54442d18p+2);
  }
  int quadrant = 0;
  const double r = reduce(x, quadrant);
  switch ((quadrant + shift) & 3) {
    case 0:
      return sin_kernel(r);
    case 1:
      return cos_kernel(r);
    case 2:
      return -sin_kernel(r);
    default:
      return -cos_kernel(r);
  }
}

// atan(t) for 0 <= t <= 1.
double atan_unit(double t) {
  // atan(t) = pi/4 + atan((t - 1) / (t + 1)) brings t to at most tan(pi/8) in size.
  double offset = 0.0;
  if (t > 0.41421356237309503) {
    t = (t - 1.0) / (t + 1.0);
    offset = PIO4;
  }
  // atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))): at most tan(pi/16), about 0.199.
  const double h = t / (1.0 + std::sqrt(1.0 + t * t));
  const double z = h * h;
  // Taylor series h - h^3/3 + h^5/5 - ... to h^25; the first omitted term is h^27/27 (below
  // 1e-20 x h). q = 1/3 - z/5 + z^2/7 - ..., by Horner from the innermost term.
  double q = 1.0 / 25.0;
  for (const double odd : {23.0, 21.0, 19.0, 17.0, 15.0, 13.0, 11.0, 9.0, 7.0, 5.0, 3.0}) {
    q = 1.0 / odd - z * q;
  }
  return offset + 2.0 * (h - h * z * q);
}

}  // namespace

double sin(double x) {
  // Tiny arguments: sin x = x to the last bit, and this keeps the sign of -0.
  if (std::fabs(x) < 0x1p-27) return x;
  return sin_or_cos(x, 0);
}

double cos(double x) {
  if (std::fabs(x) < 0x1p-27) return 1.0;
  return sin_or_cos(x, 1);
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool negative_y = std::signbit(y);
  const double ay = std::fabs(y);
  const double ax = std::fabs(x);
  double a;  // the angle for |y| over |x|, then moved to x's side
  if (ay == 0.0) {
    a = std::signbit(x) ? PI : 0.0;
  } else if (ax == 0.0) {
    a = PIO2;
  } else if (std::isinf(ax) && std::isinf(ay)) {
    a = std::signbit(x) ? 3.0 * PIO4 : PIO4;
  } else if (std::isinf(ax)) {
    a = std::signbit(x) ? PI : 0.0;
  } else if (std::isinf(ay)) {
    a = PIO2;
  } else {
    // Whichever quotient is at most 1; a quotient that underflows to 0 is still right.
    a = ay <= ax ? atan_unit(ay / ax) : PIO2 - atan_unit(ax / ay);
    if (std::signbit(x)) a = PI - a;
  }
  return negative_y ? -a : a;
}

double hypot(double x, double y) {
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  if (std::isinf(ax) || std::isinf(ay)) return std::numeric_limits<double>::infinity();
  if (std::isnan(ax) || std::isnan(ay)) return ax + ay;
  const double big = ax > ay ? ax : ay;
  const double small = ax > ay ? ay : ax;
  if (big == 0.0) return 0.0;
  // Scaled by a power of two (exact) when squaring would overflow or underflow.
  if (big > 0x1p500 || small < 0x1p-500) {
    const int e = std::ilogb(big);
    const double sb = std::scalbn(big, -e);
    const double ss = std::scalbn(small, -e);
    return std::scalbn(std::sqrt(sb * sb + ss * ss), e);
  }
  return std::sqrt(ax * ax + ay * ay);
}

}  // namespace vellicor::det
