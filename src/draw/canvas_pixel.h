// What the canvas's source files share: the packed pixel word and 64-bit arithmetic for
// coordinates. Internal to draw/canvas*.cpp.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/types.h"

namespace vellicor::canvas_detail {

using i64 = long long;

// Whole-number coordinates and sizes are clamped to this magnitude before any arithmetic, so
// products of two of them fit in 64 bits.
constexpr i64 INT_LIMIT = 1LL << 30;

inline i64 clamp_int(i64 v) {
  return v < -INT_LIMIT ? -INT_LIMIT : (v > INT_LIMIT ? INT_LIMIT : v);
}

// Largest s with s * s <= v; -1 when v < 0.
inline i64 isqrt(i64 v) {
  if (v < 0) return -1;
  i64 s = static_cast<i64>(std::sqrt(static_cast<double>(v)));
  while (s > 0 && s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

inline int clamp_channel(int v) {
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// ARGB8888, alpha in the top byte; channels outside 0..255 clamped.
inline std::uint32_t pack(Rgba c) {
  return (static_cast<std::uint32_t>(clamp_channel(c.a)) << 24) |
         (static_cast<std::uint32_t>(clamp_channel(c.r)) << 16) |
         (static_cast<std::uint32_t>(clamp_channel(c.g)) << 8) |
         static_cast<std::uint32_t>(clamp_channel(c.b));
}

inline Rgba unpack(std::uint32_t p) {
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF), static_cast<int>(p >> 24)};
}

}  // namespace vellicor::canvas_detail
