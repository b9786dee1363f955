#include "draw/canvas.h"

#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/canvas_kernels.h"

namespace vellicor {

namespace {

using i64 = long long;

// Coordinates are clamped to this magnitude before any arithmetic, so products of two of them
// fit in 64 bits and doubles never overflow to infinity.
constexpr double COORD_LIMIT = 1.0e9;
constexpr i64 INT_LIMIT = 1LL << 30;

int clamp_channel(int v) {
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

std::uint32_t pack(Rgba c) {
  return (static_cast<std::uint32_t>(clamp_channel(c.a)) << 24) |
         (static_cast<std::uint32_t>(clamp_channel(c.r)) << 16) |
         (static_cast<std::uint32_t>(clamp_channel(c.g)) << 8) |
         static_cast<std::uint32_t>(clamp_channel(c.b));
}

Rgba unpack(std::uint32_t p) {
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF), static_cast<int>(p >> 24)};
}

// NaN goes to the negative limit: far off-canvas, drawing nothing.
double clamp_coord(double v) {
  if (!(v > -COORD_LIMIT)) return -COORD_LIMIT;
  if (!(v < COORD_LIMIT)) return COORD_LIMIT;
  return v;
}

i64 clamp_int(i64 v) {
  return std::max(-INT_LIMIT, std::min(INT_LIMIT, v));
}

// Floor of a / b for b > 0, correct for negative a.
i64 floor_div(i64 a, i64 b) {
  i64 q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

// Largest s with s * s <= v; -1 when v < 0.
i64 isqrt(i64 v) {
  if (v < 0) return -1;
  i64 s = static_cast<i64>(std::sqrt(static_cast<double>(v)));
  while (s > 0 && s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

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

// A double known to be within the clamp limits, as a pixel index clamped to [lo, hi].
int to_index(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(v);
}

// Liang-Barsky clip of a segment against [xmin, xmax] x [ymin, ymax]; false when nothing is left.
bool clip_segment(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin,
                  double xmax, double ymax) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double nx1 = x1 + t0 * dx;
  const double ny1 = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = nx1;
  y1 = ny1;
  return true;
}

// The rows of a rounded rectangle, in doubled coordinates so every quantity is an integer: the
// corner centres sit on half pixels (R inside the outer edges x - 0.5 and x + w - 0.5).
struct RoundedRows {
  RoundedRows(IRect r, i64 corner_radius) {
    x = clamp_int(r.x);
    y = clamp_int(r.y);
    w = clamp_int(r.w);
    h = clamp_int(r.h);
    empty = w <= 0 || h <= 0;
    d = std::max<i64>(0, std::min<i64>(2 * clamp_int(corner_radius), std::min(w, h)));
    top_c = 2 * y - 1 + d;
    bottom_c = 2 * (y + h) - 1 - d;
    left_c = 2 * x - 1 + d;
  }
  // The covered columns [xl, xr] of row py (py within y .. y + h - 1).
  void span(i64 py, i64& xl, i64& xr) const {
    const i64 ddy = std::max<i64>({0, top_c - 2 * py, 2 * py - bottom_c});
    const i64 s = isqrt(d * d - ddy * ddy);
    xl = std::max(x, floor_div(left_c - s + 1, 2));
    xr = 2 * x + w - 1 - xl;
  }
  i64 x, y, w, h, d, top_c, bottom_c, left_c;
  bool empty;
};

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      own_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u),
      data_(own_.data()) {
  edge_x_.reserve(64);
  scratch_pts_.reserve(64);
  reset_clip();
}

Canvas::Canvas(const Canvas& other)
    : width_(other.width_),
      height_(other.height_),
      own_(other.data_, other.data_ + other.pixel_count()),
      data_(own_.data()),
      revision_(other.revision_),
      recording_(other.recording_),
      damage_(other.damage_),
      underlaid_(other.underlaid_) {
  edge_x_.reserve(64);
  scratch_pts_.reserve(64);
  reset_clip();
}

Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      data_(nullptr),
      revision_(other.revision_),
      recording_(other.recording_),
      damage_(std::move(other.damage_)),
      underlaid_(std::move(other.underlaid_)),
      tracking_(other.tracking_),
      changes_(std::move(other.changes_)) {
  other.tracking_ = false;
  // A canvas drawing into external memory goes on drawing there; the moved-from one is empty.
  const bool external = other.data_ != other.own_.data();
  own_ = std::move(other.own_);
  data_ = external ? other.data_ : own_.data();
  other.width_ = other.height_ = 0;
  other.own_.clear();
  other.data_ = other.own_.data();
  other.reset_clip();
  reset_clip();
}

void Canvas::redirect(std::uint32_t* external) {
  data_ = external != nullptr ? external : own_.data();
  reset_clip();
  touch_all();
}

void Canvas::reset_clip() {
  clip_x0_ = 0;
  clip_y0_ = 0;
  clip_x1_ = width_ - 1;
  clip_y1_ = height_ - 1;
}

void Canvas::set_clip(IRect r) {
  clip_x0_ = int(std::max<i64>(0, r.x));
  clip_y0_ = int(std::max<i64>(0, r.y));
  clip_x1_ = int(std::min<i64>(width_ - 1, i64(r.x) + std::max(0, r.w) - 1));
  clip_y1_ = int(std::min<i64>(height_ - 1, i64(r.y) + std::max(0, r.h) - 1));
  if (clip_x1_ < clip_x0_ || clip_y1_ < clip_y0_) {
    clip_x0_ = clip_y0_ = 0;  // empty: nothing passes
    clip_x1_ = clip_y1_ = -1;
  }
}

void Canvas::clear_clip() {
  reset_clip();
}

Canvas& Canvas::operator=(const Canvas& other) {
  if (this == &other) return *this;
  const std::uint64_t rev = std::max(revision_, other.revision_) + 1;
  if (width_ == other.width_ && height_ == other.height_) {
    // Same size: the picture is copied into wherever this canvas draws, so a canvas drawing
    // into a window's framebuffer stays there.
    std::copy(other.data_, other.data_ + other.pixel_count(), data_);
  } else {
    width_ = other.width_;
    height_ = other.height_;
    own_.assign(other.data_, other.data_ + other.pixel_count());
    data_ = own_.data();
  }
  revision_ = rev;
  recording_ = false;
  damage_.clear();
  underlaid_.clear();
  underlay_count_ = 0;
  reset_clip();
  if (tracking_) changes_.assign(static_cast<std::size_t>(damage_cols()) * damage_rows(), 1);
  return *this;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
  if (this == &other) return *this;
  const std::uint64_t rev = std::max(revision_, other.revision_) + 1;
  const bool drawing_elsewhere = data_ != own_.data();
  if (drawing_elsewhere && width_ == other.width_ && height_ == other.height_) {
    // As in the copy: the picture goes where this canvas draws.
    std::copy(other.data_, other.data_ + other.pixel_count(), data_);
  } else if (other.data_ == other.own_.data()) {
    width_ = other.width_;
    height_ = other.height_;
    own_ = std::move(other.own_);
    data_ = own_.data();
  } else {
    width_ = other.width_;
    height_ = other.height_;
    own_.assign(other.data_, other.data_ + other.pixel_count());  // external memory stays put
    data_ = own_.data();
  }
  other.width_ = other.height_ = 0;
  other.own_.clear();
  other.data_ = other.own_.data();
  other.reset_clip();
  revision_ = rev;
  recording_ = false;
  damage_.clear();
  underlaid_.clear();
  underlay_count_ = 0;
  reset_clip();
  if (tracking_) changes_.assign(static_cast<std::size_t>(damage_cols()) * damage_rows(), 1);
  return *this;
}

void Canvas::track_changes() {
  changes_.assign(static_cast<std::size_t>(damage_cols()) * damage_rows(), 1);
  tracking_ = true;
}

void Canvas::clear_changes() {
  std::fill(changes_.begin(), changes_.end(), std::uint8_t{0});
}

void Canvas::start_damage() {
  damage_.assign(static_cast<std::size_t>(damage_cols()) * damage_rows(), 0);
  underlaid_.assign(damage_.size(), 0);
  recording_ = true;
}

void Canvas::add_underlay(const Canvas& source, IRect area) {
  if (underlay_count_ >= MAX_UNDERLAYS || area.w <= 0 || area.h <= 0) return;
  underlays_[underlay_count_++] = {&source, area};
}

void Canvas::touch_all() {
  ++revision_;
  if (tracking_) std::fill(changes_.begin(), changes_.end(), std::uint8_t{1});
  if (!recording_) return;
  const int cols = damage_cols();
  for (std::size_t i = 0; i < damage_.size(); ++i) {
    if (damage_[i] != 0) continue;
    damage_[i] = 1;
    if (underlay_count_ > 0) first_touch(int(i % cols), int(i / cols));
  }
}

void Canvas::mark_damage(int y, int x0, int x1) {
  const int ty = y / DAMAGE_TILE;
  if (tracking_) {
    std::uint8_t* marks = changes_.data() + static_cast<std::size_t>(ty) * damage_cols();
    std::fill(marks + x0 / DAMAGE_TILE, marks + x1 / DAMAGE_TILE + 1, std::uint8_t{1});
  }
  if (!recording_) return;
  std::uint8_t* row = damage_.data() + static_cast<std::size_t>(ty) * damage_cols();
  for (int t = x0 / DAMAGE_TILE, e = x1 / DAMAGE_TILE; t <= e; ++t) {
    if (row[t] != 0) continue;
    row[t] = 1;
    if (underlay_count_ > 0) first_touch(t, ty);
  }
}

void Canvas::first_touch(int tx, int ty) {
  const i64 tx0 = i64(tx) * DAMAGE_TILE;
  const i64 ty0 = i64(ty) * DAMAGE_TILE;
  const i64 tx1 = std::min<i64>(tx0 + DAMAGE_TILE, width_);
  const i64 ty1 = std::min<i64>(ty0 + DAMAGE_TILE, height_);
  bool any = false;
  for (int k = 0; k < underlay_count_; ++k) {
    const Underlay& u = underlays_[k];
    const i64 x0 = std::max<i64>(tx0, u.area.x);
    const i64 y0 = std::max<i64>(ty0, u.area.y);
    const i64 x1 = std::min<i64>(tx1, i64(u.area.x) + u.area.w);
    const i64 y1 = std::min<i64>(ty1, i64(u.area.y) + u.area.h);
    if (x0 >= x1 || y0 >= y1) continue;
    any = true;
    for (i64 y = y0; y < y1; ++y) {
      const std::uint32_t* src = u.source->data_ +
                                 std::size_t(y - u.area.y) * std::size_t(u.source->width_) +
                                 std::size_t(x0 - u.area.x);
      std::copy(src, src + (x1 - x0), data_ + std::size_t(y) * width_ + std::size_t(x0));
    }
  }
  if (any) underlaid_[std::size_t(ty) * damage_cols() + tx] = 1;
}

Rgba Canvas::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  return unpack(data_[static_cast<std::size_t>(y) * width_ + x]);
}

void Canvas::set(int x, int y, Rgba c) {
  if (x < clip_x0_ || y < clip_y0_ || x > clip_x1_ || y > clip_y1_) return;
  touch_span(y, x, x);
  data_[static_cast<std::size_t>(y) * width_ + x] = pack(c);
}

void Canvas::fill_span(int y, int x0, int x1, std::uint32_t packed) {
  touch_span(y, x0, x1);
  std::uint32_t* row = data_ + static_cast<std::size_t>(y) * width_;
  kernels::fill(row + x0, std::size_t(x1 - x0 + 1), packed);
}

void Canvas::blend_span(int y, int x0, int x1, const kernels::Source& src) {
  touch_span(y, x0, x1);
  kernels::blend_const(data_ + static_cast<std::size_t>(y) * width_ + x0, x1 - x0 + 1, src);
}

void Canvas::copy_from(const Canvas& src, IRect from, int x, int y) {
  if (&src == this || from.w <= 0 || from.h <= 0) return;
  // Source rectangle within the source, then the destination within the clip.
  i64 sx = std::max<i64>(from.x, 0);
  i64 sy = std::max<i64>(from.y, 0);
  i64 sx1 = std::min<i64>(i64(from.x) + from.w, src.width_);
  i64 sy1 = std::min<i64>(i64(from.y) + from.h, src.height_);
  i64 dx = i64(x) + (sx - from.x);
  i64 dy = i64(y) + (sy - from.y);
  if (dx < clip_x0_) {
    sx += clip_x0_ - dx;
    dx = clip_x0_;
  }
  if (dy < clip_y0_) {
    sy += clip_y0_ - dy;
    dy = clip_y0_;
  }
  const i64 w = std::min(sx1 - sx, i64(clip_x1_) + 1 - dx);
  const i64 h = std::min(sy1 - sy, i64(clip_y1_) + 1 - dy);
  if (w <= 0 || h <= 0) return;
  for (i64 j = 0; j < h; ++j) {
    touch_span(int(dy + j), int(dx), int(dx + w - 1));
    const std::uint32_t* s = src.data_ + std::size_t(sy + j) * src.width_ + std::size_t(sx);
    std::copy(s, s + w, data_ + std::size_t(dy + j) * width_ + std::size_t(dx));
  }
}

void Canvas::copy_damage_from(const Canvas& src) {
  // Runs on a tile row closer than this many tiles are copied as one.
  constexpr int MERGE_GAP_TILES = 3;
  if (&src == this || src.width_ != width_ || src.height_ != height_ || damage_.empty()) return;
  const int cols = damage_cols();
  for (int ty = 0; ty < damage_rows(); ++ty) {
    const std::uint8_t* row = damage_.data() + std::size_t(ty) * cols;
    int first = -1;
    int end = -1;
    auto copy_run = [&] {
      const int x0 = first * DAMAGE_TILE;
      const int x1 = std::min(end * DAMAGE_TILE, width_);
      copy_from(src, {x0, ty * DAMAGE_TILE, x1 - x0, DAMAGE_TILE}, x0, ty * DAMAGE_TILE);
    };
    for (int tx = 0; tx < cols; ++tx) {
      if (row[tx] == 0) continue;
      if (first >= 0 && tx - end >= MERGE_GAP_TILES) {
        copy_run();
        first = -1;
      }
      if (first < 0) first = tx;
      end = tx + 1;
    }
    if (first >= 0) copy_run();
  }
}

void Canvas::fill(Rgba c) {
  if (clip_x0_ != 0 || clip_y0_ != 0 || clip_x1_ != width_ - 1 || clip_y1_ != height_ - 1) {
    fill_rect(clip(), c);
    return;
  }
  touch_all();
  kernels::fill(data_, pixel_count(), pack(c));
}

void Canvas::fill_rect(IRect r, Rgba c) {
  if (r.w <= 0 || r.h <= 0) return;
  const i64 x0 = std::max<i64>(clip_x0_, r.x);
  const i64 y0 = std::max<i64>(clip_y0_, r.y);
  const i64 x1 = std::min<i64>(clip_x1_, static_cast<i64>(r.x) + r.w - 1);
  const i64 y1 = std::min<i64>(clip_y1_, static_cast<i64>(r.y) + r.h - 1);
  if (x0 > x1 || y0 > y1) return;
  const std::uint32_t p = pack(c);
  for (i64 y = y0; y <= y1; ++y) fill_span(int(y), int(x0), int(x1), p);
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

namespace {

// The rows y0..y1 of the disc about (cx, cy), each clipped to the columns xl..xr, as a pointer
// to its first pixel and a length.
struct DiscPaint {
  std::uint32_t* data;
  i64 stride;
  i64 cx, cy, y0, y1, xl, xr;
  const DiscRows& rows;

  template <class Row>
  void each_row(Row&& row) const {
    for (i64 y = y0; y <= y1; ++y) {
      const i64 s = rows.half_width(y - cy);
      const i64 x0 = std::max(xl, cx - s);
      const i64 x1 = std::min(xr, cx + s);
      if (x0 <= x1) row(data + y * stride + x0, int(x1 - x0 + 1));
    }
  }
};

#if defined(VELLICOR_CANVAS_X86)
// The whole disc in one call with the row kernels inlined: bullets draw three discs each, and a
// call and a processor check per row would cost as much as the pixels of a short row. `blend`
// null writes `v` unchanged.
__attribute__((target("avx2"))) void paint_disc_avx2(const DiscPaint& d,
                                                     const kernels::Source* blend,
                                                     std::uint32_t v) {
  for (i64 y = d.y0; y <= d.y1; ++y) {
    const i64 s = d.rows.half_width(y - d.cy);
    const i64 x0 = std::max(d.xl, d.cx - s);
    const i64 x1 = std::min(d.xr, d.cx + s);
    if (x0 > x1) continue;
    std::uint32_t* p = d.data + y * d.stride + x0;
    if (blend != nullptr) {
      kernels::blend_const_avx2(p, int(x1 - x0 + 1), *blend);
    } else {
      kernels::fill_avx2(p, std::size_t(x1 - x0 + 1), v);
    }
  }
}
#endif

}  // namespace

void Canvas::paint_disc(int cx, int cy, int radius, std::uint32_t packed, bool blend) {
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
    // underlaid) before any pixel is written.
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
  const DiscPaint d{data_, width_, cx, cy, y0, y1, clip_x0_, clip_x1_, rows};
#if defined(VELLICOR_CANVAS_X86)
  if (kernels::has_avx2()) {
    paint_disc_avx2(d, blending, packed);
    return;
  }
#endif
  d.each_row([&](std::uint32_t* p, int n) {
    if (blending != nullptr) {
      kernels::blend_const(p, n, *blending);
    } else {
      kernels::fill(p, std::size_t(n), packed);
    }
  });
}

void Canvas::fill_circle(int cx, int cy, int radius, Rgba c) {
  paint_disc(cx, cy, radius, pack(c), false);
}
void Canvas::circle_outline(int cx, int cy, int radius, int thickness, Rgba c) {
  if (thickness >= radius) {
    fill_circle(cx, cy, radius, c);
    return;
  }
  const std::uint32_t p = pack(c);
  ring_spans(cx, cy, radius, thickness, [&](int y, int x0, int x1) { fill_span(y, x0, x1, p); });
}

void Canvas::fill_polygon_raw(const PointF* pts, int n, std::uint32_t packed) {
  if (n < 3 || clip_x1_ < clip_x0_ || clip_y1_ < clip_y0_) return;
  double ymin = pts[0].y;
  double ymax = pts[0].y;
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, pts[i].y);
    ymax = std::max(ymax, pts[i].y);
  }
  // Rows whose centre py satisfies ymin <= py < ymax.
  const int row0 = to_index(std::ceil(ymin), clip_y0_, clip_y1_ + 1);
  const int row1 = to_index(std::ceil(ymax), clip_y0_, clip_y1_ + 1) - 1;
  for (int py = row0; py <= row1; ++py) {
    const double y = py;
    edge_x_.clear();
    for (int i = 0; i < n; ++i) {
      const PointF& a = pts[i];
      const PointF& b = pts[i + 1 == n ? 0 : i + 1];
      // Half-open in y, so a vertex on the scanline is counted once and horizontal edges never.
      if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
        edge_x_.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(edge_x_.begin(), edge_x_.end());
    for (std::size_t k = 0; k + 1 < edge_x_.size(); k += 2) {
      // Columns whose centre px satisfies xa <= px < xb.
      const int x0 = to_index(std::ceil(edge_x_[k]), clip_x0_, clip_x1_ + 1);
      const int x1 = to_index(std::ceil(edge_x_[k + 1]), clip_x0_, clip_x1_ + 1) - 1;
      if (x0 <= x1) fill_span(py, x0, x1, packed);
    }
  }
}

void Canvas::fill_polygon(const std::vector<PointF>& pts, Rgba c) {
  if (pts.size() < 3) return;
  scratch_pts_.clear();
  for (const PointF& p : pts) scratch_pts_.push_back({clamp_coord(p.x), clamp_coord(p.y)});
  fill_polygon_raw(scratch_pts_.data(), int(scratch_pts_.size()), pack(c));
}

void Canvas::fill_real_disc(double cx, double cy, double radius, std::uint32_t packed) {
  const int y0 = to_index(std::ceil(cy - radius), clip_y0_, clip_y1_ + 1);
  const int y1 = to_index(std::floor(cy + radius), clip_y0_ - 1, clip_y1_);
  for (int py = y0; py <= y1; ++py) {
    const double dy = py - cy;
    const double h2 = radius * radius - dy * dy;
    if (h2 < 0.0) continue;
    const double hw = std::sqrt(h2);
    const int x0 = to_index(std::ceil(cx - hw), clip_x0_, clip_x1_ + 1);
    const int x1 = to_index(std::floor(cx + hw), clip_x0_ - 1, clip_x1_);
    if (x0 <= x1) fill_span(py, x0, x1, packed);
  }
}

void Canvas::thin_line(double fx1, double fy1, double fx2, double fy2, std::uint32_t packed) {
  i64 x1 = clamp_int(static_cast<i64>(std::floor(fx1 + 0.5)));
  i64 y1 = clamp_int(static_cast<i64>(std::floor(fy1 + 0.5)));
  i64 x2 = clamp_int(static_cast<i64>(std::floor(fx2 + 0.5)));
  i64 y2 = clamp_int(static_cast<i64>(std::floor(fy2 + 0.5)));
  const i64 dx = x2 - x1;
  const i64 dy = y2 - y1;
  // One pixel per step along the longer axis; the other coordinate is the exact line rounded
  // (ties upward). Endpoints are put in a fixed order so A->B and B->A give the same pixels.
  // Only the steps that fall inside the canvas are visited.
  if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const i64 ddx = x2 - x1;
    const i64 ddy = y2 - y1;
    const i64 xs = std::max<i64>(clip_x0_, x1);
    const i64 xe = std::min<i64>(clip_x1_, x2);
    if (ddy == 0) {
      if (y1 >= clip_y0_ && y1 <= clip_y1_ && xs <= xe)
        fill_span(int(y1), int(xs), int(xe), packed);
      return;
    }
    // y = y1 + floor((2 (x - x1) ddy + ddx) / (2 ddx)), stepped without a division per pixel:
    // |ddy| <= ddx, so the remainder needs at most one correction per step.
    const i64 den = 2 * ddx;
    i64 q = floor_div(2 * (xs - x1) * ddy + ddx, den);
    i64 rem = 2 * (xs - x1) * ddy + ddx - q * den;
    for (i64 x = xs; x <= xe; ++x) {
      const i64 y = y1 + q;
      if (y >= clip_y0_ && y <= clip_y1_) {
        touch_span(int(y), int(x), int(x));
        data_[std::size_t(y) * width_ + std::size_t(x)] = packed;
      }
      rem += 2 * ddy;
      if (rem >= den) {
        rem -= den;
        ++q;
      } else if (rem < 0) {
        rem += den;
        --q;
      }
    }
  } else {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const i64 ddx = x2 - x1;
    const i64 ddy = y2 - y1;
    const i64 ys = std::max<i64>(clip_y0_, y1);
    const i64 ye = std::min<i64>(clip_y1_, y2);
    const i64 den = 2 * ddy;
    i64 q = floor_div(2 * (ys - y1) * ddx + ddy, den);
    i64 rem = 2 * (ys - y1) * ddx + ddy - q * den;
    for (i64 y = ys; y <= ye; ++y) {
      const i64 x = x1 + q;
      if (x >= clip_x0_ && x <= clip_x1_) {
        touch_span(int(y), int(x), int(x));
        data_[std::size_t(y) * width_ + std::size_t(x)] = packed;
      }
      rem += 2 * ddx;
      if (rem >= den) {
        rem -= den;
        ++q;
      } else if (rem < 0) {
        rem += den;
        --q;
      }
    }
  }
}

void Canvas::thick_line(double x1, double y1, double x2, double y2, int thickness,
                        std::uint32_t packed) {
  const double half = thickness * 0.5;
  // Clip to the canvas grown by more than the half width first: the part of the band that can
  // reach the image is unchanged, and a beam 1600 px long costs only its visible rows.
  const double m = thickness + 2.0;
  if (!clip_segment(x1, y1, x2, y2, clip_x0_ - m, clip_y0_ - m, clip_x1_ + m, clip_y1_ + m)) return;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0.0)) return;
  const double nx = -dy / len * half;
  const double ny = dx / len * half;
  const PointF quad[4] = {
      {x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}};
  fill_polygon_raw(quad, 4, packed);
}

void Canvas::line(double x1, double y1, double x2, double y2, int thickness, Rgba c) {
  if (thickness < 1) return;
  x1 = clamp_coord(x1);
  y1 = clamp_coord(y1);
  x2 = clamp_coord(x2);
  y2 = clamp_coord(y2);
  const int t = std::min(thickness, 1 << 20);
  if (t == 1) {
    thin_line(x1, y1, x2, y2, pack(c));
  } else {
    thick_line(x1, y1, x2, y2, t, pack(c));
  }
}

void Canvas::polygon_outline(const std::vector<PointF>& pts, int thickness, Rgba c) {
  if (pts.size() < 2 || thickness < 1) return;
  const int t = std::min(thickness, 1 << 20);
  const std::uint32_t p = pack(c);
  scratch_pts_.clear();
  for (const PointF& q : pts) scratch_pts_.push_back({clamp_coord(q.x), clamp_coord(q.y)});
  const std::size_t n = scratch_pts_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PointF a = scratch_pts_[i];
    const PointF b = scratch_pts_[(i + 1) % n];
    if (t == 1) {
      thin_line(a.x, a.y, b.x, b.y, p);
    } else {
      thick_line(a.x, a.y, b.x, b.y, t, p);
      fill_real_disc(a.x, a.y, t * 0.5, p);
    }
  }
}

template <class SpanFn>
void Canvas::rounded_rect_spans(IRect r, int corner_radius, SpanFn&& span) const {
  const RoundedRows rows(r, corner_radius);
  if (rows.empty) return;
  const i64 y0 = std::max<i64>(clip_y0_, rows.y);
  const i64 y1 = std::min<i64>(clip_y1_, rows.y + rows.h - 1);
  for (i64 y = y0; y <= y1; ++y) {
    i64 xl, xr;
    rows.span(y, xl, xr);
    xl = std::max<i64>(clip_x0_, xl);
    xr = std::min<i64>(clip_x1_, xr);
    if (xl <= xr) span(int(y), int(xl), int(xr));
  }
}

void Canvas::fill_rounded_rect(IRect r, int corner_radius, Rgba c) {
  const std::uint32_t p = pack(c);
  rounded_rect_spans(r, corner_radius, [&](int y, int x0, int x1) { fill_span(y, x0, x1, p); });
}

void Canvas::rounded_rect_outline(IRect r, int corner_radius, int thickness, Rgba c) {
  if (thickness < 1) return;
  const RoundedRows outer(r, corner_radius);
  if (outer.empty) return;
  const i64 t = std::min<i64>(thickness, INT_LIMIT);
  const IRect inner_rect{int(clamp_int(outer.x + t)), int(clamp_int(outer.y + t)),
                         int(clamp_int(outer.w - 2 * t)), int(clamp_int(outer.h - 2 * t))};
  // The inner radius follows the clamped outer one (d is twice the radius).
  const RoundedRows inner(inner_rect, std::max<i64>(0, outer.d / 2 - t));
  const std::uint32_t p = pack(c);
  const i64 y0 = std::max<i64>(clip_y0_, outer.y);
  const i64 y1 = std::min<i64>(clip_y1_, outer.y + outer.h - 1);
  auto emit = [&](i64 y, i64 a, i64 b) {
    a = std::max<i64>(clip_x0_, a);
    b = std::min<i64>(clip_x1_, b);
    if (a <= b) fill_span(int(y), int(a), int(b), p);
  };
  for (i64 y = y0; y <= y1; ++y) {
    i64 xl, xr;
    outer.span(y, xl, xr);
    if (inner.empty || y < inner.y || y >= inner.y + inner.h) {
      emit(y, xl, xr);
      continue;
    }
    i64 il, ir;
    inner.span(y, il, ir);
    emit(y, xl, il - 1);
    emit(y, ir + 1, xr);
  }
}

void Canvas::blend(const Canvas& src, int x, int y) {
  const i64 x0 = std::max<i64>(clip_x0_, x);
  const i64 y0 = std::max<i64>(clip_y0_, y);
  const i64 x1 = std::min<i64>(i64(clip_x1_) + 1, i64(x) + src.width_);
  const i64 y1 = std::min<i64>(i64(clip_y1_) + 1, i64(y) + src.height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (i64 dy = y0; dy < y1; ++dy) {
    const std::uint32_t* s = src.data_ + std::size_t(dy - y) * src.width_ + (x0 - x);
    std::uint32_t* d = data_ + std::size_t(dy) * width_ + x0;
    touch_span(int(dy), int(x0), int(x1 - 1));
    kernels::blend_row(d, s, int(x1 - x0));
  }
}

void Canvas::blend_fill_rect(IRect r, Rgba c) {
  if (r.w <= 0 || r.h <= 0) return;
  const i64 x0 = std::max<i64>(clip_x0_, r.x);
  const i64 y0 = std::max<i64>(clip_y0_, r.y);
  const i64 x1 = std::min<i64>(clip_x1_, static_cast<i64>(r.x) + r.w - 1);
  const i64 y1 = std::min<i64>(clip_y1_, static_cast<i64>(r.y) + r.h - 1);
  if (x0 > x1 || y0 > y1) return;
  const kernels::Source src(pack(c));
  if (src.sa == 0) return;
  for (i64 y = y0; y <= y1; ++y) blend_span(int(y), int(x0), int(x1), src);
}

void Canvas::blend_circle(int cx, int cy, int radius, Rgba c) {
  paint_disc(cx, cy, radius, pack(c), true);
}

void Canvas::blend_mask(const std::uint8_t* alpha, int mask_w, int mask_h, int stride, int x, int y,
                        Rgb color) {
  if (alpha == nullptr || mask_w <= 0 || mask_h <= 0 || stride < mask_w) return;
  const i64 x0 = std::max<i64>(clip_x0_, x);
  const i64 y0 = std::max<i64>(clip_y0_, y);
  const i64 x1 = std::min<i64>(i64(clip_x1_) + 1, i64(x) + mask_w);
  const i64 y1 = std::min<i64>(i64(clip_y1_) + 1, i64(y) + mask_h);
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint32_t rgb = pack(Rgba(color)) & 0x00FFFFFFu;
  for (i64 dy = y0; dy < y1; ++dy) {
    const std::uint8_t* m = alpha + std::size_t(dy - y) * std::size_t(stride) + (x0 - x);
    std::uint32_t* d = data_ + std::size_t(dy) * width_ + x0;
    touch_span(int(dy), int(x0), int(x1 - 1));
    kernels::blend_mask_row(d, m, int(x1 - x0), rgb);
  }
}

}  // namespace vellicor
