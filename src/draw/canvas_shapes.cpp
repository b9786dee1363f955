// The canvas's shapes in one colour: rectangles, polygons, lines, rounded rectangles, written
// (fill_span) or blended (blend_span); discs and rings are in canvas_discs.cpp. Each works out its
// spans clipped, then marks and writes them, so a shape costs the pixels it covers on the canvas.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/canvas.h"
#include "draw/canvas_kernels.h"
#include "draw/canvas_pixel.h"

namespace vellicor {

using canvas_detail::clamp_int;
using canvas_detail::i64;
using canvas_detail::INT_LIMIT;
using canvas_detail::isqrt;
using canvas_detail::pack;

namespace {

// Coordinates are clamped to this magnitude before any arithmetic, so products of two of them
// fit in 64 bits and doubles never overflow to infinity.
constexpr double COORD_LIMIT = 1.0e9;

// NaN goes to the negative limit: far off-canvas, drawing nothing.
double clamp_coord(double v) {
  if (!(v > -COORD_LIMIT)) return -COORD_LIMIT;
  if (!(v < COORD_LIMIT)) return COORD_LIMIT;
  return v;
}

// Floor of a / b for b > 0, correct for negative a.
i64 floor_div(i64 a, i64 b) {
  i64 q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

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

void Canvas::fill_span(int y, int x0, int x1, std::uint32_t packed) {
  touch_span(y, x0, x1);
  std::uint32_t* row = data_ + static_cast<std::size_t>(y) * width_;
  kernels::fill(row + x0, std::size_t(x1 - x0 + 1), packed);
}

void Canvas::blend_span(int y, int x0, int x1, const kernels::Source& src) {
  touch_span(y, x0, x1);
  kernels::blend_const(data_ + static_cast<std::size_t>(y) * width_ + x0, x1 - x0 + 1, src);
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

}  // namespace vellicor
