// What the canvas's source files share: the packed pixel word and 64-bit arithmetic for
// coordinates. Internal to draw/canvas*.cpp.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace vellicor::canvas_detail {

using i64 = long long;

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
