// The canvas's discs and rings by the disc rule (canvas.h): fill_circle, blend_circle, a glow
// around its body and circle_outline. The row kernels inline into the disc painter, which runs
// per bullet: keep them in this file.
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

}  // namespace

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

namespace {

// The rows y0..y1 of the disc about (cx, cy), each clipped to the columns xl..xr, with the
// hole (the disc `hole` about (hx, hy)) when there is one: per row, the pixels a piece of it
// covers, which may be left unblended.
struct DiscPaint {
  std::uint32_t* data;
  i64 stride;
  i64 cx, cy, y0, y1, xl, xr;
  const DiscRows& rows;
  const DiscRows* hole;
  i64 hx, hy;

  struct Row {
    std::uint32_t* at;  // null: the row misses the clip
    int n;
    int skip_from, skip_to;  // relative to `at`; empty when skip_to <= skip_from
  };

  Row row(i64 y) const {
    const i64 s = rows.half_width(y - cy);
    const i64 x0 = std::max(xl, cx - s);
    const i64 x1 = std::min(xr, cx + s);
    if (x0 > x1) return {nullptr, 0, 0, 0};
    Row out{data + y * stride + x0, int(x1 - x0 + 1), 0, 0};
    const i64 hs = hole != nullptr ? hole->half_width(y - hy) : -1;
    if (hs >= 0) {
      out.skip_from = int(std::clamp<i64>(hx - hs - x0, 0, out.n));
      out.skip_to = int(std::clamp<i64>(hx + hs + 1 - x0, 0, out.n));
    }
    return out;
  }

  // The start of row y's span, for a prefetch (any row within the disc).
  const std::uint32_t* row_start(i64 y) const {
    return data + y * stride + std::max(xl, cx - rows.half_width(y - cy));
  }
};

// The whole disc in one call with the row kernels inlined: bullets draw three discs each, and a
// call and a processor check per row would cost as much as the pixels of a short row. `blend`
// null writes `v` unchanged. One loop per path, each compiled for its own instruction set.
#if defined(VELLICOR_CANVAS_X86)
// How many rows ahead the AVX2 disc painter asks for a row's memory: each row of a glow starts
// on a cache line of its own, and waiting for it was much of a bullet's time.
constexpr i64 PREFETCH_ROWS = 4;

__attribute__((target("avx2"))) void paint_disc_avx2(const DiscPaint& d,
                                                     const kernels::Source* blend,
                                                     std::uint32_t v) {
  for (i64 y = d.y0; y <= d.y1; ++y) {
    if (y + PREFETCH_ROWS <= d.y1) {
      const char* ahead = reinterpret_cast<const char*>(d.row_start(y + PREFETCH_ROWS));
      _mm_prefetch(ahead, _MM_HINT_T0);
      _mm_prefetch(ahead + 64, _MM_HINT_T0);
      _mm_prefetch(ahead + 128, _MM_HINT_T0);
    }
    const DiscPaint::Row r = d.row(y);
    if (r.at == nullptr) continue;
    if (blend != nullptr) {
      kernels::blend_const_avx2(r.at, r.n, *blend, r.skip_from, r.skip_to);
    } else {
      kernels::fill_avx2(r.at, std::size_t(r.n), v);
    }
  }
}
#endif

#if defined(VELLICOR_CANVAS_SSE2)
void paint_disc_sse2(const DiscPaint& d, const kernels::Source* blend, std::uint32_t v) {
  for (i64 y = d.y0; y <= d.y1; ++y) {
    const DiscPaint::Row r = d.row(y);
    if (r.at == nullptr) continue;
    if (blend != nullptr) {
      kernels::blend_const_sse2(r.at, r.n, *blend, r.skip_from, r.skip_to);
    } else {
      kernels::fill_sse2(r.at, std::size_t(r.n), v);
    }
  }
}
#endif

void paint_disc_scalar(const DiscPaint& d, const kernels::Source* blend, std::uint32_t v) {
  for (i64 y = d.y0; y <= d.y1; ++y) {
    const DiscPaint::Row r = d.row(y);
    if (r.at == nullptr) continue;
    std::uint32_t* p = r.at;
    if (blend != nullptr) {
      for (int i = 0; i < r.skip_from; ++i) p[i] = blend->blend(p[i]);
      for (int i = std::max(r.skip_from, r.skip_to); i < r.n; ++i) p[i] = blend->blend(p[i]);
    } else {
      for (int i = 0; i < r.n; ++i) p[i] = v;
    }
  }
}

}  // namespace

void Canvas::paint_disc(int cx, int cy, int radius, std::uint32_t packed, bool blend,
                        const DiscHole* hole) {
  const kernels::Source src(packed);
  if (blend && src.sa == 0) return;
  const kernels::Source* blending = blend && src.sa != 255 ? &src : nullptr;
  if (radius < 1) return;
  const i64 r = std::min<i64>(radius, INT_LIMIT);
  const i64 y0 = std::max<i64>(clip_y0_, i64(cy) - r);
  const i64 y1 = std::min<i64>(clip_y1_, i64(cy) + r);
  if (y0 > y1) return;
  const DiscRows rows(r);
  ++revision_;
  if (recording_ || tracking_) {
    // Per band of tile rows, the band's widest row: every tile the disc writes, marked (and
    // underlaid) before any pixel is written. The hole is marked too: its owner writes it next.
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
  const bool holed = hole != nullptr && hole->radius >= 1;
  const DiscRows hole_rows(holed ? std::min<i64>(hole->radius, INT_LIMIT) : 0);
  const DiscPaint d{data_,
                    width_,
                    cx,
                    cy,
                    y0,
                    y1,
                    clip_x0_,
                    clip_x1_,
                    rows,
                    holed ? &hole_rows : nullptr,
                    holed ? hole->cx : 0,
                    holed ? hole->cy : 0};
  switch (kernels::path()) {
#if defined(VELLICOR_CANVAS_X86)
    case kernels::Path::avx2:
      paint_disc_avx2(d, blending, packed);
      return;
#endif
#if defined(VELLICOR_CANVAS_SSE2)
    case kernels::Path::sse2:
      paint_disc_sse2(d, blending, packed);
      return;
#endif
    default:
      paint_disc_scalar(d, blending, packed);
      return;
  }
}

void Canvas::fill_circle(int cx, int cy, int radius, Rgba c) {
  paint_disc(cx, cy, radius, pack(c), false, nullptr);
}

void Canvas::blend_circle(int cx, int cy, int radius, Rgba c) {
  paint_disc(cx, cy, radius, pack(c), true, nullptr);
}

void Canvas::blend_circle_around(int cx, int cy, int radius, Rgba c, int hole_x, int hole_y,
                                 int hole_radius) {
  const DiscHole hole{hole_x, hole_y, hole_radius};
  paint_disc(cx, cy, radius, pack(c), true, &hole);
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
