/*
 * Keeps a composed picture of background and panels, and the plain background under each panel, so
 * a frame copies and redraws only what changed. build() fills both whenever holds() says the
 * picture does not fit; then each frame runs begin(), the actors, end_actors() and finish(), in
 * that order. The revision noted by finish() lets the next begin() choose between a partial and a
 * full copy.
 */
#include "session/kept_background.h"

#include <algorithm>

namespace vellicor {

namespace {

constexpr int T = Canvas::DAMAGE_TILE;

// Rectangles that only touch count as disjoint: spans 0 to 10 and 10 to 15 give x0 = x1 = 10,
// hence an empty result.
IRect intersect(IRect a, IRect b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.right(), b.right());
  const int y1 = std::min(a.bottom(), b.bottom());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// An empty rectangle is ignored; otherwise its position would stretch the result towards it.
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

// Calls f(first, end) for the runs of adjacent tiles of a tile row for which `marked` holds.
template <class Marked, class F>
void tile_runs(int cols, Marked&& marked, F&& f) {
  for (int tx = 0; tx < cols;) {
    if (!marked(tx)) {
      ++tx;
      continue;
    }
    const int first = tx;
    while (tx < cols && marked(tx)) ++tx;
    f(first, tx);
  }
}

}  // namespace

bool KeptBackground::holds(int frame, Shake shake) const {
  return valid_ && frame_ == frame && shake_.x == shake.x && shake_.y == shake.y;
}

void KeptBackground::build(const Canvas& screen, int frame, Shake shake,
                           const std::vector<Slot>& slots, const ComposePanels& compose) {
  for (std::size_t p = 0; p < HUD_PANELS.size(); ++p) {
    const IRect pr = HUD_PANELS[p];
    plain_[p] = Canvas(pr.w, pr.h);
    plain_[p].copy_from(screen, pr, 0, 0);
  }
  // The plain panels were copied out above, before the veils go over the kept copy; `screen`
  // itself stays without panels.
  kept_ = screen;
  compose(kept_);
  slots_ = slots;
  changed_.clear();
  valid_ = true;
  // The screen still shows the bare background, so the next begin() must copy the whole picture.
  restorable_ = false;
  frame_ = frame;
  shake_ = shake;
}

void KeptBackground::recompose(int p, IRect r, const ComposePanels& compose) {
  const IRect pr = HUD_PANELS[std::size_t(p)];
  r = intersect(r, pr);
  if (empty(r)) return;
  // The veil is translucent, so composing over the old pixels would blend it twice; the plain
  // background goes back first. plain_ starts at the panel's corner: with the panel at x = 22, an
  // r.x of 40 reads from column 18.
  kept_.copy_from(plain_[std::size_t(p)], {r.x - pr.x, r.y - pr.y, r.w, r.h}, r.x, r.y);
  kept_.set_clip(r);
  compose(kept_);
  kept_.clear_clip();
  changed_.push_back(r);
}

void KeptBackground::begin(Canvas& screen, const std::vector<Slot>& slots,
                           const ComposePanels& compose) {
  changed_.clear();
  // Slots are paired by index, so a different count leaves nothing to compare and both panels are
  // recomposed.
  if (slots.size() != slots_.size()) {
    for (std::size_t p = 0; p < HUD_PANELS.size(); ++p) {
      recompose(int(p), HUD_PANELS[p], compose);
    }
  } else {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].key == slots_[i].key && slots[i].rect == slots_[i].rect) continue;
      // The old pixels go as well as the new ones come: a text may have grown or shrunk.
      const IRect r = bounding(slots[i].rect, slots_[i].rect);
      for (std::size_t p = 0; p < HUD_PANELS.size(); ++p) {
        if (!empty(intersect(r, HUD_PANELS[p]))) recompose(int(p), r, compose);
      }
    }
  }
  slots_ = slots;

  const bool same_size = screen.width() == kept_.width() && screen.height() == kept_.height();
  // A partial copy is right only if nothing has written to the screen since finish(). Slots
  // changed in this frame may lie outside the damaged tiles, so they are copied separately.
  if (restorable_ && same_size && screen.revision() == finished_revision_) {
    screen.copy_damage_from(kept_);
    for (const IRect& r : changed_) screen.copy_from(kept_, r, r.x, r.y);
  } else {
    screen.copy_from(kept_, {0, 0, kept_.width(), kept_.height()}, 0, 0);
  }
  // Comes after the restore, which still needs the previous frame's damage record.
  screen.start_damage();
  for (std::size_t p = 0; p < HUD_PANELS.size(); ++p) screen.add_underlay(plain_[p], HUD_PANELS[p]);
}

void KeptBackground::end_actors(Canvas& screen, const ComposePanels& compose) {
  // Underlays go first, or composing the HUD would bring the plain background back in; the marks
  // read by underlaid() are still used below.
  screen.clear_underlays();
  for (int ty = 0; ty < screen.damage_rows(); ++ty) {
    // Only the underlaid tiles: any other already shows its final pixels.
    tile_runs(
        screen.damage_cols(), [&](int tx) { return screen.underlaid(tx, ty); },
        [&](int first, int end) {
          const IRect run{first * T, ty * T, end * T - first * T, T};
          // A run of tiles can stick out of a panel or reach both, so each panel gets its own
          // clip.
          for (const IRect& panel : HUD_PANELS) {
            const IRect r = intersect(run, panel);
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
  finished_revision_ = screen.revision();
  restorable_ = true;
}

}  // namespace vellicor
