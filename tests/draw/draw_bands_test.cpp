// A picture drawn in bands on several threads is the picture drawn on one, trackers and all;
// the bands are cut where the work divides evenly.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/canvas.h"
#include "draw/draw_bands.h"

namespace vellicor {
namespace {

TEST(BalanceBands, CutsWhereTheWeightDividesEvenly) {
  struct Case {
    const char* what;
    std::vector<double> weight;
    int bands;
    std::vector<int> starts;
  };
  const Case cases[] = {
      {"even weight, even cuts", {1, 1, 1, 1, 1, 1, 1, 1}, 4, {0, 2, 4, 6, 8}},
      {"nothing weighed: even cuts", {0, 0, 0, 0, 0, 0}, 3, {0, 2, 4, 6}},
      {"work on top: thin bands there", {8, 8, 1, 1, 1, 1, 1, 1, 1, 1}, 2, {0, 1, 10}},
      {"the crossing row goes to the nearer side", {1, 1, 3, 1, 1, 1}, 2, {0, 3, 6}},
      {"all on one row: every band keeps a row", {0, 0, 9, 0, 0}, 3, {0, 2, 3, 5}},
      {"more bands than rows: one a row", {1, 1}, 4, {0, 1, 2}},
      {"one band", {3, 4, 5}, 1, {0, 3}},
      {"negative counts as nothing", {-5, 1, 1, -5}, 2, {0, 2, 4}},
  };
  for (const Case& c : cases) {
    std::vector<int> starts;
    balance_bands(c.weight, c.bands, starts);
    EXPECT_EQ(starts, c.starts) << c.what;
  }
}

TEST(DrawPool, RunsEveryPartOnceAndWaitsForThem) {
  DrawPool pool(4);
  for (int parts : {1, 2, 4, 9}) {
    std::vector<std::atomic<int>> runs(4);
    for (int round = 0; round < 50; ++round) {
      pool.run(parts, [&](int part) { runs[part].fetch_add(1); });
    }
    for (int part = 0; part < 4; ++part) {
      EXPECT_EQ(runs[part].load(), part < std::min(parts, 4) ? 50 : 0) << parts << " parts";
    }
  }
}

// Everything the canvas tells about itself but the revision: pixels and every grid.
std::vector<std::uint32_t> state(const Canvas& c) {
  std::vector<std::uint32_t> s(c.pixels(), c.pixels() + std::size_t(c.width()) * c.height());
  for (int ty = 0; ty < c.damage_rows(); ++ty) {
    for (int tx = 0; tx < c.damage_cols(); ++tx) {
      s.push_back((c.damaged(tx, ty) ? 1u : 0u) | (c.underlaid(tx, ty) ? 2u : 0u) |
                  (c.change_marks()[ty * c.damage_cols() + tx] != 0 ? 4u : 0u));
    }
  }
  return s;
}

// Random shapes of every kind across band edges and the canvas's edges; overlapping, so the
// order on each pixel matters.
void scribble(Canvas& c, std::uint32_t seed) {
  std::mt19937 rng(seed);
  auto coord = [&](int span) { return int(rng() % (span + 80)) - 40; };
  auto colour = [&] {
    const int alphas[] = {30, 128, 255};
    return Rgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), alphas[rng() % 3]);
  };
  const std::uint8_t mask[6] = {0, 90, 255, 255, 90, 0};
  for (int i = 0; i < 150; ++i) {
    const int x = coord(c.width()), y = coord(c.height());
    switch (rng() % 8) {
      case 0:
        c.fill_circle(x, y, int(rng() % 30) + 1, colour());
        break;
      case 1:
        c.blend_circle(x, y, int(rng() % 30) + 1, colour());
        break;
      case 2:
        c.blend_circle_around(x, y, 20, colour(), x + 1, y, 9);
        c.fill_circle(x + 1, y, 9, colour());
        break;
      case 3:
        c.fill_rect({x, y, int(rng() % 50), int(rng() % 50)}, colour());
        break;
      case 4:
        c.blend_fill_rect({x, y, int(rng() % 50), int(rng() % 50)}, colour());
        break;
      case 5:
        c.line(x, y, coord(c.width()), coord(c.height()), int(rng() % 4) + 1, colour());
        break;
      case 6:
        c.fill_polygon({{double(x), double(y)}, {x + 40.5, y + 7.0}, {x + 9.0, y + 33.25}},
                       colour());
        break;
      default:
        c.blend_mask(mask, 3, 2, 3, x, y, Rgb{200, 10, 90});
        break;
    }
  }
}

// The same frames drawn on one canvas and in bands: the kept picture's trackers running (damage
// with an underlay, the window's change marks), the bands cut by uneven weights.
TEST(BandedDrawing, SamePixelsAndMarksAsOneCanvas) {
  BandedDrawing banded(4);
  Canvas under(300, 200);
  under.fill(Rgba(1, 2, 3));
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    Canvas one(300, 200), bands(300, 200);
    for (Canvas* c : {&one, &bands}) {
      c->fill(Rgba(20, 30, 40));
      c->track_changes();
      c->clear_changes();
      c->start_damage();
      c->add_underlay(under, {100, 40, 120, 90});
      c->set(5, 5, Rgba(9, 9, 9));  // marks before the bands begin stay
    }
    scribble(one, seed);
    std::vector<double> weight(std::size_t(bands.damage_rows()), 1.0);
    weight[seed % weight.size()] = 40.0;
    const std::uint64_t before = bands.revision();
    banded.draw(bands, weight, [&](Canvas& band) { scribble(band, seed); });
    EXPECT_GT(bands.revision(), before);
    ASSERT_EQ(state(bands), state(one)) << "seed " << seed;
    // The whole canvas is itself again afterwards.
    one.fill_rect({0, 190, 300, 10}, Rgba(7, 7, 7));
    bands.fill_rect({0, 190, 300, 10}, Rgba(7, 7, 7));
    ASSERT_EQ(state(bands), state(one));
  }
}

TEST(BandedDrawing, BandsThatDrawNothingLeaveTheRevision) {
  BandedDrawing banded(3);
  Canvas c(64, 64);
  const std::uint64_t before = c.revision();
  banded.draw(c, std::vector<double>(4, 1.0), [](Canvas&) {});
  EXPECT_EQ(c.revision(), before);
}

}  // namespace
}  // namespace vellicor
