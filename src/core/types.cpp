#include "core/types.h"

#include <algorithm>

namespace vellicor {

IRect inflate(IRect r, int dw, int dh) {
  return {r.x - dw / 2, r.y - dh / 2, r.w + dw, r.h + dh};
}

bool segment_hits_rect(IRect r, int x1, int y1, int x2, int y2) {
  if (r.w <= 0 || r.h <= 0) return false;
  // The closed box of the rectangle's pixels. Separating-axis test, exact in integers: the
  // segment misses when the boxes are apart on x or y, or when all four corners lie strictly on
  // one side of the segment's line. Products of two coordinate differences need up to 66 bits.
  using Wide = __int128;
  const long long bx0 = r.x;
  const long long by0 = r.y;
  const long long bx1 = static_cast<long long>(r.x) + r.w - 1;
  const long long by1 = static_cast<long long>(r.y) + r.h - 1;
  if (std::max(x1, x2) < bx0 || std::min(x1, x2) > bx1) return false;
  if (std::max(y1, y2) < by0 || std::min(y1, y2) > by1) return false;
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  auto side = [&](long long cx, long long cy) {
    const Wide c = Wide(cx - x1) * dy - Wide(cy - y1) * dx;
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
  };
  const int s0 = side(bx0, by0);
  const int s1 = side(bx1, by0);
  const int s2 = side(bx0, by1);
  const int s3 = side(bx1, by1);
  if (s0 == s1 && s1 == s2 && s2 == s3 && s0 != 0) return false;
  return true;
}

}  // namespace vellicor
