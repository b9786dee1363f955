// The canvas's write tracking: the revision, the damage tiles with their underlays, and the
// window's change marks (canvas.h, "write tracking"; docs/architecture.md, "Repainting only what
// changed").
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "draw/canvas.h"
#include "draw/canvas_pixel.h"
#include "draw/tile_runs.h"

namespace vellicor {

using canvas_detail::i64;

// Every mark starts at 1, so whoever reads the marks first takes the whole canvas as changed. The
// grid is sized from the canvas's dimensions at this call.
void Canvas::track_changes() {
  changes_.assign(static_cast<std::size_t>(damage_cols()) * damage_rows(), 1);
  tracking_ = true;
}

void Canvas::clear_changes() {
  std::fill(changes_.begin(), changes_.end(), std::uint8_t{0});
}

// Marks start at 0 here, unlike those of track_changes(). Both grids have the same size, so one
// index serves a tile in either. Underlays already added are kept.
void Canvas::start_damage() {
  damage_.assign(static_cast<std::size_t>(damage_cols()) * damage_rows(), 0);
  underlaid_.assign(damage_.size(), 0);
  recording_ = true;
}

// Only a pointer to source is kept, so source must outlive the recording. Its pixels are read when
// a tile is first written, so an underlay added later does not reach tiles already marked.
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
    // A tile already marked may hold drawing, and copying the underlay again would cover it.
    if (damage_[i] != 0) continue;
    damage_[i] = 1;
    if (underlay_count_ > 0) first_touch(int(i % cols), int(i / cols));
  }
}

// Ends the recording and forgets the underlays, so no pointer to a source canvas is kept. The
// change marks are all set again, on a grid of the present size, since any pixel may differ.
void Canvas::took_picture(std::uint64_t revision) {
  revision_ = revision;
  recording_ = false;
  damage_.clear();
  underlaid_.clear();
  underlay_count_ = 0;
  reset_clip();
  if (tracking_) changes_.assign(static_cast<std::size_t>(damage_cols()) * damage_rows(), 1);
}

// Both x0 and x1 are included and must lie on the canvas, as nothing is clipped here. It has to
// run before the span's pixels are written: the underlay copied on a first touch would otherwise
// cover them.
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

// Copies only the rows of this canvas's band, so bands drawn at once on shared pixels never write
// each other's rows. end_bands() fills in the rest of a tile that several bands share.
void Canvas::first_touch(int tx, int ty) {
  if (copy_underlays(tx, ty, band_y0_, band_y1_)) {
    underlaid_[std::size_t(ty) * damage_cols() + tx] = 1;
  }
}

// Copies the underlays in the order they were added, so a later one covers an earlier one where
// they overlap. The rows are rows0 up to, but without, rows1.
bool Canvas::copy_underlays(int tx, int ty, i64 rows0, i64 rows1) {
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
    // The tile meets the area, whether or not these rows do: on one canvas the tile is copied
    // whole, and a band's rows are part of it.
    any = true;
    for (i64 y = std::max(y0, rows0); y < std::min(y1, rows1); ++y) {
      // The area's corner is the source's pixel (0, 0): with area.x = 10 and x0 = 32, reading
      // starts at source column 22.
      const std::uint32_t* src = u.source->data_ +
                                 std::size_t(y - u.area.y) * std::size_t(u.source->width_) +
                                 std::size_t(x0 - u.area.x);
      std::copy(src, src + (x1 - x0), data_ + std::size_t(y) * width_ + std::size_t(x0));
    }
  }
  return any;
}

void Canvas::copy_damage_from(const Canvas& src) {
  if (&src == this || damage_.empty()) return;
  copy_tiles_from(src, damage_.data());
}

void Canvas::copy_tiles_from(const Canvas& src, const std::uint8_t* marks) {
  // Up to this many unmarked tiles between two runs on a tile row are copied along with them.
  constexpr int JOIN_GAP_TILES = 2;
  // The marks are indexed by this canvas's grid, so both canvases must have the same size. The
  // empty clip needs its own test: its last row is -1, which divides to tile row 0, and the loop
  // would still run once.
  if (&src == this || src.width_ != width_ || src.height_ != height_ || marks == nullptr ||
      clip_y1_ < clip_y0_) {
    return;
  }
  const int cols = damage_cols();
  // Only the tile rows within the clip: a band's.
  for (int ty = clip_y0_ / DAMAGE_TILE; ty <= clip_y1_ / DAMAGE_TILE; ++ty) {
    const std::uint8_t* row = marks + std::size_t(ty) * cols;
    // With tiles 1 and 4 marked and 2 and 3 not, the gap of two is joined and one copy covers
    // tiles 1 to 4.
    for_each_tile_run(
        cols, JOIN_GAP_TILES, [&](int tx) { return row[tx] != 0; },
        [&](int first, int end) {
          const int x0 = first * DAMAGE_TILE;
          const int x1 = std::min(end * DAMAGE_TILE, width_);
          copy_from(src, {x0, ty * DAMAGE_TILE, x1 - x0, DAMAGE_TILE}, x0, ty * DAMAGE_TILE);
        });
  }
}

// Makes this canvas a window on whole's rows y0 to y1 - 1. Pixels are shared through the pointer,
// while the marks are copied so that each band writes its own. The pixels of whole must stay where
// they are until end_bands().
void Canvas::begin_band(Canvas& whole, int y0, int y1) {
  width_ = whole.width_;
  height_ = whole.height_;
  own_.clear();
  data_ = whole.data_;
  // Counted from 0: end_bands adds what the band wrote to whole's revision.
  revision_ = 0;
  band_y0_ = std::clamp(y0, 0, height_);
  // Clamped from band_y0_ up, so a reversed range becomes an empty band.
  band_y1_ = std::clamp(y1, band_y0_, height_);
  recording_ = whole.recording_;
  tracking_ = whole.tracking_;
  for (int k = 0; k < whole.underlay_count_; ++k) underlays_[k] = whole.underlays_[k];
  underlay_count_ = whole.underlay_count_;
  // The grids' rows the band reaches, as whole has them; the rest is never read.
  const std::size_t cols = std::size_t(damage_cols());
  // Rounded down at the top and up at the bottom, to take in tiles the band only cuts. For a tile
  // size T, rows T + 1 to 2T give tile rows 1 and 2.
  const std::size_t from = std::size_t(band_y0_ / DAMAGE_TILE) * cols;
  const std::size_t to = std::size_t((band_y1_ + DAMAGE_TILE - 1) / DAMAGE_TILE) * cols;
  auto take = [&](std::vector<std::uint8_t>& mine, const std::vector<std::uint8_t>& theirs) {
    mine.resize(theirs.size());
    if (to <= theirs.size()) {
      std::copy(theirs.begin() + std::ptrdiff_t(from), theirs.begin() + std::ptrdiff_t(to),
                mine.begin() + std::ptrdiff_t(from));
    }
  };
  // Tiles whole has already marked stay marked in the band, so its first write there does not lay
  // the underlay over earlier drawing.
  take(damage_, whole.damage_);
  take(underlaid_, whole.underlaid_);
  take(changes_, whole.changes_);
  clip_x0_ = whole.clip_x0_;
  clip_x1_ = whole.clip_x1_;
  clip_y0_ = std::max(whole.clip_y0_, band_y0_);
  clip_y1_ = std::min(whole.clip_y1_, band_y1_ - 1);
  // An empty clip is stored as 0 to -1 both ways, whichever direction was empty.
  if (clip_y1_ < clip_y0_ || clip_x1_ < clip_x0_) {
    clip_x0_ = clip_y0_ = 0;
    clip_x1_ = clip_y1_ = -1;
  }
}

// Must run once no band is being drawn, for it reads their grids without a lock. The bands must
// come in order from top to bottom, since the search below only moves forward.
void Canvas::end_bands(Canvas* const* bands, int n) {
  auto mine = [&](const Canvas* b) {
    // Equal grid sizes matter as much as equal pixels: the bands' grids are read below with this
    // canvas's indices.
    return b != nullptr && b != this && b->data_ == data_ && b->width_ == width_ &&
           b->height_ == height_ && b->damage_.size() == damage_.size() &&
           b->underlaid_.size() == underlaid_.size() && b->changes_.size() == changes_.size();
  };
  // Which are bands of this canvas (the first 64 remembered, the rest asked again).
  std::uint64_t valid = 0;
  for (int b = 0; b < n; ++b) {
    if (!mine(bands[b])) continue;
    if (b < 64) valid |= std::uint64_t{1} << b;
    revision_ += bands[b]->revision_;
  }
  auto ok = [&](int b) { return b < 64 ? (valid >> b & 1) != 0 : mine(bands[b]); };
  const int cols = damage_cols();
  const bool marks = recording_ && !damage_.empty();
  const bool changes = tracking_ && !changes_.empty();
  int first = 0;  // the first band that may meet the tile row
  // With tile size T and bands of rows 0 to 1.5T and 1.5T to 3T, tile rows 0 and 2 meet one band
  // each and tile row 1 meets both.
  for (int ty = 0; ty < damage_rows(); ++ty) {
    const int r0 = ty * DAMAGE_TILE;
    const int r1 = std::min(r0 + DAMAGE_TILE, height_);
    while (first < n && (!ok(first) || bands[first]->band_y1_ <= r0)) ++first;
    int parts = 0;  // the bands first .. end - 1 that meet it
    int end = first;
    for (; end < n && (!ok(end) || bands[end]->band_y0_ < r1); ++end) parts += ok(end);
    if (parts == 0) continue;
    const std::size_t row = std::size_t(ty) * cols;
    if (parts == 1) {
      // One band's tile row: its grids' row as it is.
      const Canvas& band = *bands[first];
      // Overwriting loses nothing, because begin_band() started the band's row from this canvas's
      // marks.
      auto take = [&](std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& from) {
        std::copy(from.begin() + std::ptrdiff_t(row), from.begin() + std::ptrdiff_t(row + cols),
                  to.begin() + std::ptrdiff_t(row));
      };
      if (marks) {
        take(damage_, band.damage_);
        take(underlaid_, band.underlaid_);
      }
      if (changes) take(changes_, band.changes_);
      continue;
    }
    for (int tx = 0; tx < cols; ++tx) {
      const std::size_t i = row + std::size_t(tx);
      std::uint8_t damaged = 0, underlaid = 0, changed = 0;
      for (int b = first; b < end; ++b) {
        if (!ok(b)) continue;
        if (marks) {
          damaged |= bands[b]->damage_[i];
          underlaid |= bands[b]->underlaid_[i];
        }
        if (changes) changed |= bands[b]->changes_[i];
      }
      if (marks) {
        // A tile cut by bands' edges, first written by some of them: the underlay goes on the
        // others' rows too.
        if (damaged != 0 && damage_[i] == 0 && underlay_count_ > 0) {
          // damage_[i] still holds the mark from before the bands, and becomes 1 below. No later
          // write would then count as the first, so the missing rows must be filled now. A band
          // whose own mark is 0 wrote nothing in the tile, so the copy covers no drawing.
          for (int b = first; b < end; ++b) {
            const Canvas& band = *bands[b];
            if (ok(b) && band.damage_[i] == 0 &&
                copy_underlays(tx, ty, band.band_y0_, band.band_y1_)) {
              underlaid = 1;
              ++revision_;
            }
          }
        }
        damage_[i] = damaged;
        underlaid_[i] = underlaid;
      }
      if (changes) changes_[i] = changed;
    }
  }
  // Every other canvas in the list is detached, even one that was not counted above, so none goes
  // on writing to these pixels.
  for (int b = 0; b < n; ++b) {
    Canvas* band = bands[b];
    if (band == nullptr || band == this) continue;
    band->data_ = band->own_.data();
    band->width_ = band->height_ = 0;
    band->recording_ = band->tracking_ = false;
    band->underlay_count_ = 0;
    band->band_y0_ = 0;
    // Opens the row range again, so that underlay copies are no longer held to the old band if the
    // canvas is used on its own.
    band->band_y1_ = 1 << 30;
    band->reset_clip();
  }
}

}  // namespace vellicor
