// Rectangle inflation and the segment-through-rectangle test used by the boss lasers.
#include "core/types.h"

#include <gtest/gtest.h>

namespace vellicor {
namespace {

TEST(Inflate, KeepsTheCentreWithTheHalfTruncatedTowardZero) {
  struct Case {
    IRect in;
    int dw, dh;
    IRect out;
  };
  const Case cases[] = {
      {{100, 200, 10, 10}, 36, 36, {82, 182, 46, 46}},  // the ship's box grown by a beam
      {{0, 0, 10, 10}, 5, 3, {-2, -1, 15, 13}},
      {{0, 0, 10, 10}, -4, -5, {2, 2, 6, 5}},  // -5 / 2 truncates to -2
      {{7, 7, 1, 1}, 0, 0, {7, 7, 1, 1}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(inflate(k.in, k.dw, k.dh), k.out) << k.dw << " x " << k.dh;
  }
}

TEST(SegmentHitsRect, EdgePixelsCountAndOnePixelOutsideDoesNot) {
  const IRect r{10, 20, 5, 4};  // pixels x 10..14, y 20..23
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    bool hit;
  };
  const Case cases[] = {
      {"through the middle", 0, 21, 30, 22, true},
      {"ends on the left column", 0, 21, 10, 21, true},
      {"stops one short", 0, 21, 9, 21, false},
      {"along the right column", 14, 0, 14, 100, true},
      {"one right of it", 15, 0, 15, 100, false},
      {"along the bottom row", 0, 23, 40, 23, true},
      {"one below", 0, 24, 40, 24, false},
      {"touches the top-left corner", 8, 18, 10, 20, true},
      {"diagonal just past the corner", 8, 19, 9, 20, false},
      {"anti-diagonal through the corner", 0, 30, 30, 0, true},  // x + y = 30 meets (10, 20)
      {"anti-diagonal just past it", 0, 29, 29, 0, false},
      {"diagonal clipping the far corner", 15, 22, 13, 24, true},
      {"point inside", 12, 22, 12, 22, true},
      {"point outside", 16, 22, 16, 22, false},
      {"reversed direction", 30, 22, 0, 21, true},
      {"long beam from far away", -1600, -1590, 1600, 1610, true},  // y = x + 10 meets (12, 22)
      {"huge coordinates", -2147483647, 21, 2147483647, 22, true},
      {"huge miss", -2147483647, -2147483647, 2147483647, -2147483647, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(segment_hits_rect(r, k.x1, k.y1, k.x2, k.y2), k.hit) << k.what;
  }
}

TEST(SegmentHitsRect, EmptyRectanglesAreNeverHit) {
  EXPECT_FALSE(segment_hits_rect({5, 5, 0, 4}, 0, 6, 20, 6));
  EXPECT_FALSE(segment_hits_rect({5, 5, 4, -1}, 6, 0, 6, 20));
  EXPECT_FALSE(segment_hits_rect({5, 5, 0, 0}, 5, 5, 5, 5));
}

TEST(SegmentHitsRect, LaserMarginAroundTheShip) {
  // A beam of width 18 tests the ship's 10 x 10 box grown by 36: a vertical beam 23 px left of
  // the box's left pixel column 100 misses at 24 px, touches at 18.
  const IRect grown = inflate({100, 300, 10, 10}, 36, 36);  // x 82 .. 127
  EXPECT_TRUE(segment_hits_rect(grown, 82, 0, 82, 720));
  EXPECT_FALSE(segment_hits_rect(grown, 81, 0, 81, 720));
  EXPECT_TRUE(segment_hits_rect(grown, 127, 0, 127, 720));
  EXPECT_FALSE(segment_hits_rect(grown, 128, 0, 128, 720));
}

}  // namespace
}  // namespace vellicor
