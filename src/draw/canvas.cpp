// The canvas itself: making, copying and moving it, where it draws, the clip, single pixels.
// Shapes are in canvas_shapes.cpp, copies and blends of pictures in canvas_blits.cpp, the
// write tracking in canvas_tracking.cpp.
#include "draw/canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "draw/canvas_pixel.h"

namespace vellicor {

using canvas_detail::i64;
using canvas_detail::pack;
using canvas_detail::unpack;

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
  took_picture(rev);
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
  took_picture(rev);
  return *this;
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

}  // namespace vellicor
