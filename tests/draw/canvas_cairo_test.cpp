// Differential test: every shape kind, a few hundred seeded random instances each, rasterised by
// the canvas and by Cairo with antialiasing off. Cairo samples pixel centres too, so the two must
// agree almost everywhere, and where they differ the pixel must sit on the shape's boundary (the
// ties and the last bit of rounding), never deeper.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "draw/canvas.h"

namespace vellicor {
namespace {

constexpr int W = 96;
constexpr int H = 72;
constexpr int SHAPES_PER_KIND = 300;
constexpr Rgba INK{255, 255, 255, 255};
// The canvas's disc of whole radius r takes the pixels with squared distance at most r * r + r:
// exactly the pixel centres inside the true circle of radius r + 0.5, which no pixel centre ever
// lies on. Cairo is given that circle.
constexpr double DISC_HALF = 0.5;

// One random shape: how the canvas draws it and how Cairo draws it (in the canvas's own
// coordinates: Cairo's pixel centres are moved onto whole numbers by a half-pixel translation).
struct Shape {
  std::function<void(Canvas&)> canvas;
  std::function<void(cairo_t*)> cairo;
  // For polygons: the distance from a point to the nearest edge.
  std::function<double(double, double)> edge_distance = nullptr;
};

void cairo_rounded_path(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Outer edges of the pixels x .. x + w - 1 in pixel-centre coordinates.
  const double l = x - 0.5, t = y - 0.5, rr = x + w - 0.5, b = y + h - 0.5;
  r = std::max(0.0, std::min({r, w / 2.0, h / 2.0}));
  cairo_new_sub_path(cr);
  cairo_arc(cr, rr - r, t + r, r, -M_PI / 2, 0);
  cairo_arc(cr, rr - r, b - r, r, 0, M_PI / 2);
  cairo_arc(cr, l + r, b - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, l + r, t + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void cairo_stroke_polyline(cairo_t* cr, const std::vector<PointF>& pts, int t, bool closed) {
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  if (closed) cairo_close_path(cr);
  cairo_set_line_width(cr, t);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

double distance_to_edges(const std::vector<PointF>& pts, double x, double y) {
  double best = 1e300;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const PointF a = pts[i], b = pts[(i + 1) % pts.size()];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t =
        len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
  }
  return best;
}

using Maker = std::function<Shape(std::mt19937&)>;

double uniform(std::mt19937& g, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(g);
}
int uniform_int(std::mt19937& g, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(g);
}

std::vector<PointF> random_points(std::mt19937& g, int n) {
  std::vector<PointF> pts;
  for (int i = 0; i < n; ++i) pts.push_back({uniform(g, -12, W + 12), uniform(g, -12, H + 12)});
  return pts;
}

struct Kind {
  const char* name;
  Maker make;
  double min_union_agreement;  // of the pixels either side covers
};

const Kind KINDS[] = {
    {"disc",
     [](std::mt19937& g) {
       const int cx = uniform_int(g, -10, W + 10), cy = uniform_int(g, -10, H + 10);
       const int r = uniform_int(g, 1, 40);
       return Shape{[=](Canvas& c) { c.fill_circle(cx, cy, r, INK); },
                    [=](cairo_t* cr) {
                      cairo_arc(cr, cx, cy, r + DISC_HALF, 0, 2 * M_PI);
                      cairo_fill(cr);
                    }};
     },
     0.99},
    {"ring",
     [](std::mt19937& g) {
       const int cx = uniform_int(g, -10, W + 10), cy = uniform_int(g, -10, H + 10);
       const int r = uniform_int(g, 4, 40), t = uniform_int(g, 2, r);
       return Shape{[=](Canvas& c) { c.circle_outline(cx, cy, r, t, INK); },
                    [=](cairo_t* cr) {
                      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                      cairo_arc(cr, cx, cy, r + DISC_HALF, 0, 2 * M_PI);
                      if (t < r) {
                        cairo_new_sub_path(cr);
                        cairo_arc(cr, cx, cy, r - t + DISC_HALF, 0, 2 * M_PI);
                      }
                      cairo_fill(cr);
                    }};
     },
     0.97},
    {"polygon",
     [](std::mt19937& g) {
       const auto pts = random_points(g, uniform_int(g, 3, 7));
       return Shape{[=](Canvas& c) { c.fill_polygon(pts, INK); },
                    [=](cairo_t* cr) {
                      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                      cairo_move_to(cr, pts[0].x, pts[0].y);
                      for (const PointF& p : pts) cairo_line_to(cr, p.x, p.y);
                      cairo_close_path(cr);
                      cairo_fill(cr);
                    },
                    [=](double x, double y) { return distance_to_edges(pts, x, y); }};
     },
     0.99},
    {"thick line",
     [](std::mt19937& g) {
       const auto p = random_points(g, 2);
       const int t = uniform_int(g, 2, 14);
       return Shape{[=](Canvas& c) { c.line(p[0].x, p[0].y, p[1].x, p[1].y, t, INK); },
                    [=](cairo_t* cr) { cairo_stroke_polyline(cr, p, t, false); }};
     },
     0.98},
    {"polygon outline",
     [](std::mt19937& g) {
       const auto pts = random_points(g, uniform_int(g, 3, 6));
       const int t = uniform_int(g, 2, 8);
       return Shape{[=](Canvas& c) { c.polygon_outline(pts, t, INK); },
                    [=](cairo_t* cr) { cairo_stroke_polyline(cr, pts, t, true); }};
     },
     0.98},
    {"rounded rect",
     [](std::mt19937& g) {
       const IRect r{uniform_int(g, -15, W - 5), uniform_int(g, -15, H - 5), uniform_int(g, 1, 70),
                     uniform_int(g, 1, 50)};
       const int rad = uniform_int(g, 0, 30);
       return Shape{[=](Canvas& c) { c.fill_rounded_rect(r, rad, INK); },
                    [=](cairo_t* cr) {
                      cairo_rounded_path(cr, r.x, r.y, r.w, r.h, rad);
                      cairo_fill(cr);
                    }};
     },
     0.99},
    {"rounded outline",
     [](std::mt19937& g) {
       const IRect r{uniform_int(g, -15, W - 5), uniform_int(g, -15, H - 5), uniform_int(g, 4, 70),
                     uniform_int(g, 4, 50)};
       const int rad = uniform_int(g, 0, 30), t = uniform_int(g, 1, 6);
       return Shape{[=](Canvas& c) { c.rounded_rect_outline(r, rad, t, INK); },
                    [=](cairo_t* cr) {
                      const double outer = std::min({double(rad), r.w / 2.0, r.h / 2.0});
                      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                      cairo_rounded_path(cr, r.x, r.y, r.w, r.h, outer);
                      if (r.w - 2 * t > 0 && r.h - 2 * t > 0) {
                        cairo_rounded_path(cr, r.x + t, r.y + t, r.w - 2 * t, r.h - 2 * t,
                                           std::max(0.0, outer - t));
                      }
                      cairo_fill(cr);
                    }};
     },
     0.97},
    // One-pixel lines step one pixel per column where Cairo's 1-px band covers 1 / cos(angle)
    // per column, so the union agreement is inherently lower; the boundary rule still holds.
    {"thin line",
     [](std::mt19937& g) {
       const int x1 = uniform_int(g, -10, W + 10), y1 = uniform_int(g, -10, H + 10);
       const int x2 = uniform_int(g, -10, W + 10), y2 = uniform_int(g, -10, H + 10);
       return Shape{[=](Canvas& c) { c.line(x1, y1, x2, y2, 1, INK); },
                    [=](cairo_t* cr) {
                      cairo_stroke_polyline(
                          cr, {{double(x1), double(y1)}, {double(x2), double(y2)}}, 1, false);
                    }};
     },
     0.0},
};

// Cairo's rendering as a coverage map. With scale > 1 and a margin it is a supersampled picture of
// the exact shape reaching `margin` pixels past every canvas edge: sample (i, j) is the point
// ((i + 0.5) / scale - 0.5 - margin, likewise for j) in canvas coordinates.
class CairoRaster {
 public:
  CairoRaster(int w, int h, int scale, int margin)
      : w_((w + 2 * margin) * scale),
        h_((h + 2 * margin) * scale),
        scale_(scale),
        margin_(margin),
        surf_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_)) {}
  ~CairoRaster() { cairo_surface_destroy(surf_); }
  CairoRaster(const CairoRaster&) = delete;
  CairoRaster& operator=(const CairoRaster&) = delete;

  void draw(const std::function<void(cairo_t*)>& shape) {
    cairo_t* cr = cairo_create(surf_);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_tolerance(cr, 0.01);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_scale(cr, scale_, scale_);
    // Cairo samples pixel centres at half-integers, the canvas at integers.
    cairo_translate(cr, 0.5 + margin_, 0.5 + margin_);
    shape(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surf_);
    data_ = cairo_image_surface_get_data(surf_);
    stride_ = cairo_image_surface_get_stride(surf_);
  }
  // Coverage of canvas pixel (x, y) (scale 1).
  bool at(int x, int y) const { return sample(x + margin_, y + margin_); }
  // True when the shape has both inside and outside samples within one pixel of the centre of
  // canvas pixel (px, py): its boundary passes within a pixel of it.
  bool boundary_near(int px, int py) const {
    bool in = false, out = false;
    const int ci = (px + margin_) * scale_, cj = (py + margin_) * scale_;
    for (int j = cj - scale_; j < cj + 2 * scale_; ++j) {
      for (int i = ci - scale_; i < ci + 2 * scale_; ++i) {
        if (i < 0 || j < 0 || i >= w_ || j >= h_) continue;
        const double dx = (i + 0.5) / scale_ - 0.5 - margin_ - px;
        const double dy = (j + 0.5) / scale_ - 0.5 - margin_ - py;
        if (dx * dx + dy * dy > 1.0) continue;
        (sample(i, j) ? in : out) = true;
      }
    }
    return in && out;
  }

 private:
  bool sample(int i, int j) const {
    return (reinterpret_cast<const std::uint32_t*>(data_ + std::size_t(j) * stride_)[i] >> 24) != 0;
  }

  int w_, h_, scale_, margin_;
  cairo_surface_t* surf_;
  const unsigned char* data_ = nullptr;
  int stride_ = 0;
};

TEST(CanvasVersusCairo, EveryShapeKindAgreesUpToBoundaryPixels) {
  constexpr int FINE = 8;
  // Cairo draws on a surface reaching MARGIN past every canvas edge: its mono rasteriser drops
  // the hole of an even-odd ring cut by the surface's left edge, so nothing is allowed to be cut
  // there; the canvas's own clipping is what is under test.
  constexpr int MARGIN = 64;
  CairoRaster coarse(W, H, 1, MARGIN), fine(W, H, FINE, MARGIN);
  std::mt19937 g(20240611);
  for (const Kind& kind : KINDS) {
    long total = 0, agree = 0, either = 0, differ = 0, deep = 0;
    for (int n = 0; n < SHAPES_PER_KIND; ++n) {
      const Shape s = kind.make(g);
      coarse.draw(s.cairo);
      Canvas canvas(W, H);
      s.canvas(canvas);
      bool fine_drawn = false;
      for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
          const bool a = coarse.at(x, y), b = canvas.get(x, y).a != 0;
          ++total;
          either += a || b;
          if (a == b) {
            ++agree;
            continue;
          }
          ++differ;
          if (!fine_drawn) {
            fine.draw(s.cairo);
            fine_drawn = true;
          }
          // Slivers thinner than a sample (two almost coincident polygon edges) are measured.
          if (!fine.boundary_near(x, y) && !(s.edge_distance && s.edge_distance(x, y) <= 1.0)) {
            ++deep;
            ADD_FAILURE() << kind.name << " #" << n << ": pixel (" << x << ", " << y
                          << ") differs more than one pixel from the boundary; cairo " << a;
          }
        }
      }
    }
    const double all = double(agree) / total;
    const double uni = either ? 1.0 - double(differ) / either : 1.0;
    std::printf("%-16s agree %.4f of all pixels, %.4f of covered pixels\n", kind.name, all, uni);
    EXPECT_GE(all, 0.99) << kind.name;
    EXPECT_GE(uni, kind.min_union_agreement) << kind.name;
    EXPECT_EQ(deep, 0) << kind.name;
  }
}

}  // namespace
}  // namespace vellicor
