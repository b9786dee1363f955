// The canvas's discs and rings by the disc rule (canvas.h): fill_circle, blend_circle, a glow
// around its body, a whole bullet (glow, body and core) and circle_outline. Every disc goes
// through paint_discs, which paints up to three of them in one pass over their rows with the
// row kernels inlined: a bullet's rows are short, and a call and a processor check per row
// would cost as much as their pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/canvas.h"
#include "draw/canvas_kernels.h"
#include "draw/canvas_pixel.h"

namespace vellicor {

using canvas_detail::i64;
using canvas_detail::INT_LIMIT;
using canvas_detail::isqrt;
using canvas_detail::pack;

namespace {

// The disc rule: a pixel is in the disc of whole-number radius r when its squared distance from
// the centre is at most r * r + r, i.e. below (r + 0.5)^2 (squared distances of whole pixels are
// whole numbers, so the two agree). Plain "distance <= r" leaves a lone pixel on each of the
// four poles (a radius-2 disc would be a plus sign); this rule keeps small discs round and still
// reaches exactly r pixels along each axis, since (r + 1)^2 > r * r + r.
i64 disc_reach2(i64 r) {
  return r * r + r;
}

// The rows of a disc by the disc rule: row dy (|dy| <= r) covers cx - s .. cx + s with
// s = isqrt(r * r + r - dy * dy), and no row farther out. Radii up to TABLE_RADIUS (every
// bullet, glow, speck and particle) read a table built once; larger ones work each row out.
class DiscRows {
 public:
  static constexpr int TABLE_RADIUS = 128;
  explicit DiscRows(i64 r) : r_(r), row_(r <= TABLE_RADIUS ? table().row(int(r)) : nullptr) {}
  // The half-widths by distance from the centre row, 0 .. r; null beyond TABLE_RADIUS.
  const std::int16_t* widths() const { return row_; }
  // The half-width of row dy; -1 when the row misses the disc.
  i64 half_width(i64 dy) const {
    const i64 a = dy < 0 ? -dy : dy;
    if (a > r_) return -1;
    return row_ != nullptr ? row_[a] : isqrt(disc_reach2(r_) - a * a);
  }

 private:
  struct Table {
    Table() {
      for (int r = 0; r <= TABLE_RADIUS; ++r) {
        start[r] = int(widths.size());
        for (int dy = 0; dy <= r; ++dy) {
          widths.push_back(std::int16_t(isqrt(disc_reach2(r) - i64(dy) * dy)));
        }
      }
    }
    const std::int16_t* row(int r) const { return widths.data() + start[r]; }
    int start[TABLE_RADIUS + 1] = {};
    std::vector<std::int16_t> widths;
  };
  static const Table& table() {
    static const Table t;
    return t;
  }

  i64 r_;
  const std::int16_t* row_;
};

// One disc of a paint on the canvas: `on` when it has rows within the clip (y0 .. y1).
struct PlacedDisc {
  PlacedDisc(const Canvas::Disc* d, bool wanted, i64 clip_y0, i64 clip_y1)
      : on(wanted && d != nullptr && d->radius >= 1),
        cx(on ? d->cx : 0),
        cy(on ? d->cy : 0),
        r(on ? std::min<i64>(d->radius, INT_LIMIT) : 0),
        y0(std::max(clip_y0, cy - r)),
        y1(std::min(clip_y1, cy + r)),
        rows(r) {
    on = on && y0 <= y1;
  }
  // The columns x0 .. x1 of row y within xl .. xr; x0 > x1 when there are none.
  void span(i64 y, i64 xl, i64 xr, int& x0, int& x1) const {
    const i64 s = on ? rows.half_width(y - cy) : -1;
    if (s < 0) {
      x0 = 1;
      x1 = 0;
      return;
    }
    x0 = int(std::clamp(cx - s, xl, xr + 1));
    x1 = int(std::clamp(cx + s, xl - 1, xr));
  }
  // Whether every tile `o` marks is one this disc marks: the same centre and no larger radius,
  // so on every row o's columns lie within this one's (a bullet's body and core in its glow).
  bool marks_over(const PlacedDisc& o) const {
    return on && o.on && o.cx == cx && o.cy == cy && o.r <= r;
  }
  // Within the columns xl .. xr whole, and its half-widths in the table.
  bool within(i64 xl, i64 xr) const {
    return on && r <= DiscRows::TABLE_RADIUS && cx - r >= xl && cx + r <= xr;
  }

  bool on;
  i64 cx, cy, r, y0, y1;
  DiscRows rows;
};

// Any paint: per row, each disc's columns worked out and clipped.
struct DiscsPaint {
  std::uint32_t* data;
  i64 stride, xl, xr;
  const PlacedDisc& glow;
  const PlacedDisc& body;
  const PlacedDisc& core;
  const PlacedDisc& lead;  // the widest disc that writes: its rows are the ones prefetched
  std::uint32_t body_v, core_v;
  bool body_written;
};

// A bullet: the glow, body and core each wholly within the clip's columns and in the table, the
// body's and the core's rows among the glow's, the glow blended and the body written. Rows and
// columns then need no clipping: the row's half-widths straight from the tables.
struct BulletPaint {
  BulletPaint(std::uint32_t* data_, i64 stride_, const PlacedDisc& g, const PlacedDisc& b,
              const PlacedDisc& k, std::uint32_t body, std::uint32_t core)
      : data(data_),
        stride(stride_),
        gx(int(g.cx)),
        gy(int(g.cy)),
        gy0(int(g.y0)),
        gy1(int(g.y1)),
        glow_r(int(g.r)),
        bx(int(b.cx)),
        by(int(b.cy)),
        by0(int(b.y0)),
        by1(int(b.y1)),
        kx(int(k.cx)),
        ky(int(k.cy)),
        ky0(int(k.y0)),
        ky1(int(k.y1)),
        glow_w(g.rows.widths()),
        body_w(b.rows.widths()),
        core_w(k.rows.widths()),
        body_v(body),
        core_v(core) {}

  std::uint32_t* data;
  i64 stride;
  int gx, gy, gy0, gy1, glow_r;
  int bx, by, by0, by1;
  int kx, ky, ky0, ky1;
  const std::int16_t* glow_w;  // half-widths by distance from the centre row
  const std::int16_t* body_w;
  const std::int16_t* core_w;
  std::uint32_t body_v, core_v;
};

// How many rows ahead the AVX2 painter asks for a row's memory: each row of a glow starts on a
// cache line of its own, and waiting for it was much of a bullet's time.
constexpr int PREFETCH_ROWS = 4;

// The row kernels of one path for the painters below, which inline into each path's own
// function (compiled for its instruction set): glow(p, n) blends (or writes) the glow's colour
// on n pixels, n <= 0 doing nothing; fill(p, n, v) writes v on n >= 1; prefetch(p, n) asks for
// the memory of the n >= 1 pixels from p (only the AVX2 path does).
struct ScalarRuns {
  const kernels::Source* blend;  // null: the glow is written unchanged
  std::uint32_t glow_v;
  void glow(std::uint32_t* p, int n) const {
    for (int i = 0; i < n; ++i) p[i] = blend != nullptr ? blend->blend(p[i]) : glow_v;
  }
  void fill(std::uint32_t* p, int n, std::uint32_t v) const { std::fill(p, p + n, v); }
  void prefetch(const std::uint32_t*, int) const {}
};

#if defined(VELLICOR_CANVAS_SSE2)
struct Sse2Runs {
  const kernels::Source* blend;
  std::uint32_t glow_v;
  void glow(std::uint32_t* p, int n) const {
    if (n <= 0) return;
    if (blend != nullptr) {
      kernels::blend_const_sse2(p, n, *blend);
    } else {
      kernels::fill_sse2(p, std::size_t(n), glow_v);
    }
  }
  void fill(std::uint32_t* p, int n, std::uint32_t v) const {
    kernels::fill_sse2(p, std::size_t(n), v);
  }
  void prefetch(const std::uint32_t*, int) const {}
};
#endif

#if defined(VELLICOR_CANVAS_X86)
// Every row of a bullet's glow is short; a longer one (a backdrop's glow) takes the kernel that
// stores on aligned groups.
constexpr int SHORT_RUN = 64;

struct Avx2Runs {
  const kernels::Source* blend;
  std::uint32_t glow_v;
  __m256i bias, ia;  // the blend's lanes, prepared once per paint
  __attribute__((target("avx2"))) void glow(std::uint32_t* p, int n) const {
    if (n <= 0) return;
    if (blend == nullptr) {
      kernels::fill_avx2(p, std::size_t(n), glow_v);
    } else if (n <= SHORT_RUN) {
      kernels::blend_short_avx2(p, n, *blend, bias, ia);
    } else {
      kernels::blend_const_avx2(p, n, *blend);
    }
  }
  __attribute__((target("avx2"))) void fill(std::uint32_t* p, int n, std::uint32_t v) const {
    kernels::fill_avx2(p, std::size_t(n), v);
  }
  // The first three lines and the last: a bullet's glow row is up to 47 pixels (188 bytes) on
  // three or four lines. The addresses are worked out as integers: past the end of a short
  // run on the canvas's last row they may lie beyond the pixels, which a prefetch may ask for.
  void prefetch(const std::uint32_t* p, int n) const {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
    _mm_prefetch(reinterpret_cast<const char*>(a), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(a + 64), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(a + 128), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(a + 4 * std::uintptr_t(n - 1)), _MM_HINT_T0);
  }
};
#endif

int rows_apart(int a, int b) {
  return a < b ? b - a : a - b;
}

// Row by row, from the tables: the glow on each side of the body (the whole glow's row off the
// body's rows), then the body and the core written.
template <class Runs>
inline void paint_bullet(const BulletPaint& b, const Runs& k) {
  for (int y = b.gy0; y <= b.gy1; ++y) {
    std::uint32_t* row = b.data + i64(y) * b.stride;
    if (y + PREFETCH_ROWS <= b.gy1) {
      k.prefetch(row + PREFETCH_ROWS * b.stride + (b.gx - b.glow_r), 2 * b.glow_r + 1);
    }
    const int s = b.glow_w[rows_apart(y, b.gy)];
    const int g0 = b.gx - s, g1 = b.gx + s;
    if (y >= b.by0 && y <= b.by1) {
      const int sb = b.body_w[rows_apart(y, b.by)];
      const int b0 = b.bx - sb, b1 = b.bx + sb;
      const int l1 = std::min(g1, b0 - 1), r0 = std::max(g0, b1 + 1);
      k.glow(row + g0, l1 - g0 + 1);
      k.glow(row + r0, g1 - r0 + 1);
      k.fill(row + b0, b1 - b0 + 1, b.body_v);
    } else {
      k.glow(row + g0, g1 - g0 + 1);
    }
    if (y >= b.ky0 && y <= b.ky1) {
      const int sk = b.core_w[rows_apart(y, b.ky)];
      k.fill(row + b.kx - sk, 2 * sk + 1, b.core_v);
    }
  }
}

// Row by row, each disc's columns clipped: the glow on each side of the body (all of its row
// when the body misses it), then the body when written, then the core.
template <class Runs>
inline void paint_rows(const DiscsPaint& d, i64 y0, i64 y1, const Runs& k) {
  for (i64 y = y0; y <= y1; ++y) {
    std::uint32_t* row = d.data + y * d.stride;
    if (y + PREFETCH_ROWS <= d.lead.y1) {
      int a0, a1;
      d.lead.span(y + PREFETCH_ROWS, d.xl, d.xr, a0, a1);
      if (a0 <= a1) k.prefetch(row + PREFETCH_ROWS * d.stride + a0, a1 - a0 + 1);
    }
    int g0, g1, b0, b1, k0, k1;
    d.glow.span(y, d.xl, d.xr, g0, g1);
    d.body.span(y, d.xl, d.xr, b0, b1);
    d.core.span(y, d.xl, d.xr, k0, k1);
    if (b0 <= b1) {
      const int l1 = std::min(g1, b0 - 1), r0 = std::max(g0, b1 + 1);
      k.glow(row + g0, l1 - g0 + 1);
      k.glow(row + r0, g1 - r0 + 1);
      if (d.body_written) k.fill(row + b0, b1 - b0 + 1, d.body_v);
    } else {
      k.glow(row + g0, g1 - g0 + 1);
    }
    if (k0 <= k1) k.fill(row + k0, k1 - k0 + 1, d.core_v);
  }
}

// One function per path, compiled for its instruction set: the bullet's painter when it has
// one, else the clipped one.
template <class Runs>
inline void paint_with(const DiscsPaint& d, const BulletPaint* b, i64 y0, i64 y1, const Runs& k) {
  if (b != nullptr) {
    paint_bullet(*b, k);
  } else {
    paint_rows(d, y0, y1, k);
  }
}

#if defined(VELLICOR_CANVAS_X86)
// The bullet's rows with every kernel inlined (flatten: the painter is a template of no target
// of its own, so the kernels' calls would stay calls, each saving registers and making its
// constants again), the glow's runs all short-run ones: a bullet's glow is blended.
struct Avx2BulletRuns : Avx2Runs {
  __attribute__((target("avx2"))) void glow(std::uint32_t* p, int n) const {
    kernels::blend_short_avx2(p, n, *blend, bias, ia);
  }
};

__attribute__((target("avx2"), flatten)) void paint_bullet_avx2(const BulletPaint& b,
                                                                const Avx2BulletRuns& k) {
  paint_bullet(b, k);
}

__attribute__((target("avx2"))) void paint_avx2(const DiscsPaint& d, const BulletPaint* b, i64 y0,
                                                i64 y1, const kernels::Source* blend,
                                                std::uint32_t glow_v) {
  const Avx2Runs k{blend, glow_v,
                   _mm256_set1_epi64x(static_cast<long long>(blend != nullptr ? blend->bias4 : 0)),
                   _mm256_set1_epi16(short(blend != nullptr ? blend->ia : 0))};
  if (b != nullptr) {
    paint_bullet_avx2(*b, Avx2BulletRuns{k});
  } else {
    paint_rows(d, y0, y1, k);
  }
}
#endif

#if defined(VELLICOR_CANVAS_SSE2)
void paint_sse2(const DiscsPaint& d, const BulletPaint* b, i64 y0, i64 y1,
                const kernels::Source* blend, std::uint32_t glow_v) {
  paint_with(d, b, y0, y1, Sse2Runs{blend, glow_v});
}
#endif

void paint_scalar(const DiscsPaint& d, const BulletPaint* b, i64 y0, i64 y1,
                  const kernels::Source* blend, std::uint32_t glow_v) {
  paint_with(d, b, y0, y1, ScalarRuns{blend, glow_v});
}

}  // namespace

void Canvas::mark_disc(int cx, int cy, long long radius) {
  const i64 r = std::min<i64>(radius, INT_LIMIT);
  const i64 y0 = std::max<i64>(clip_y0_, i64(cy) - r);
  const i64 y1 = std::min<i64>(clip_y1_, i64(cy) + r);
  const DiscRows rows(r);
  for (i64 band = y0; band <= y1;) {
    const i64 band_end = std::min<i64>(y1, band - band % DAMAGE_TILE + DAMAGE_TILE - 1);
    const i64 widest = std::clamp<i64>(cy, band, band_end);
    const i64 s = rows.half_width(widest - cy);
    const i64 x0 = std::max<i64>(clip_x0_, i64(cx) - s);
    const i64 x1 = std::min<i64>(clip_x1_, i64(cx) + s);
    if (x0 <= x1) mark_damage(int(band), int(x0), int(x1));
    band = band_end + 1;
  }
}

void Canvas::paint_discs(const Disc* glow, const Disc* body, bool written, const Disc* core) {
  const std::uint32_t glow_v = glow != nullptr ? pack(glow->color) : 0;
  const kernels::Source src(glow_v);
  const PlacedDisc g(glow, src.sa != 0, clip_y0_, clip_y1_);
  const PlacedDisc b(body, true, clip_y0_, clip_y1_);
  const PlacedDisc k(core, true, clip_y0_, clip_y1_);
  const bool body_writes = b.on && written;
  if (!g.on && !body_writes && !k.on) return;
  // Every tile a disc writes is marked (and underlaid) before any pixel is written.
  ++revision_;
  // A disc within one marked already adds no mark: marking a bullet's body and core again inside
  // its glow's tiles cost about 8 % of drawing the bullet stress.
  if (recording_ || tracking_) {
    if (g.on) mark_disc(int(g.cx), int(g.cy), g.r);
    if (body_writes && !g.marks_over(b)) mark_disc(int(b.cx), int(b.cy), b.r);
    if (k.on && !g.marks_over(k) && !(body_writes && b.marks_over(k))) {
      mark_disc(int(k.cx), int(k.cy), k.r);
    }
  }
  // The rows of the discs that write; a hole's own rows need nothing.
  i64 y0 = clip_y1_ + 1, y1 = clip_y0_ - 1;
  const PlacedDisc* lead = nullptr;
  for (const PlacedDisc* p : {&g, body_writes ? &b : nullptr, &k}) {
    if (p == nullptr || !p->on) continue;
    y0 = std::min(y0, p->y0);
    y1 = std::max(y1, p->y1);
    if (lead == nullptr || p->r > lead->r) lead = p;
  }
  const std::uint32_t body_v = body != nullptr ? pack(body->color) : 0;
  const std::uint32_t core_v = core != nullptr ? pack(core->color) : 0;
  const DiscsPaint d{data_, width_, clip_x0_, clip_x1_, g, b, k, *lead, body_v, core_v, written};
  const kernels::Source* blending = src.sa != 255 ? &src : nullptr;
  const bool is_bullet = g.on && blending != nullptr && body_writes && k.on &&
                         g.within(clip_x0_, clip_x1_) && b.within(clip_x0_, clip_x1_) &&
                         k.within(clip_x0_, clip_x1_) && b.y0 >= g.y0 && b.y1 <= g.y1 &&
                         k.y0 >= g.y0 && k.y1 <= g.y1;
  const BulletPaint bullet(data_, width_, g, b, k, body_v, core_v);
  const BulletPaint* fast = is_bullet ? &bullet : nullptr;
  switch (kernels::path()) {
#if defined(VELLICOR_CANVAS_X86)
    case kernels::Path::avx2:
      paint_avx2(d, fast, y0, y1, blending, glow_v);
      return;
#endif
#if defined(VELLICOR_CANVAS_SSE2)
    case kernels::Path::sse2:
      paint_sse2(d, fast, y0, y1, blending, glow_v);
      return;
#endif
    default:
      paint_scalar(d, fast, y0, y1, blending, glow_v);
      return;
  }
}

void Canvas::fill_circle(int cx, int cy, int radius, Rgba c) {
  const Disc body{cx, cy, radius, c};
  paint_discs(nullptr, &body, true, nullptr);
}

void Canvas::blend_circle(int cx, int cy, int radius, Rgba c) {
  const Disc glow{cx, cy, radius, c};
  paint_discs(&glow, nullptr, false, nullptr);
}

void Canvas::blend_circle_around(int cx, int cy, int radius, Rgba c, int hole_x, int hole_y,
                                 int hole_radius) {
  const Disc glow{cx, cy, radius, c};
  const Disc hole{hole_x, hole_y, hole_radius, c};
  paint_discs(&glow, &hole, false, nullptr);
}

void Canvas::glowing_circle(const Disc& glow, const Disc& body, const Disc& core) {
  paint_discs(&glow, &body, true, &core);
}

template <class SpanFn>
void Canvas::ring_spans(int cx, int cy, int radius, int thickness, SpanFn&& span) const {
  if (radius < 1 || thickness < 1 || thickness >= radius) return;  // the disc: fill_circle
  const i64 r = std::min<i64>(radius, INT_LIMIT);
  const i64 ri = r - thickness;  // the inner circle itself is not part of the ring
  const i64 y0 = std::max<i64>(clip_y0_, i64(cy) - r);
  const i64 y1 = std::min<i64>(clip_y1_, i64(cy) + r);
  auto emit = [&](i64 y, i64 a, i64 b) {
    a = std::max<i64>(clip_x0_, a);
    b = std::min<i64>(clip_x1_, b);
    if (a <= b) span(int(y), int(a), int(b));
  };
  if (y0 > y1) return;
  const DiscRows outer(r);
  const DiscRows inner(ri);
  for (i64 y = y0; y <= y1; ++y) {
    const i64 dy = y - cy;
    const i64 so = outer.half_width(dy);
    const i64 si = inner.half_width(dy);  // -1 when the row misses the inner disc
    if (si < 0) {
      emit(y, cx - so, cx + so);
    } else {
      emit(y, cx - so, cx - si - 1);
      emit(y, cx + si + 1, cx + so);
    }
  }
}

void Canvas::circle_outline(int cx, int cy, int radius, int thickness, Rgba c) {
  if (thickness >= radius) {
    fill_circle(cx, cy, radius, c);
    return;
  }
  const std::uint32_t p = pack(c);
  ring_spans(cx, cy, radius, thickness, [&](int y, int x0, int x1) {
    touch_span(y, x0, x1);
    kernels::fill(data_ + static_cast<std::size_t>(y) * width_ + x0, std::size_t(x1 - x0 + 1), p);
  });
}

}  // namespace vellicor
