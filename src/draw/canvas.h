// The software canvas every screen is drawn on: an ARGB8888 image in memory. The window's frame
// is one window-sized canvas; off-screen layers are canvases of any size.
//
// Two families of operations:
//  * Shape drawing (fill_*, *_outline, line) WRITES the given colour and alpha into every covered
//    pixel unchanged, with no blending — on a layer with per-pixel alpha, a disc of alpha 55 leaves
//    pixels of alpha 55. No antialiasing: a pixel is covered when its centre lies in the shape.
//  * Compositing (blend, blend_fill_rect, blend_circle, blend_mask) mixes source-over into the
//    canvas.
// Every operation clips at the canvas edges and at the clip rectangle (set_clip); nothing ever
// writes outside them. A clipped operation writes exactly the pixels the unclipped one would
// write inside the clip, so a picture can be redrawn in part.
//
// Geometry: the pixel (px, py) is the point (px, py); it is the unit square around that point.
// Filled regions with straight edges (polygons, thick lines, rounded rectangles) follow the usual
// scanline rule: a pixel whose centre lies exactly on a left or top edge is in, one on a right or
// bottom edge is out, so a shape of width w covers w pixels and shapes that share an edge never
// overlap. Discs and rings have whole-number radii and take a pixel when its squared distance
// from the centre is at most r * r + r (below (r + 0.5)^2): round even when small, with no lone
// pixel on the four poles, and exactly r pixels out along each axis. Round joins of polygon
// outlines belong to the stroke and follow its band instead: distance <= thickness / 2.
//
// Traps: colour channels outside 0..255 are clamped. Coordinates beyond about +-1e9 are clamped
// before drawing (a shape that far away is off-screen anyway). All work is clipped to the canvas
// first, so a 1600-px laser far off the image costs nothing per off-canvas pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/page_aligned.h"
#include "core/types.h"

namespace vellicor {

namespace kernels {
struct Source;  // canvas_kernels.h: one colour prepared for source-over
}

class Canvas {
 public:
  // A canvas of the given size, every pixel (0, 0, 0, 0): fully transparent black. Negative sizes
  // give an empty canvas.
  Canvas(int width, int height);
  // A copy owns its pixels, also when the original draws into memory of its own (redirect).
  Canvas(const Canvas& other);
  Canvas(Canvas&& other) noexcept;
  // Assignment counts as a write: the revision moves past both canvases' revisions. A canvas of
  // the same size takes the picture where it draws (its redirect stays); one of another size
  // owns new pixels of the new size.
  Canvas& operator=(const Canvas& other);
  Canvas& operator=(Canvas&& other) noexcept;

  // Draws into `external` from now on: width() x height() words, row-major, stride == width(),
  // alive for as long as the canvas draws there (a window's framebuffer). nullptr goes back to
  // the canvas's own memory. The picture is not carried over either way, and the change counts
  // as a write of the whole canvas.
  void redirect(std::uint32_t* external);

  int width() const { return width_; }
  int height() const { return height_; }

  // Row-major ARGB8888 words (alpha in the top byte), stride == width(). Writable access counts
  // as a write of the whole canvas (revision and damage below).
  std::uint32_t* pixels() {
    touch_all();
    return data_;
  }
  const std::uint32_t* pixels() const { return data_; }

  // The pixel at (x, y); (0, 0, 0, 0) outside the canvas.
  Rgba get(int x, int y) const;
  // Writes one pixel unchanged; ignored outside the canvas.
  void set(int x, int y, Rgba c);

  // --- clipping ------------------------------------------------------------------------------
  // Limits every write that follows to `r` within the canvas (an empty rectangle stops all
  // drawing), until clear_clip(). Assignment and redirect clear it.
  void set_clip(IRect r);
  void clear_clip();
  IRect clip() const {
    return {clip_x0_, clip_y0_, clip_x1_ - clip_x0_ + 1, clip_y1_ - clip_y0_ + 1};
  }

  // --- shapes: colour and alpha written unchanged -------------------------------------------
  void fill(Rgba c);                // the whole canvas (the clip rectangle when one is set)
  void fill_rect(IRect r, Rgba c);  // plain rectangle; w or h <= 0 draws nothing
  // Disc of the pixels (x, y) with (x - cx)^2 + (y - cy)^2 <= radius^2 + radius (the disc rule
  // above). radius < 1 draws nothing.
  void fill_circle(int cx, int cy, int radius, Rgba c);
  // Ring of the given thickness: the disc of that radius minus the disc of radius
  // radius - thickness, both by the disc rule. A thickness >= radius fills the disc;
  // thickness < 1 or radius < 1 draws nothing.
  void circle_outline(int cx, int cy, int radius, int thickness, Rgba c);
  // Polygon from real vertices, even-odd rule; fewer than three vertices draw nothing.
  void fill_polygon(const std::vector<PointF>& pts, Rgba c);
  // Closed outline: every edge (the last vertex joins the first) as a line of the given
  // thickness, with round joins: a disc of diameter thickness on every vertex when thickness > 1.
  // Fewer than two vertices or thickness < 1 draw nothing.
  void polygon_outline(const std::vector<PointF>& pts, int thickness, Rgba c);
  // Line of the given thickness between two points (butt ends); thickness 1 is a one-pixel line
  // that covers both end points (rounded to the nearest pixel), one pixel per step along the
  // longer axis. A thicker line covers the points within thickness / 2 of the segment, measured
  // at right angles to it and not beyond its ends; a thick line of length 0 draws nothing.
  // thickness < 1 draws nothing.
  void line(double x1, double y1, double x2, double y2, int thickness, Rgba c);
  // Rectangle with rounded corners of the given radius (clamped to half the shorter side).
  // Corner geometry: the rectangle's outer edges are x - 0.5 and x + w - 0.5 (likewise for y),
  // each corner is a quarter circle of radius R tangent to both edges (centre R inside each),
  // and a corner pixel is in when its centre is at most R from that centre. Radius 0 (or
  // negative) is the plain rectangle.
  void fill_rounded_rect(IRect r, int corner_radius, Rgba c);
  // The band of the given thickness just inside the rounded rectangle's edge: the rounded
  // rectangle minus the one inset by thickness on every side with the (clamped) radius reduced
  // by thickness (not below 0). When the inset rectangle is empty the whole shape is filled.
  void rounded_rect_outline(IRect r, int corner_radius, int thickness, Rgba c);

  // Copies the pixels of `from` in `src` unchanged to this canvas with their top-left at (x, y),
  // clipped to both canvases (and this one's clip). `src` must not be this canvas.
  void copy_from(const Canvas& src, IRect from, int x, int y);

  // --- compositing: source-over ------------------------------------------------------------
  // Blends src onto this canvas with src's top-left at (x, y), using src's per-pixel alpha.
  // Each result is within 1 per channel of out_a = sa + da (1 - sa),
  // out_c = (sc sa + dc da (1 - sa)) / out_a, rounded to nearest.
  void blend(const Canvas& src, int x, int y);
  // Source-over of one constant colour over a rectangle: the same result as filling a layer of
  // that size with c and blending it at (r.x, r.y), without the layer.
  void blend_fill_rect(IRect r, Rgba c);
  // Source-over of a constant-colour disc: the same result as drawing the disc on a fully
  // transparent layer (large enough to hold it) and blending that layer.
  void blend_circle(int cx, int cy, int radius, Rgba c);
  // blend_circle under a body: for a glow whose body, the disc (hole_x, hole_y, hole_radius) by
  // the disc rule, the caller fills right after. The blend leaves the body's pixels as they
  // were (the fill would throw that work away), so they are unspecified until that fill; every
  // other pixel, and the write tracking, are blend_circle's: the body's tiles are marked too.
  // Glow-then-body ends with the same pixels and marks either way.
  void blend_circle_around(int cx, int cy, int radius, Rgba c, int hole_x, int hole_y,
                           int hole_radius);
  // A disc by the disc rule: centre, radius, colour.
  struct Disc {
    int cx, cy, radius;
    Rgba color;
  };
  // A glowing disc, as bullets are drawn: blend_circle(glow), then fill_circle(body), then
  // fill_circle(core), with the same pixels and marks, in one pass over the rows that blends
  // the glow only where the body does not cover it. The three may sit anywhere.
  void glowing_circle(const Disc& glow, const Disc& body, const Disc& core);
  // Source-over of a coverage mask tinted with one colour: mask pixel (i, j) is the source
  // (color, alpha[j * stride + i]) at (x + i, y + j). The same as blending a layer holding those
  // pixels. Used for text, whose anti-aliased rendering is exactly such a mask.
  void blend_mask(const std::uint8_t* alpha, int mask_w, int mask_h, int stride, int x, int y,
                  Rgb color);

  // --- write tracking ------------------------------------------------------------------------
  // A count that moves on every write to the pixels: equal revisions mean untouched pixels.
  std::uint64_t revision() const { return revision_; }
  // Damage: while recording, every write also marks the DAMAGE_TILE x DAMAGE_TILE tiles it
  // touches (tile (tx, ty) holds the pixels tx * 16 .. tx * 16 + 15 by ty * 16 .. ty * 16 + 15).
  // start_damage() clears the marks and starts recording; stop_damage() stops and keeps them.
  static constexpr int DAMAGE_TILE = 16;
  void start_damage();
  void stop_damage() { recording_ = false; }
  // Records again after stop_damage(), the marks as they were: writes in between are not
  // recorded (they still move the revision and mark the window's changes).
  void resume_damage() { recording_ = !damage_.empty(); }
  int damage_cols() const { return (width_ + DAMAGE_TILE - 1) / DAMAGE_TILE; }
  int damage_rows() const { return (height_ + DAMAGE_TILE - 1) / DAMAGE_TILE; }
  bool damaged(int tx, int ty) const {
    return damage_[static_cast<std::size_t>(ty) * damage_cols() + tx] != 0;
  }
  bool recording() const { return recording_; }
  // damage_cols() x damage_rows() marks, row-major, non-zero = damaged; nullptr before any
  // recording.
  const std::uint8_t* damage_marks() const { return damage_.empty() ? nullptr : damage_.data(); }
  // Copies `src` (the same size as this canvas) over every tile the recording marked, tile runs
  // on one tile row that are close together joined into one long copy per pixel row (copying a
  // few unmarked pixels costs less than another copy). The way to put a kept picture back where
  // a frame drew on it.
  void copy_damage_from(const Canvas& src);
  // The same over the tiles `marks` marks (a grid as damage_marks() gives, taken earlier),
  // within the clip.
  void copy_tiles_from(const Canvas& src, const std::uint8_t* marks);
  // Underlays: while recording, the recording's first write into a tile that meets `area`
  // first copies the tile's part inside `area` from `source` (whose pixel (0, 0) lands on this
  // canvas's (area.x, area.y)), then writes. A picture kept over an area (a translucent panel
  // already blended in, say) is so swapped for what lies under it exactly where something
  // draws, and nowhere else; underlaid() tells those tiles afterwards. At most four underlays;
  // `source` must outlive them and be at least area.w x area.h. start_damage() clears the
  // underlaid marks, clear_underlays() removes the underlays (the marks stay).
  static constexpr int MAX_UNDERLAYS = 4;
  void add_underlay(const Canvas& source, IRect area);
  void clear_underlays() { underlay_count_ = 0; }
  bool underlaid(int tx, int ty) const {
    return !underlaid_.empty() &&
           underlaid_[static_cast<std::size_t>(ty) * damage_cols() + tx] != 0;
  }
  // Changes for the window: apart from the damage above (which the session and the backdrop
  // start and stop for their own repaints), every write while tracking marks its tiles in a
  // second grid of the same shape, which only the window reads and clears, once per present.
  // Starting marks every tile (nothing is known of what was shown before); assignment and
  // redirect mark every tile too. A copy does not track.
  void track_changes();
  // damage_cols() x damage_rows() marks, row-major, non-zero = changed since the last clear;
  // nullptr when not tracking.
  const std::uint8_t* change_marks() const { return tracking_ ? changes_.data() : nullptr; }
  void clear_changes();

  // --- drawing in bands ----------------------------------------------------------------------
  // Several threads may draw one picture at once, each through a band: a canvas that draws into
  // whole's pixels on the rows y0 .. y1 - 1 only (its clip, within whole's), with whole's write
  // tracking (the damage being recorded, its underlays, the change marks) as it stands, in grids
  // of its own. Bands of one canvas on different rows write different pixels and grids, so they
  // need no locks, provided whole itself is left alone until end_bands has taken them back. A
  // band's rows need not be whole tile rows: a tile cut by a band's edge is marked by each band
  // that writes in it, and underlaid by each on its own rows. A band draws through its
  // operations only (not pixels(), not set_clip) and allocates nothing once its grids have grown
  // to whole's.
  void begin_band(Canvas& whole, int y0, int y1);
  // Takes back what the n bands (in order from the top, none overlapping) drew since
  // begin_band: the marks of their rows, as one canvas would have made them, and the revision
  // moves when they wrote. A tile cut by bands' edges that any band wrote in is underlaid on the
  // rows of the others too, as the first write would have done on one canvas. The bands no
  // longer draw anywhere.
  void end_bands(Canvas* const* bands, int n);

 private:
  std::size_t pixel_count() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }
  void reset_clip();
  void touch_all();
  // After an assignment, which writes the whole picture and may change the size: the revision
  // becomes `revision`, the clip and the underlays go, the damage recording stops with no marks,
  // and when tracking every tile of the (new) grid is marked changed.
  void took_picture(std::uint64_t revision);
  void touch_span(int y, int x0, int x1) {
    ++revision_;
    if (recording_ || tracking_) mark_damage(y, x0, x1);
  }
  void mark_damage(int y, int x0, int x1);
  // The first write of the recording into tile (tx, ty): copies the underlays' part of it (on
  // a band, of its rows).
  void first_touch(int tx, int ty);
  // Copies the underlays' part of tile (tx, ty) on the pixel rows y0 .. y1 - 1; whether the
  // tile meets any.
  bool copy_underlays(int tx, int ty, long long y0, long long y1);
  void fill_span(int y, int x0, int x1, std::uint32_t packed);
  void blend_span(int y, int x0, int x1, const kernels::Source& src);
  // Up to three discs (null: none) clipped, their tiles marked, and their rows painted in one
  // pass: `glow` blended (written when opaque), then `body` and `core` written unchanged; the
  // glow is never blended on the body's pixels. A body that is not `written` is a hole: its
  // pixels are left as they were and its tiles are not marked. canvas_discs.cpp.
  void paint_discs(const Disc* glow, const Disc* body, bool written, const Disc* core);
  // Marks the tiles of a disc (its radius clamped, at least 1) clipped: per band of tile rows,
  // the band's widest row.
  void mark_disc(int cx, int cy, long long radius);
  template <class SpanFn>
  void ring_spans(int cx, int cy, int radius, int thickness, SpanFn&& span) const;
  template <class SpanFn>
  void rounded_rect_spans(IRect r, int corner_radius, SpanFn&& span) const;
  // Even-odd scanline fill of n vertices (already clamped to sane magnitudes).
  void fill_polygon_raw(const PointF* pts, int n, std::uint32_t packed);
  void fill_real_disc(double cx, double cy, double radius, std::uint32_t packed);
  void thin_line(double x1, double y1, double x2, double y2, std::uint32_t packed);
  void thick_line(double x1, double y1, double x2, double y2, int thickness, std::uint32_t packed);

  int width_;
  int height_;
  std::vector<std::uint32_t, PageAligned<std::uint32_t>> own_;  // the canvas's own pixels
  std::uint32_t* data_;  // where drawing goes: own_, or external memory (redirect)
  // Scratch space reused by the polygon filler so drawing allocates nothing per frame.
  std::vector<double> edge_x_;
  std::vector<PointF> scratch_pts_;
  std::uint64_t revision_ = 0;
  bool recording_ = false;
  std::vector<std::uint8_t> damage_;  // damage_rows() x damage_cols(), empty until recorded
  // The clip rectangle as inclusive pixel bounds, always within the canvas (x1 < x0 when empty).
  int clip_x0_ = 0;
  int clip_y0_ = 0;
  int clip_x1_ = -1;
  int clip_y1_ = -1;
  struct Underlay {
    const Canvas* source = nullptr;
    IRect area;
  };
  Underlay underlays_[MAX_UNDERLAYS];
  int underlay_count_ = 0;
  // Its own grid rather than a bit of damage_: folding it in made the canvas benchmark's frames
  // 5-8% slower, an effect of the fields' layout (the same code with a dummy member in its place
  // was as fast as before).
  std::vector<std::uint8_t> underlaid_;  // same shape as damage_
  bool tracking_ = false;
  std::vector<std::uint8_t> changes_;  // the window's marks, same shape; empty until tracked
  // The rows a band owns (begin_band), y0 .. y1 - 1; all on any other canvas.
  int band_y0_ = 0;
  int band_y1_ = 1 << 30;
};

}  // namespace vellicor
