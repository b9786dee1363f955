// Pictures onto the canvas: copies, and source-over blends of layers and of coverage masks
// (text).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "draw/canvas.h"
#include "draw/canvas_kernels.h"
#include "draw/canvas_pixel.h"

namespace vellicor {

using canvas_detail::i64;
using canvas_detail::pack;

// Only the source's bounds limit what is read, not its clip, and data_ is followed, so a
// redirected source is read from its external memory.
void Canvas::copy_from(const Canvas& src, IRect from, int x, int y) {
  if (&src == this || from.w <= 0 || from.h <= 0) return;
  // Source rectangle within the source, then the destination within the clip.
  i64 sx = std::max<i64>(from.x, 0);
  // 64-bit sums keep x + w from overflowing int when a rectangle lies near the int limits.
  i64 sy = std::max<i64>(from.y, 0);
  i64 sx1 = std::min<i64>(i64(from.x) + from.w, src.width_);
  i64 sy1 = std::min<i64>(i64(from.y) + from.h, src.height_);
  // Whatever is trimmed from the source's left or top moves the destination equally: from.x = -3,
  // w = 10, x = 20 gives sx = 0, sx1 = 7, dx = 23. A clip starting at 25 then makes sx = 2, dx =
  // 25 and leaves w = 5.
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
    // Must precede the copy: a tile's first touch may lay an underlay into it, which would
    // overwrite pixels already copied.
    touch_span(int(dy + j), int(dx), int(dx + w - 1));
    const std::uint32_t* s = src.data_ + std::size_t(sy + j) * src.width_ + std::size_t(sx);
    std::copy(s, s + w, data_ + std::size_t(dy + j) * width_ + std::size_t(dx));
  }
}

void Canvas::blend(const Canvas& src, int x, int y) {
  const i64 x0 = std::max<i64>(clip_x0_, x);
  const i64 y0 = std::max<i64>(clip_y0_, y);
  const i64 x1 = std::min<i64>(i64(clip_x1_) + 1, i64(x) + src.width_);
  const i64 y1 = std::min<i64>(i64(clip_y1_) + 1, i64(y) + src.height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (i64 dy = y0; dy < y1; ++dy) {
    // With x = -5 and the clip starting at 0, x0 is 0 and reading starts at source column 5.
    const std::uint32_t* s = src.data_ + std::size_t(dy - y) * src.width_ + (x0 - x);
    std::uint32_t* d = data_ + std::size_t(dy) * width_ + x0;
    // Comes before blend_row because the blend reads the destination, which an underlay may have
    // just replaced.
    touch_span(int(dy), int(x0), int(x1 - 1));
    kernels::blend_row(d, s, int(x1 - x0));
  }
}

void Canvas::blend_mask(const std::uint8_t* alpha, int mask_w, int mask_h, int stride, int x, int y,
                        Rgb color) {
  if (alpha == nullptr || mask_w <= 0 || mask_h <= 0 || stride < mask_w) return;
  const i64 x0 = std::max<i64>(clip_x0_, x);
  const i64 y0 = std::max<i64>(clip_y0_, y);
  const i64 x1 = std::min<i64>(i64(clip_x1_) + 1, i64(x) + mask_w);
  const i64 y1 = std::min<i64>(i64(clip_y1_) + 1, i64(y) + mask_h);
  if (x0 >= x1 || y0 >= y1) return;
  // The top byte is cleared so the row kernel can OR each pixel's coverage into it as alpha.
  const std::uint32_t rgb = pack(Rgba(color)) & 0x00FFFFFFu;
  for (i64 dy = y0; dy < y1; ++dy) {
    const std::uint8_t* m = alpha + std::size_t(dy - y) * std::size_t(stride) + (x0 - x);
    std::uint32_t* d = data_ + std::size_t(dy) * width_ + x0;
    touch_span(int(dy), int(x0), int(x1 - 1));
    kernels::blend_mask_row(d, m, int(x1 - x0), rgb);
  }
}

}  // namespace vellicor
