// The disc kernels on every path (scalar, SSE2, AVX2) give the same pixels and marks, a glow
// blended around its body ends exactly as the whole glow blended under it, and a bullet drawn
// in one pass exactly as its glow, body and core drawn one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/canvas.h"
#include "draw/canvas_kernels.h"

namespace vellicor {
namespace {

using kernels::Path;

// Restores the machine's own path whatever a test forced.
struct ForcedPath {
  explicit ForcedPath(Path p) { kernels::set_path(p); }
  ~ForcedPath() { kernels::set_path(Path::avx2); }
  bool available(Path p) const { return kernels::path() == p; }
};

// A backdrop of random opaque pixels with a translucent and an empty patch (the vector paths
// fall back to one pixel at a time there) and every tracker on, one underlay included.
struct Scene {
  explicit Scene(std::uint32_t seed) : canvas(130, 70), under(40, 30) {
    std::mt19937 rng(seed);
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        const int a = (x > 90 && y > 40) ? int(rng() % 256) : (x < 12 && y < 12 ? 0 : 255);
        canvas.set(x, y, Rgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), a));
      }
    }
    under.fill(Rgba(9, 99, 199));
    canvas.track_changes();
    canvas.clear_changes();
    canvas.start_damage();
    canvas.add_underlay(under, {50, 20, 40, 30});
  }
  Canvas canvas;
  Canvas under;
};

struct DiscCase {
  int cx, cy, radius, hx, hy, hole;
  Rgba color;
  bool blend;
  IRect clip;
};

std::vector<DiscCase> random_discs(std::uint32_t seed, int n) {
  std::mt19937 rng(seed);
  const int alphas[] = {0, 1, 16, 55, 128, 254, 255};
  std::vector<DiscCase> out;
  for (int i = 0; i < n; ++i) {
    DiscCase c;
    c.cx = int(rng() % 170) - 20;
    c.cy = int(rng() % 110) - 20;
    c.radius = int(rng() % 40);
    c.hx = c.cx + int(rng() % 3) - 1;  // a body's centre is truncated on its own
    c.hy = c.cy + int(rng() % 3) - 1;
    c.hole = rng() % 4 == 0 ? 0 : int(rng() % (c.radius + 2));
    c.color = Rgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), alphas[rng() % 7]);
    c.blend = rng() % 3 != 0;
    c.clip = rng() % 4 == 0 ? IRect{int(rng() % 60), int(rng() % 30), 70, 35} : IRect{0, 0, 0, 0};
    out.push_back(c);
  }
  return out;
}

// Everything the canvas tells about itself: pixels, and every grid.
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

// Blended discs with a hole are followed by the body's fill, as their contract asks.
void draw(Canvas& c, const DiscCase& d) {
  if (d.clip.w > 0) {
    c.set_clip(d.clip);
  } else {
    c.clear_clip();
  }
  if (!d.blend) {
    c.fill_circle(d.cx, d.cy, d.radius, d.color);
  } else if (d.hole > 0) {
    c.blend_circle_around(d.cx, d.cy, d.radius, d.color, d.hx, d.hy, d.hole);
    c.fill_circle(d.hx, d.hy, d.hole, Rgba(d.color.b, d.color.r, d.color.g));
  } else {
    c.blend_circle(d.cx, d.cy, d.radius, d.color);
  }
}

TEST(DiscKernelPaths, EveryPathPaintsTheSamePixelsAndMarks) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const std::vector<DiscCase> discs = random_discs(seed, 60);
    std::vector<std::uint32_t> reference;
    for (Path p : {Path::scalar, Path::sse2, Path::avx2}) {
      ForcedPath forced(p);
      if (!forced.available(p)) continue;  // this build or processor lacks it
      Scene scene(seed);
      for (const DiscCase& d : discs) draw(scene.canvas, d);
      if (p == Path::scalar) {
        reference = state(scene.canvas);
      } else {
        ASSERT_EQ(state(scene.canvas), reference) << "seed " << seed << " path " << int(p);
      }
    }
  }
}

// The glow's pixels around the body and the body's own: those of the whole glow blended under
// the body, marks and underlays included, over many positions, sizes, colours and clips.
TEST(GlowAroundBody, EndsAsTheWholeGlowUnderTheBody) {
  for (Path p : {Path::scalar, Path::sse2, Path::avx2}) {
    ForcedPath forced(p);
    if (!forced.available(p)) continue;
    for (std::uint32_t seed = 100; seed < 140; ++seed) {
      Scene whole(seed), around(seed);
      for (const DiscCase& d : random_discs(seed, 60)) {
        if (d.clip.w > 0) {
          whole.canvas.set_clip(d.clip);
          around.canvas.set_clip(d.clip);
        } else {
          whole.canvas.clear_clip();
          around.canvas.clear_clip();
        }
        const Rgba body(d.color.r, d.color.g, d.color.b);
        whole.canvas.blend_circle(d.cx, d.cy, d.radius, d.color);
        whole.canvas.fill_circle(d.hx, d.hy, d.hole, body);
        around.canvas.blend_circle_around(d.cx, d.cy, d.radius, d.color, d.hx, d.hy, d.hole);
        around.canvas.fill_circle(d.hx, d.hy, d.hole, body);
      }
      ASSERT_EQ(state(around.canvas), state(whole.canvas)) << "seed " << seed << " path " << int(p);
    }
  }
}

// Glow, body and core as a bullet has them (glow 18, body 9 a pixel off, core 4) swept across
// each edge of the canvas (130 x 70) and of a clip, from wholly outside to wholly inside; odd
// shapes across the canvas; then random ones: radii from 1 to past the table's (128), the body and
// the core up to two pixels off the glow's centre, partly outside it, larger than it or missing,
// glows of every alpha.
struct BulletCase {
  Canvas::Disc glow, body, core;
  IRect clip;  // w == 0: none
};

std::vector<BulletCase> bullet_cases(std::uint32_t seed) {
  std::vector<BulletCase> out;
  const Rgba glow(150, 220, 255, 55), body(150, 220, 255), core(255, 255, 255);
  auto bullet = [&](int x, int y, IRect clip) {
    out.push_back({{x, y, 18, glow}, {x + 1, y - 1, 9, body}, {x + 1, y - 1, 4, core}, clip});
  };
  for (const IRect clip : {IRect{0, 0, 0, 0}, IRect{30, 15, 60, 35}}) {
    const int x0 = clip.w > 0 ? clip.x : 0, x1 = clip.w > 0 ? clip.x + clip.w - 1 : 129;
    const int y0 = clip.w > 0 ? clip.y : 0, y1 = clip.w > 0 ? clip.y + clip.h - 1 : 69;
    for (int d = -21; d <= 21; ++d) {
      bullet(x0 + d, 35, clip);
      bullet(x1 + d, 35, clip);
      bullet(65, y0 + d, clip);
      bullet(65, y1 + d, clip);
    }
  }
  // Odd shapes: the core or the body larger than the glow, a body below radius 1, all three
  // apart, a body or core as large as the glow but off its centre (reaching tiles the glow does
  // not); at every few columns, some wholly inside.
  struct Odd {
    int glow, bx, by, body, kx, ky, core;
  };
  for (const Odd o : {Odd{3, 1, 1, 2, 0, 0, 5}, Odd{6, 0, 0, 8, 0, 0, 4}, Odd{5, 0, 0, 0, 0, 0, 1},
                      Odd{10, 2, -2, 4, -2, 2, 2}, Odd{1, 0, 0, 1, 0, 0, 1},
                      Odd{2, 2, 0, 2, 1, 0, 2}, Odd{3, -2, 2, 3, -1, 1, 2}}) {
    for (int x = -5; x < 136; x += 7) {
      const int y = 20 + x % 30;
      out.push_back({{x, y, o.glow, glow},
                     {x + o.bx, y + o.by, o.body, body},
                     {x + o.bx + o.kx, y + o.by + o.ky, o.core, core},
                     {0, 0, 0, 0}});
    }
  }
  std::mt19937 rng(seed);
  const int alphas[] = {0, 1, 16, 55, 128, 254, 255};
  auto colour = [&](int a) {
    return Rgba(int(rng() % 256), int(rng() % 256), int(rng() % 256), a);
  };
  auto off = [&](int x) { return x + int(rng() % 5) - 2; };
  for (int i = 0; i < 80; ++i) {
    BulletCase c;
    const int r = rng() % 10 == 0 ? 129 + int(rng() % 4) : 1 + int(rng() % 40);
    c.glow = {int(rng() % 220) - 45, int(rng() % 160) - 45, r, colour(alphas[rng() % 7])};
    const int rb = int(rng() % (r + 3));
    c.body = {off(c.glow.cx), off(c.glow.cy), rb, colour(255)};
    const int rk = rng() % 3 == 0 ? int(rng() % (rb + 3)) : std::max(1, rb / 2);
    c.core = rng() % 3 == 0 ? Canvas::Disc{off(c.body.cx), off(c.body.cy), rk, colour(255)}
                            : Canvas::Disc{c.body.cx, c.body.cy, rk, colour(200)};
    c.clip = rng() % 3 == 0 ? IRect{int(rng() % 60), int(rng() % 30), 10 + int(rng() % 70),
                                    5 + int(rng() % 40)}
                            : IRect{0, 0, 0, 0};
    out.push_back(c);
  }
  return out;
}

void set_clip(Canvas& c, IRect clip) {
  if (clip.w > 0) {
    c.set_clip(clip);
  } else {
    c.clear_clip();
  }
}

TEST(GlowingCircle, EndsAsGlowThenBodyThenCoreOnEveryPath) {
  for (std::uint32_t seed = 200; seed < 220; ++seed) {
    const std::vector<BulletCase> cases = bullet_cases(seed);
    for (Path p : {Path::scalar, Path::sse2, Path::avx2}) {
      Scene want(seed), got(seed);
      for (std::size_t i = 0; i < cases.size(); ++i) {
        const BulletCase& c = cases[i];
        // Each case's marks alone: a tile marked by an earlier case would hide one left out.
        for (Canvas* canvas : {&want.canvas, &got.canvas}) {
          canvas->clear_changes();
          canvas->start_damage();
        }
        {
          ForcedPath forced(Path::scalar);
          set_clip(want.canvas, c.clip);
          want.canvas.blend_circle(c.glow.cx, c.glow.cy, c.glow.radius, c.glow.color);
          want.canvas.fill_circle(c.body.cx, c.body.cy, c.body.radius, c.body.color);
          want.canvas.fill_circle(c.core.cx, c.core.cy, c.core.radius, c.core.color);
        }
        ForcedPath forced(p);
        if (!forced.available(p)) break;  // this build or processor lacks it
        set_clip(got.canvas, c.clip);
        got.canvas.glowing_circle(c.glow, c.body, c.core);
        ASSERT_EQ(state(got.canvas), state(want.canvas))
            << "seed " << seed << " path " << int(p) << " case " << i << ": glow (" << c.glow.cx
            << ", " << c.glow.cy << ") r " << c.glow.radius << " a " << c.glow.color.a << ", body ("
            << c.body.cx << ", " << c.body.cy << ") r " << c.body.radius << ", core (" << c.core.cx
            << ", " << c.core.cy << ") r " << c.core.radius;
      }
    }
  }
}

}  // namespace
}  // namespace vellicor
