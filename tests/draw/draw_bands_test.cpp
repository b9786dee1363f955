// A picture drawn in bands on several threads is the picture drawn on one, trackers and all;
// the bands are cut where the work divides evenly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "draw/canvas.h"
#include "draw/draw_bands.h"

namespace vellicor {
namespace {

TEST(BalanceBands, CutsWhereTheWeightDividesEvenly) {
  struct Case {
    const char* what;
    std::vector<double> weight;
    std::vector<double> share;  // one per band
    std::vector<int> starts;
  };
  const Case cases[] = {
      {"even weight, even cuts", {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1}, {0, 2, 4, 6, 8}},
      {"nothing weighed: even cuts", {0, 0, 0, 0, 0, 0}, {1, 1, 1}, {0, 2, 4, 6}},
      {"work on top: thin bands there", {9, 8, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1}, {0, 1, 10}},
      {"the heavy row goes where the larger band is smaller",
       {1, 1, 3, 1, 1, 1},
       {1, 1},
       {0, 3, 6}},
      {"all on one row: every band keeps a row, the first ones take the slack",
       {0, 0, 9, 0, 0},
       {1, 1, 1},
       {0, 3, 4, 5}},
      {"more bands than rows: one a row", {1, 1}, {1, 1, 1, 1}, {0, 1, 2}},
      {"one band", {3, 4, 5}, {1}, {0, 3}},
      {"negative counts as nothing", {-5, 1, 1, -5}, {1, 1}, {0, 2, 4}},
      {"a thread twice as fast draws twice as much",
       {1, 1, 1, 1, 1, 1, 1, 1, 1},
       {1, 2},
       {0, 3, 9}},
      {"shares not all positive: equal", {1, 1, 1, 1, 1, 1}, {1, 0, 2}, {0, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    std::vector<int> starts;
    balance_bands(c.weight, c.share, starts);
    EXPECT_EQ(starts, c.starts) << c.what;
  }
}

// The rows each actor reaches, what each band must draw, and the cost of an actor in two bands.
TEST(RowReach, ListsForEachBandTheActorsThatReachIt) {
  RowReach reach;
  reach.start(70);
  const double nan = std::nan("");
  struct Actor {
    double y;
    int reach;
  };
  const Actor actors[] = {
      {15.0, 0},   // 0: row 15
      {15.5, 1},   // 1: rows 14 .. 16
      {-2.5, 1},   // 2: floor(-2.5) = -3: rows -4 .. -2, none on the canvas
      {-0.5, 1},   // 3: rows -2 .. 0: row 0 only
      {48.0, 40},  // 4: rows 8 .. 88: to the last row, 69
      {70.0, 0},   // 5: just below the canvas: nothing
      {nan, 3},    // 6: every row
      {39.0, 2},   // 7: rows 37 .. 41
  };
  for (const Actor& a : actors) reach.add(a.y, a.reach);
  ASSERT_EQ(reach.size(), 8u);
  struct Band {
    int first, end;
    std::vector<std::uint32_t> actors;
  };
  const Band bands[] = {
      {0, 15, {1, 3, 4, 6}}, {15, 16, {0, 1, 4, 6}}, {16, 37, {1, 4, 6}},
      {41, 42, {4, 6, 7}},   {42, 70, {4, 6}},       {0, 70, {0, 1, 3, 4, 6, 7}},
  };
  std::vector<std::uint32_t> out;
  for (const Band& b : bands) {
    const std::size_t n = reach.select(b.first, b.end, out);
    EXPECT_EQ(std::vector<std::uint32_t>(out.begin(), out.begin() + long(n)), b.actors)
        << "rows " << b.first << " .. " << b.end - 1;
  }
  // The width of each actor's square on each row: 1, 3, 3, 81 and 5.
  const std::vector<double>& w = reach.weight();
  ASSERT_EQ(w.size(), 70u);
  const std::pair<int, double> rows[] = {{0, 3},   {7, 0},   {8, 81},  {14, 84},
                                         {15, 85}, {16, 84}, {37, 86}, {69, 81}};
  for (const auto& [row, width] : rows) EXPECT_EQ(w[std::size_t(row)], width) << "row " << row;
  // A band's work: its pixels and the actors that reach it, each once.
  EXPECT_DOUBLE_EQ(reach.work(0, 16), 3 + 81 * 8 + 3 * 2 + 1 + 5 * RowReach::PER_ACTOR);
  EXPECT_DOUBLE_EQ(reach.work(16, 70), 81 * 54 + 3 + 5 * 5 + 4 * RowReach::PER_ACTOR);
  EXPECT_DOUBLE_EQ(reach.work(30, 30), 0.0);
}

// Cut by their work, bands balance the actors drawn twice as well as the pixels: a row crowded
// with small actors is worth more than its pixels.
TEST(RowReach, CutsCountTheActorsOfEachBand) {
  RowReach reach;
  reach.start(64);
  for (int i = 0; i < 200; ++i) reach.add(8, 0);          // row 8: 200 one-pixel actors
  for (int row = 16; row < 64; ++row) reach.add(row, 2);  // rows 14 .. 63: 5 x 5 squares
  std::vector<int> by_pixels, by_work;
  balance_bands(reach.weight(), 2, by_pixels);
  reach.cut({1, 1}, by_work);
  // Pixels alone: 200 on row 8 against 1,185 below, cut far down.
  EXPECT_GT(by_pixels[1], 30);
  // With the actors' own cost, row 8 weighs more than all the rest: a band of its own, to the
  // first row of the others.
  EXPECT_EQ(by_work, (std::vector<int>{0, 14, 64}));
}

// Whole jobs, jobs the caller posts and joins after work of its own, and jobs followed by
// another at once (the workers waiting awake): every part once, all done on return.
TEST(DrawPool, RunsEveryPartOnceAndWaitsForThem) {
  DrawPool pool(4);
  for (int parts : {1, 2, 4, 9}) {
    std::vector<std::atomic<int>> runs(4);
    for (int round = 0; round < 60; ++round) {
      auto job = [&](int part) { runs[part].fetch_add(1); };
      if (round % 3 == 0) {
        pool.run(parts, job);
      } else {
        pool.post(parts, job, round % 3 == 1);
        std::this_thread::sleep_for(std::chrono::microseconds(round % 2 * 100));
        pool.join();
      }
      for (int part = 0; part < 4; ++part) {
        ASSERT_EQ(runs[part].load(), part < std::min(parts, 4) ? round + 1 : 0)
            << parts << " parts, round " << round;
      }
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
    // Uneven cuts: a crowd of actors on one row.
    RowReach reach;
    reach.start(bands.height());
    for (int i = 0; i < 40; ++i) reach.add(double(seed * 16 % bands.height()), 8);
    const std::uint64_t before = bands.revision();
    banded.draw(bands, reach, [&](Canvas& band, int) { scribble(band, seed); });
    EXPECT_GT(bands.revision(), before);
    ASSERT_EQ(state(bands), state(one)) << "seed " << seed;
    // The whole canvas is itself again afterwards.
    one.fill_rect({0, 190, 300, 10}, Rgba(7, 7, 7));
    bands.fill_rect({0, 190, 300, 10}, Rgba(7, 7, 7));
    ASSERT_EQ(state(bands), state(one));
  }
}

// The kept picture put back where the last frame drew, as each band's first act (unrecorded,
// between stop_damage and resume_damage), then the frame: as on one canvas, where the copy
// comes before the recording starts.
TEST(BandedDrawing, BandsPutBackTheLastFramesTilesAsOneCanvasDoes) {
  BandedDrawing banded(3);
  Canvas kept(300, 200);
  scribble(kept, 77);
  Canvas under(300, 200);
  under.fill(Rgba(1, 2, 3));
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    Canvas one = kept, bands = kept;
    for (Canvas* c : {&one, &bands}) {
      c->track_changes();
      c->start_damage();
      scribble(*c, seed);  // the last frame
      c->clear_changes();
    }
    one.copy_damage_from(kept);
    one.start_damage();
    one.add_underlay(under, {60, 30, 100, 90});
    scribble(one, seed + 100);
    const std::vector<std::uint8_t> marks(
        bands.damage_marks(), bands.damage_marks() + bands.damage_cols() * bands.damage_rows());
    bands.start_damage();
    bands.add_underlay(under, {60, 30, 100, 90});
    RowReach reach;
    reach.start(bands.height());
    banded.draw(bands, reach, [&](Canvas& band, int) {
      band.stop_damage();
      band.copy_tiles_from(kept, marks.data());
      band.resume_damage();
      scribble(band, seed + 100);
    });
    ASSERT_EQ(state(bands), state(one)) << "seed " << seed;
  }
}

// One band a thread, each drawn once, however late the threads come to them.
TEST(BandedDrawing, DrawsEveryBandOnceHoweverTheThreadsCome) {
  BandedDrawing banded(4);
  Canvas c(64, 16 * 40);
  RowReach reach;
  reach.start(c.height());
  for (int y = 0; y < c.height(); y += 3) reach.add(y, 4);
  std::vector<std::atomic<int>> drawn(4);
  for (int round = 0; round < 30; ++round) {
    banded.draw(c, reach, [&](Canvas& band, int b) {
      band.fill(Rgba(9, 9, 9));
      // A different band late each round: its thread's neighbours may take another's.
      if (b == round % 4) std::this_thread::sleep_for(std::chrono::microseconds(300));
      ++drawn[std::size_t(b)];
    });
    ASSERT_EQ(banded.starts().size(), 5u);
    EXPECT_EQ(banded.starts().front(), 0);
    EXPECT_EQ(banded.starts().back(), c.height());
  }
  for (int b = 0; b < 4; ++b) EXPECT_EQ(drawn[std::size_t(b)].load(), 30) << "band " << b;
}

TEST(BandedDrawing, BandsThatDrawNothingLeaveTheRevision) {
  BandedDrawing banded(3);
  Canvas c(64, 64);
  const std::uint64_t before = c.revision();
  RowReach reach;
  reach.start(c.height());
  banded.draw(c, reach, [](Canvas&, int) {});
  EXPECT_EQ(c.revision(), before);
}

}  // namespace
}  // namespace vellicor
