// The build's floating point: a * b + c rounds twice, as written, even in code the compiler may
// build for a processor with fused multiply-add. Fusing rounds once, so the same expression would
// give other bits on another machine or in another call site, and replays would drift.
#include <gtest/gtest.h>

namespace vellicor {
namespace {

// As if the whole build were made with -march=haswell: FMA allowed here. Only contraction
// (switched off for every target in CMakeLists.txt) could turn this into one instruction.
__attribute__((target("fma"), noinline)) double multiply_add(double a, double b, double c) {
  return a * b + c;
}

TEST(FloatingPoint, MultiplyThenAddIsNeverFused) {
  if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this processor has no FMA to fuse with";
  // (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60 exactly: rounded it is 1, so the sum is 0. Fused, the
  // sum keeps -2^-60.
  volatile double a = 1.0 + 0x1p-30;
  volatile double b = 1.0 - 0x1p-30;
  volatile double c = -1.0;
  EXPECT_EQ(multiply_add(a, b, c), 0.0);
}

}  // namespace
}  // namespace vellicor
