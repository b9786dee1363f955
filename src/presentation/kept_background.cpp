/*
 * Keeps a finished picture, background plus overlay, and brings a screen back to it each frame by
 * copying as little as it can. A build saves the plain background under each area and then
 * composes the overlay into the kept picture. After that a frame runs begin(), the actors,
 * end_actors() and finish(), or begin_banded() with restore() on each band in place of begin().
 * finish() notes which screen it ended on and its revision, and the next frame's start compares
 * both to choose between a partial and a full copy.
 */
#include "presentation/kept_background.h"

#include <algorithm>
#include <utility>

#include "draw/tile_runs.h"

namespace vellicor {

namespace {

constexpr int T = Canvas::DAMAGE_TILE;

IRect intersect(IRect a, IRect b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.right(), b.right());
  const int y1 = std::min(a.bottom(), b.bottom());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// An empty rectangle is skipped, or its corner would stretch the result. {10, 10, 5, 5} and {30,
// 12, 5, 5} give {10, 10, 25, 7}.
IRect bounding(IRect a, IRect b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.right(), b.right()) - x0, std::max(a.bottom(), b.bottom()) - y0};
}

bool empty(IRect r) {
  return r.w <= 0 || r.h <= 0;
}

}  // namespace

KeptBackground::KeptBackground(std::vector<IRect> areas) : areas_(std::move(areas)) {
  plain_.assign(areas_.size(), Canvas(0, 0));
}

void KeptBackground::build(const Canvas& background, const std::vector<Slot>& slots,
                           const ComposeOverlay& compose) {
  kept_ = background;
  build_in_place(slots, compose);
}

Canvas& KeptBackground::picture_to_build(int width, int height) {
  // At an unchanged size the canvas still holds the last picture, overlay included, so the caller
  // must paint every pixel of it.
  if (kept_.width() != width || kept_.height() != height) kept_ = Canvas(width, height);
  built_ = false;
  return kept_;
}

void KeptBackground::reserve(int width, int height) {
  picture_to_build(width, height);
  size_plain();
}

void KeptBackground::size_plain() {
  for (std::size_t a = 0; a < areas_.size(); ++a) {
    const IRect r = areas_[a];
    if (plain_[a].width() != r.w || plain_[a].height() != r.h) plain_[a] = Canvas(r.w, r.h);
  }
}

void KeptBackground::build_in_place(const std::vector<Slot>& slots, const ComposeOverlay& compose) {
  size_plain();
  // The plain copies must be taken before compose() runs: afterwards the areas of kept_ hold the
  // overlay too.
  for (std::size_t a = 0; a < areas_.size(); ++a) plain_[a].copy_from(kept_, areas_[a], 0, 0);
  compose(kept_);
  slots_ = slots;
  changed_.clear();
  built_ = true;
  // Screens still show the picture from before this build, so the next frame must copy all of it.
  restorable_ = false;
}

void KeptBackground::recompose(std::size_t a, IRect r, const ComposeOverlay& compose) {
  const IRect area = areas_[a];
  r = intersect(r, area);
  if (empty(r)) return;
  // The plain pixels go back first, so the overlay is never blended over its own old drawing. The
  // source is relative to the area: for an area at (100, 50), an r at (120, 60) is read from (20,
  // 10).
  kept_.copy_from(plain_[a], {r.x - area.x, r.y - area.y, r.w, r.h}, r.x, r.y);
  kept_.set_clip(r);
  compose(kept_);
  kept_.clear_clip();
  changed_.push_back(r);
}

bool KeptBackground::begin_slots(Canvas& screen, const std::vector<Slot>& slots,
                                 const ComposeOverlay& compose) {
  changed_.clear();
  if (slots.size() != slots_.size()) {
    // Slots are paired by index, so with a different count there are no pairs to compare and every
    // area is recomposed.
    for (std::size_t a = 0; a < areas_.size(); ++a) recompose(a, areas_[a], compose);
  } else {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].key == slots_[i].key && slots[i].rect == slots_[i].rect) continue;
      // The old pixels go as well as the new ones come: a text may have grown or shrunk.
      const IRect r = bounding(slots[i].rect, slots_[i].rect);
      for (std::size_t a = 0; a < areas_.size(); ++a) {
        if (!empty(intersect(r, areas_[a]))) recompose(a, r, compose);
      }
    }
  }
  slots_ = slots;
  const bool same_size = screen.width() == kept_.width() && screen.height() == kept_.height();
  // A different canvas or size, or any write since finish() that moved the revision, forces the
  // full copy. The pointer is only compared, never followed.
  return restorable_ && &screen == finished_screen_ && same_size &&
         screen.revision() == finished_revision_;
}

void KeptBackground::start_recording(Canvas& screen) {
  screen.start_damage();
  for (std::size_t a = 0; a < areas_.size(); ++a) screen.add_underlay(plain_[a], areas_[a]);
}

void KeptBackground::begin(Canvas& screen, const std::vector<Slot>& slots,
                           const ComposeOverlay& compose) {
  if (begin_slots(screen, slots, compose)) {
    screen.copy_damage_from(kept_);
    for (const IRect& r : changed_) screen.copy_from(kept_, r, r.x, r.y);
  } else {
    screen.copy_from(kept_, {0, 0, kept_.width(), kept_.height()}, 0, 0);
  }
  start_recording(screen);
}

void KeptBackground::begin_banded(Canvas& screen, const std::vector<Slot>& slots,
                                  const ComposeOverlay& compose, std::vector<double>& work) {
  restore_all_ = !begin_slots(screen, slots, compose);
  const int cols = screen.damage_cols();
  const int rows = screen.damage_rows();
  if (restore_all_) {
    restore_tiles_.assign(std::size_t(cols) * rows, 1);
  } else {
    // The marks are copied out because start_recording() below begins a new recording, while the
    // bands need the last frame's tiles.
    const std::uint8_t* marks = screen.damage_marks();
    restore_tiles_.assign(std::size_t(cols) * rows, 0);
    if (marks != nullptr) std::copy(marks, marks + restore_tiles_.size(), restore_tiles_.begin());
    // What changed_ adds is little (a few texts): left out of the work.
  }
  work.assign(std::size_t(screen.height()), 0.0);
  for (int ty = 0; ty < rows; ++ty) {
    int tiles = 0;
    for (int tx = 0; tx < cols; ++tx) tiles += restore_tiles_[std::size_t(ty) * cols + tx] != 0;
    for (int y = ty * T; y < std::min((ty + 1) * T, screen.height()); ++y) {
      // Each marked tile adds T pixels to each of its rows, so three marked tiles give 3 * T. A
      // tile cut off by the right edge still counts in full.
      work[std::size_t(y)] = double(tiles) * T;
    }
  }
  start_recording(screen);
}

void KeptBackground::restore(Canvas& band) const {
  // Not recorded: in begin() the copy comes before the recording starts.
  band.stop_damage();
  if (restore_all_) {
    band.copy_from(kept_, {0, 0, kept_.width(), kept_.height()}, 0, 0);
  } else {
    band.copy_tiles_from(kept_, restore_tiles_.data());
    for (const IRect& r : changed_) band.copy_from(kept_, r, r.x, r.y);
  }
  band.resume_damage();
}

void KeptBackground::end_actors(Canvas& screen, const ComposeOverlay& compose) {
  // The underlays go first, so that the overlay's own writes do not swap the plain background in
  // again.
  screen.clear_underlays();
  for (int ty = 0; ty < screen.damage_rows(); ++ty) {
    // Only the underlaid tiles: any other already shows its final pixels.
    for_each_tile_run(
        screen.damage_cols(), 0, [&](int tx) { return screen.underlaid(tx, ty); },
        [&](int first, int end) {
          const IRect run{first * T, ty * T, end * T - first * T, T};
          // A run can cross more than one area, and its height can pass an area's edge, so each
          // area is clipped and composed separately.
          for (const IRect& area : areas_) {
            const IRect r = intersect(run, area);
            if (empty(r)) continue;
            screen.set_clip(r);
            compose(screen);
            screen.clear_clip();
          }
        });
  }
}

void KeptBackground::finish(Canvas& screen) {
  screen.stop_damage();
  finished_screen_ = &screen;
  // Read after the frame's last drawing, so that a later write to the screen shows up as a
  // different revision.
  finished_revision_ = screen.revision();
  restorable_ = true;
}

}  // namespace vellicor
