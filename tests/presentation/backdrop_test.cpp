// The procedural backdrop: snow positions, the colours of each area, the grid, and the cached
// drawing matching a fresh one pixel for pixel.
#include "presentation/backdrop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/playfield.h"
#include "draw/canvas.h"
#include "support/headless.h"

namespace vellicor {
namespace {

constexpr Rgba SNOW{230, 240, 255};
constexpr Rgba SIDE{10, 14, 24};
constexpr Rgba BAND{8, 12, 26};
constexpr Rgba PANEL{8, 12, 26};
constexpr Rgba GRID_ROW{18, 28, 46};
constexpr Rgba GRID_COLUMN{15, 22, 36};
constexpr Rgba BORDER{68, 96, 150};

// The window pixel of a panel pixel.
Rgba panel_px(const Canvas& c, int x, int y) {
  return c.get(PLAYFIELD_LEFT + x, PLAYFIELD_TOP + y);
}

// `over` blended onto an opaque `under`, by the canvas's own compositing.
Rgba blended(Rgba under, Rgba over) {
  return testing::layered(under, {over});
}

Canvas drawn(std::int64_t frame, Shake shake = {0, 0}) {
  Canvas c(WIDTH, HEIGHT);
  draw_builtin_background(c, frame, shake);
  return c;
}

bool same_pixels(const Canvas& a, const Canvas& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.pixels(), b.pixels(), sizeof(std::uint32_t) * a.width() * a.height()) == 0;
}

TEST(SnowSpeck, PositionsFollowFrameAndWrap) {
  struct Case {
    int i;
    std::int64_t frame;
    Shake shake;
    int x, y;
  };
  const Case cases[] = {
      {0, 0, {0, 0}, -50, -60},
      {1, 0, {0, 0}, 123, 37},
      {2, 0, {0, 0}, 296, 134},
      {3, 0, {0, 0}, 469, 231},
      {4, 0, {0, 0}, 22, 328},
      {0, 1, {0, 0}, -48, -57},
      {1, 1, {0, 0}, 125, 40},
      {1, 223, {0, 0}, 569, 706},
      {1, 224, {0, 0}, -49, 709},
      {0, 263, {0, 0}, 476, 729},
      {0, 264, {0, 0}, 478, -60},
      // A fifth of the shake, truncated toward zero: -50 + 0.8 is -49, not -50.
      {0, 0, {4, 4}, -49, -59},
      {1, 0, {10, -10}, 125, 35},
      {1, 0, {-7, 0}, 121, 37},
      // Far-off frames stay in range (no overflow of 3 x frame).
      {5,
       2'000'000'000LL,
       {0, 0},
       static_cast<int>((173 * 5 + 4'000'000'000LL) % 620 - 50),
       static_cast<int>((97 * 5 + 6'000'000'000LL) % 792 - 60)},
  };
  for (const Case& c : cases) {
    const SpeckPos p = snow_speck(c.i, c.frame, c.shake);
    EXPECT_EQ(p.x, c.x) << "speck " << c.i << " frame " << c.frame;
    EXPECT_EQ(p.y, c.y) << "speck " << c.i << " frame " << c.frame;
  }
}

TEST(SnowSpeck, TwentySixCentresInsideThePanelAtFrameZero) {
  int inside = 0;
  for (int i = 0; i < SNOW_SPECKS; ++i) {
    const SpeckPos p = snow_speck(i, 0, {0, 0});
    if (p.x >= 0 && p.x < PLAYFIELD_WIDTH && p.y >= 0 && p.y < PLAYFIELD_HEIGHT) ++inside;
  }
  EXPECT_EQ(inside, 26);
}

TEST(Backdrop, SpecksAreDrawnWhereTheFrameMovesThem) {
  const Canvas f0 = drawn(0);
  const Canvas f1 = drawn(1);
  EXPECT_EQ(panel_px(f0, 123, 37), SNOW);  // speck 1, frame 0
  EXPECT_EQ(panel_px(f0, 125, 37), SNOW);  // radius 2
  EXPECT_NE(panel_px(f0, 126, 37), SNOW);
  EXPECT_EQ(panel_px(f1, 125, 40), SNOW);  // speck 1, frame 1
  EXPECT_NE(panel_px(f1, 123, 37), SNOW);
  // Speck 0 at (-50, -60) lies wholly outside: nothing of it shows above the panel either.
  EXPECT_EQ(f0.get(PLAYFIELD_LEFT + 10, 5), BAND);
}

TEST(Backdrop, AreaColours) {
  const Canvas c = drawn(0);
  EXPECT_EQ(c.get(100, 300), SIDE);
  EXPECT_EQ(c.get(1100, 300), SIDE);
  EXPECT_EQ(c.get(0, 0), SIDE);
  EXPECT_EQ(c.get(1279, 719), SIDE);
  // The bands above and below the playfield show the window fill, not the side colour.
  EXPECT_EQ(c.get(640, 10), BAND);
  EXPECT_EQ(c.get(640, 710), BAND);
  EXPECT_EQ(c.get(380, 5), BAND);
  EXPECT_EQ(c.get(379, 5), SIDE);
  // Panel away from glows, grid and snow; inside each glow its colour over the panel.
  EXPECT_EQ(panel_px(c, 250, 300), PANEL);
  EXPECT_EQ(panel_px(c, 120, 130), blended(PANEL, {80, 120, 220, 80}));
  EXPECT_EQ(panel_px(c, 410, 500), blended(PANEL, {120, 220, 255, 55}));
  // Border, 2 px inside the playfield rectangle.
  EXPECT_EQ(c.get(380, 300), BORDER);
  EXPECT_EQ(c.get(381, 300), BORDER);
  EXPECT_NE(c.get(382, 300), BORDER);
  EXPECT_EQ(c.get(899, 300), BORDER);
  EXPECT_EQ(c.get(640, 695), BORDER);
}

TEST(Backdrop, GridRowsAndColumns) {
  const Canvas c = drawn(0);
  // Rows every 48 px from 0; row 0 lies under the border, so 48 .. 624 are visible, none below.
  for (int y = 48; y < PLAYFIELD_HEIGHT; y += 48) EXPECT_EQ(panel_px(c, 250, y), GRID_ROW) << y;
  for (int y = 625; y < 670; ++y) EXPECT_NE(panel_px(c, 250, y), GRID_ROW) << y;
  EXPECT_NE(panel_px(c, 250, 49), GRID_ROW);
  // Columns every 48 px up to 480, drawn over the rows where they cross.
  for (int x = 48; x <= 480; x += 48) EXPECT_EQ(panel_px(c, x, 300), GRID_COLUMN) << x;
  EXPECT_NE(panel_px(c, 481, 300), GRID_COLUMN);
  EXPECT_EQ(panel_px(c, 48, 48), GRID_COLUMN);

  // The shake moves the grid, not the side areas or the border.
  const Canvas shaken = drawn(0, {0, 3});
  EXPECT_EQ(panel_px(shaken, 250, 3), GRID_ROW);
  EXPECT_EQ(panel_px(shaken, 250, 51), GRID_ROW);
  EXPECT_NE(panel_px(shaken, 250, 48), GRID_ROW);
  EXPECT_EQ(shaken.get(100, 300), SIDE);
  EXPECT_EQ(shaken.get(380, 300), BORDER);
}

TEST(Backdrop, CachedDrawingEqualsDrawingAfresh) {
  struct Step {
    std::int64_t frame;
    Shake shake;
    Rgba veil;  // alpha 0: none
  };
  const Rgba none{0, 0, 0, 0};
  const Rgba title{8, 10, 22, 128};
  const Rgba select{8, 10, 22, 118};
  // Shake and veil change and come back (more than the two kept entries); frames jump and wrap.
  const Step steps[] = {{0, {0, 0}, none},      {1, {0, 0}, none},    {223, {0, 0}, title},
                        {224, {3, -2}, title},  {5, {3, -2}, select}, {60, {0, 0}, select},
                        {61, {0, 0}, title},    {62, {0, 0}, select}, {7, {-7, 11}, none},
                        {1000, {-7, 11}, none}, {0, {0, 0}, none},    {12345, {0, 0}, title}};
  Backdrop backdrop;
  Canvas cached(WIDTH, HEIGHT);
  for (const Step& s : steps) {
    cached.fill({200, 0, 0, 77});  // whatever stood there before must not matter
    backdrop.draw(cached, s.frame, s.shake, s.veil);
    Canvas fresh = drawn(s.frame, s.shake);
    if (s.veil.a > 0) fresh.blend_fill_rect({0, 0, WIDTH, HEIGHT}, s.veil);
    EXPECT_TRUE(same_pixels(cached, fresh)) << "frame " << s.frame << " shake " << s.shake.x << ","
                                            << s.shake.y << " veil " << s.veil.a;
  }
}

TEST(Backdrop, SpecksCrossingTheEdgesMatch) {
  // Frames 190 to 239 carry speck 1 from x 503 over the right border, out, and back in at the
  // left edge (and others across the top and bottom): the kept drawing must clip and hide them
  // under the border exactly as the panel does.
  Backdrop backdrop;
  Canvas cached(WIDTH, HEIGHT);
  for (std::int64_t frame = 190; frame < 240; ++frame) {
    backdrop.draw(cached, frame, {0, 0});
    ASSERT_TRUE(same_pixels(cached, drawn(frame))) << "frame " << frame;
  }
}

// The screens draw their texts and panels over the backdrop; the next frame puts back only what
// was drawn over (the surface records it). Whatever was drawn, and however (unrecorded writes
// too), the next frame is the backdrop drawn afresh.
TEST(Backdrop, WhatAScreenDrewOverTheBackdropIsGoneNextFrame) {
  const Rgba veil{8, 10, 22, 128};
  const std::vector<std::uint8_t> mask(60 * 20, 200);
  const std::vector<void (*)(Canvas&)> overlays = {
      [](Canvas& c) {
        c.fill_rounded_rect({92, 186, 540, 440}, 24, {14, 20, 34});
      },
      [](Canvas& c) {
        c.blend_fill_rect({600, 300, 300, 90}, {250, 232, 160, 90});
      },
      [](Canvas& c) {
        c.fill_circle(1279, 719, 30, {255, 0, 0});
      },
      [](Canvas& c) {
        c.stop_damage(), c.fill_rect({10, 10, 50, 50}, {0, 255, 0});
      },
      [](Canvas& c) { c.pixels()[WIDTH * 400 + 640] = 0xFF00FF00u; },
      [](Canvas& c) { c = Canvas(WIDTH, HEIGHT); },
      [](Canvas&) {},
  };
  Backdrop backdrop;
  Canvas screen(WIDTH, HEIGHT);
  std::int64_t frame = 40;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t k = 0; k < overlays.size(); ++k, ++frame) {
      backdrop.draw(screen, frame, {0, 0}, veil);
      overlays[k](screen);
      screen.blend_mask(mask.data(), 60, 20, 60, 500 + int(k) * 7, 640, {250, 232, 160});
      backdrop.draw(screen, ++frame, {0, 0}, veil);
      Canvas fresh = drawn(frame);
      fresh.blend_fill_rect({0, 0, WIDTH, HEIGHT}, veil);
      ASSERT_TRUE(same_pixels(screen, fresh)) << "after overlay " << k << ", round " << round;
    }
  }
}

TEST(Backdrop, SurfaceOfAnotherSizeIsDrawnClipped) {
  Canvas small(100, 50);
  Backdrop backdrop;
  backdrop.draw(small, 3, {0, 0});
  EXPECT_EQ(small.get(10, 10), SIDE);
  Canvas empty(0, 0);
  draw_builtin_background(empty, 0, {0, 0});
  backdrop.draw(empty, 0, {0, 0});
}

}  // namespace
}  // namespace vellicor
