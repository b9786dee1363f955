// Scaling the finished picture into the window: the game always draws its 1280 x 720 canvas,
// and only presenting makes it larger or smaller. Whole-number scales are blocks of pixels (each
// picture pixel an N x N block, exact); any other scale uses fixed-point tables made once per
// size, with a nearest-pixel or a bilinear filter. Works on rectangles, so a frame in which only
// a few tiles changed rescales only what those tiles reach.
#pragma once

#include <cstdint>
#include <vector>

#include "core/types.h"

namespace vellicor {

class PictureScaler {
 public:
  enum class Filter {
    nearest,   // each area pixel takes the picture pixel under its centre
    bilinear,  // each area pixel mixes the four picture pixels around its centre (8-bit weights)
  };

  PictureScaler() = default;
  // Maps a src_w x src_h picture onto a dst_w x dst_h area. Sizes below 1 give a scaler that
  // writes nothing. The filter is used only where the scale is not a whole number: equal sizes
  // copy, whole-number factors (the same on both axes) make blocks.
  PictureScaler(int src_w, int src_h, int dst_w, int dst_h, Filter filter);

  int src_width() const { return src_w_; }
  int dst_width() const { return dst_w_; }
  int dst_height() const { return dst_h_; }
  Filter filter() const { return filter_; }
  // The whole-number factor (1 for equal sizes) when both axes share it, else 0.
  int factor() const { return factor_; }

  // The area pixels that depend on the picture pixels in `src`: what to rewrite after those
  // changed. Clipped to the area; empty when `src` misses the picture.
  IRect affected(IRect src) const;

  // Rewrites the area pixels in `dst_rect` (clipped to the area) from the picture. `src` points
  // at the picture's top-left pixel, `dst` at the area's; strides are in pixels. With a
  // whole-number factor the rectangle is widened to whole blocks.
  void scale(const std::uint32_t* src, int src_stride, std::uint32_t* dst, int dst_stride,
             IRect dst_rect) const;

 private:
  // One axis: for every area coordinate, the picture coordinates it reads (i0 <= i1, both
  // non-decreasing) and the weight of i1 out of 256 (bilinear; 0 for nearest).
  struct Axis {
    std::vector<int> i0, i1;
    std::vector<std::uint16_t> f;
    int pair_end = 0;  // first area coordinate from which i1 != i0 + 1 (the far edge)
  };
  static Axis make_axis(int src_n, int dst_n, Filter filter);

  void scale_blocks(const std::uint32_t* src, int src_stride, std::uint32_t* dst, int dst_stride,
                    IRect r) const;
  void scale_nearest(const std::uint32_t* src, int src_stride, std::uint32_t* dst, int dst_stride,
                     IRect r) const;
  void scale_bilinear(const std::uint32_t* src, int src_stride, std::uint32_t* dst, int dst_stride,
                      IRect r) const;
  // One picture row scaled across area columns x0 .. x1 - 1 into out.
  void bilinear_row(const std::uint32_t* row, int x0, int x1, std::uint32_t* out) const;

  int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
  Filter filter_ = Filter::bilinear;
  int factor_ = 0;
  Axis cols_, rows_;
  // Per area column, the 16-bit weights (256 - f) x 4 then f x 4 of the bilinear row kernel.
  std::vector<std::uint16_t> col_weights_;
  // Two horizontally scaled picture rows and one finished area row, reused between calls (one
  // thread draws and presents).
  mutable std::vector<std::uint32_t> row_a_, row_b_, row_c_;
};

}  // namespace vellicor
