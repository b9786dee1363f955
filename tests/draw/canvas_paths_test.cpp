// The disc kernels on every path (scalar, SSE2, AVX2) give the same pixels and marks, and a
// glow blended around its body ends exactly as the whole glow blended under it.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vellicor
