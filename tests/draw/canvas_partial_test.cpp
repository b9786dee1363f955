// Drawing in part: the clip rectangle, rectangle copies, and underlays (a kept picture swapped
// for what lies under it, tile by tile, where something draws). Each must give exactly the
// pixels of drawing everything afresh; and the blending kernels, whatever path a run takes, the
// pixels of blending one pixel at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "draw/canvas_kernels.h"

namespace vellicor {
namespace {

constexpr Rgba INK{200, 100, 50, 255};
constexpr Rgba GLOW{120, 220, 255, 77};

// A canvas of random pixels; with `opaque`, every pixel's alpha is 255 (the window).
Canvas noisy(int w, int h, unsigned seed, bool opaque = false) {
  Canvas c(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int kind = int(rng() % 4);
      const int a = opaque || kind == 1 ? 255 : kind == 0 ? 0 : int(rng() % 256);
      c.set(x, y, Rgba{int(rng() % 256), int(rng() % 256), int(rng() % 256), a});
    }
  }
  return c;
}

std::vector<std::uint32_t> pixels_of(const Canvas& c) {
  return {c.pixels(), c.pixels() + std::size_t(c.width()) * c.height()};
}

struct Op {
  const char* name;
  std::function<void(Canvas&)> draw;
};

// Every kind of write, each reaching past the clip rectangles used below.
std::vector<Op> every_write() {
  static const Canvas layer = noisy(23, 17, 99);
  static const std::vector<std::uint8_t> mask = [] {
    std::vector<std::uint8_t> m(30 * 14);
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = std::uint8_t(i * 53 % 256);
    return m;
  }();
  return {
      {"fill", [](Canvas& c) { c.fill(INK); }},
      {"set",
       [](Canvas& c) {
         for (int i = 0; i < 60; ++i) c.set(i, i / 2, INK);
       }},
      {"fill_rect",
       [](Canvas& c) {
         c.fill_rect({5, 3, 50, 30}, INK);
       }},
      {"fill_circle", [](Canvas& c) { c.fill_circle(30, 20, 17, INK); }},
      {"circle_outline", [](Canvas& c) { c.circle_outline(28, 22, 19, 4, INK); }},
      {"fill_polygon",
       [](Canvas& c) {
         c.fill_polygon({{2.5, 3.0}, {57.0, 11.2}, {21.0, 39.5}}, INK);
       }},
      {"polygon_outline",
       [](Canvas& c) {
         c.polygon_outline({{2.5, 3.0}, {57.0, 11.2}, {21.0, 39.5}}, 3, INK);
       }},
      {"thin line", [](Canvas& c) { c.line(-4, 2, 63, 37, 1, INK); }},
      {"steep thin line", [](Canvas& c) { c.line(12, -3, 40, 44, 1, INK); }},
      {"thick line", [](Canvas& c) { c.line(-4, 30, 63, 5, 7, INK); }},
      {"fill_rounded_rect",
       [](Canvas& c) {
         c.fill_rounded_rect({4, 2, 52, 36}, 11, INK);
       }},
      {"rounded_rect_outline",
       [](Canvas& c) {
         c.rounded_rect_outline({4, 2, 52, 36}, 11, 3, INK);
       }},
      {"blend", [](Canvas& c) { c.blend(layer, 17, 9); }},
      {"blend_fill_rect",
       [](Canvas& c) {
         c.blend_fill_rect({3, 5, 55, 31}, GLOW);
       }},
      {"blend_circle", [](Canvas& c) { c.blend_circle(31, 19, 18, GLOW); }},
      {"blend_mask",
       [](Canvas& c) {
         c.blend_mask(mask.data(), 28, 14, 30, 20, 12, Rgb{250, 230, 160});
       }},
      {"copy_from",
       [](Canvas& c) {
         c.copy_from(layer, {2, 1, 20, 15}, 25, 14);
       }},
  };
}

TEST(CanvasClip, AClippedWriteGivesTheUnclippedPixelsInsideTheClipAndNothingElse) {
  constexpr int W = 60, H = 40;
  const IRect clips[] = {{10, 8, 21, 13}, {0, 0, 7, 40},  {45, 30, 40, 40},
                         {-5, -5, 12, 9}, {29, 0, 1, 40}, {20, 20, 0, 5}};
  const Canvas start = noisy(W, H, 7);
  for (const Op& op : every_write()) {
    Canvas whole = start;
    op.draw(whole);
    for (const IRect& clip : clips) {
      Canvas part = start;
      part.set_clip(clip);
      op.draw(part);
      part.clear_clip();
      for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
          const bool inside = x >= clip.x && x < clip.right() && y >= clip.y && y < clip.bottom();
          const Rgba want = inside ? whole.get(x, y) : start.get(x, y);
          ASSERT_EQ(part.get(x, y), want)
              << op.name << " clipped to " << clip.x << "," << clip.y << " " << clip.w << "x"
              << clip.h << " at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST(CanvasClip, ClearClipAndAssignmentDrawEverywhereAgain) {
  Canvas c(20, 10);
  c.set_clip({2, 2, 3, 3});
  EXPECT_EQ(c.clip(), (IRect{2, 2, 3, 3}));
  c.clear_clip();
  c.fill(INK);
  EXPECT_EQ(c.get(19, 9), INK);
  c.set_clip({0, 0, 1, 1});
  c = Canvas(20, 10);
  c.fill(INK);
  EXPECT_EQ(c.get(19, 9), INK) << "an assigned canvas has no clip";
  c.set_clip({50, 50, 5, 5});  // wholly outside: nothing passes
  c.fill(Rgba{1, 2, 3, 255});
  EXPECT_EQ(c.get(0, 0), INK);
}

TEST(CanvasCopy, CopiesClipToBothCanvasesAndCountAsWrites) {
  const Canvas src = noisy(12, 9, 3);
  const struct {
    IRect from;
    int x, y;
  } cases[] = {{{0, 0, 12, 9}, 0, 0},
               {{-3, -2, 8, 6}, 4, 5},
               {{5, 4, 20, 20}, -2, -1},
               {{2, 2, 4, 4}, 18, 13},
               {{0, 0, 0, 5}, 0, 0}};
  for (const auto& k : cases) {
    Canvas dst = noisy(20, 14, 4);
    const Canvas before = dst;
    dst.start_damage();
    dst.copy_from(src, k.from, k.x, k.y);
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 20; ++x) {
        const int sx = x - k.x + k.from.x, sy = y - k.y + k.from.y;
        const bool copied = sx >= std::max(0, k.from.x) && sy >= std::max(0, k.from.y) &&
                            sx < std::min(12, k.from.right()) && sy < std::min(9, k.from.bottom());
        ASSERT_EQ(dst.get(x, y), copied ? src.get(sx, sy) : before.get(x, y))
            << "(" << x << ", " << y << ")";
        if (copied) {
          EXPECT_TRUE(dst.damaged(x / 16, y / 16));
        }
      }
    }
  }
}

// The session's use: a kept picture with a translucent veil over an area; under it, what lay
// there before the veil. Drawing with the underlay and then veiling the underlaid tiles gives
// the plain drawing (picture, then the drawing, then the veil), for every kind of write.
TEST(CanvasUnderlay, DrawingOverAKeptVeilEqualsVeilingAfterTheDrawing) {
  constexpr int W = 60, H = 40;
  const IRect area{9, 5, 38, 27};  // not on tile boundaries
  const Canvas plain = noisy(W, H, 21, true);
  Canvas under(area.w, area.h);
  under.copy_from(plain, area, 0, 0);
  Canvas kept = plain;
  kept.blend_fill_rect(area, GLOW);
  for (const Op& op : every_write()) {
    Canvas expected = plain;
    op.draw(expected);
    expected.blend_fill_rect(area, GLOW);

    Canvas c = kept;
    c.start_damage();
    c.add_underlay(under, area);
    op.draw(c);
    c.clear_underlays();
    for (int ty = 0; ty < c.damage_rows(); ++ty) {
      for (int tx = 0; tx < c.damage_cols(); ++tx) {
        if (!c.underlaid(tx, ty)) continue;
        EXPECT_TRUE(c.damaged(tx, ty)) << op.name;
        c.set_clip({tx * 16, ty * 16, 16, 16});
        c.blend_fill_rect(area, GLOW);
        c.clear_clip();
      }
    }
    c.stop_damage();
    EXPECT_EQ(pixels_of(c), pixels_of(expected)) << op.name;
  }
}

TEST(CanvasUnderlay, OnlyTheFirstWriteOfARecordingIntoATileCopiesIt) {
  Canvas under(32, 32);
  under.fill(Rgba{0, 0, 255, 255});
  Canvas c(48, 32);
  c.fill(Rgba{255, 0, 0, 255});
  c.add_underlay(under, {0, 0, 32, 32});
  c.set(5, 5, INK);  // not recording: no underlay
  EXPECT_EQ(c.get(6, 6), (Rgba{255, 0, 0, 255}));
  c.start_damage();
  c.set(5, 5, INK);
  EXPECT_EQ(c.get(6, 6), (Rgba{0, 0, 255, 255})) << "the tile came from the underlay";
  EXPECT_EQ(c.get(5, 5), INK);
  EXPECT_EQ(c.get(16, 5), (Rgba{255, 0, 0, 255})) << "the next tile was not written";
  c.set(9, 9, INK);
  EXPECT_EQ(c.get(5, 5), INK) << "a second write into the tile copies nothing";
  c.set(40, 3, INK);  // a tile outside the area
  EXPECT_TRUE(c.underlaid(0, 0));
  EXPECT_FALSE(c.underlaid(1, 0));
  EXPECT_FALSE(c.underlaid(2, 0));
  EXPECT_TRUE(c.damaged(2, 0));
  c.start_damage();
  EXPECT_FALSE(c.underlaid(0, 0)) << "a new recording starts with no marks";
}

// Constant-colour runs of every length from every alignment, over opaque pixels, over pixels
// with one translucent or empty pixel at the start, the middle or the end, and over a layer
// with no opaque pixel: each pixel must equal the scalar formula applied to it alone.
TEST(CanvasKernels, ConstantBlendRunsOfEveryLengthAndAlignmentMatchTheScalarBlend) {
  const std::uint32_t colours[] = {0x4D78DCFFu, 0x940C121Eu, 0x01FFFFFFu, 0xFE102030u};
  std::vector<std::uint32_t> buf(96);
  std::mt19937 rng(5);
  for (std::uint32_t colour : colours) {
    const kernels::Source s(colour);
    for (int n = 1; n <= 45; ++n) {
      for (int offset = 0; offset < 8; ++offset) {
        for (int pattern = 0; pattern < 5; ++pattern) {
          for (auto& p : buf) p = 0xFF000000u | (rng() & 0xFFFFFFu);
          std::uint32_t* run = buf.data() + 16 + offset;
          if (pattern == 1) run[0] &= 0x7FFFFFFFu;
          if (pattern == 2) run[n / 2] &= 0x00FFFFFFu;
          if (pattern == 3) run[n - 1] &= 0x3FFFFFFFu;
          if (pattern == 4) {
            for (auto& p : buf) p &= 0x80FFFFFFu;
          }
          std::vector<std::uint32_t> want = buf;
          for (int i = 0; i < n; ++i) want[16 + offset + i] = s.blend(want[16 + offset + i]);
          kernels::blend_const(run, n, s);
          ASSERT_EQ(buf, want) << "colour " << std::hex << colour << std::dec << ", length " << n
                               << ", offset " << offset << ", pattern " << pattern;
        }
      }
    }
  }
}

// Text rows: groups of eight empty, fully covered and partly covered mask pixels, over opaque
// pixels and over a layer, against the scalar blend of each pixel.
TEST(CanvasKernels, MaskRowsMatchTheScalarBlend) {
  std::mt19937 rng(9);
  for (int n = 1; n <= 41; ++n) {
    for (int pattern = 0; pattern < 4; ++pattern) {
      std::vector<std::uint8_t> mask(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        const int group = (i / 8 + pattern) % 4;
        mask[std::size_t(i)] = group == 0   ? 0
                               : group == 1 ? 255
                               : group == 2 ? std::uint8_t(rng() % 256)
                                            : std::uint8_t(i % 3 == 0 ? 0 : rng() % 256);
      }
      std::vector<std::uint32_t> row(static_cast<std::size_t>(n));
      for (auto& p : row)
        p = (pattern == 3 ? (rng() & 0xFF000000u) : 0xFF000000u) | (rng() & 0xFFFFFFu);
      std::vector<std::uint32_t> want = row;
      const std::uint32_t rgb = 0xFAE6A0u;
      for (int i = 0; i < n; ++i) {
        if (mask[std::size_t(i)] != 0) {
          want[std::size_t(i)] = kernels::blend_pixel(
              want[std::size_t(i)], (std::uint32_t(mask[std::size_t(i)]) << 24) | rgb);
        }
      }
      kernels::blend_mask_row(row.data(), mask.data(), n, rgb);
      ASSERT_EQ(row, want) << "length " << n << ", pattern " << pattern;
    }
  }
}

}  // namespace
}  // namespace vellicor
