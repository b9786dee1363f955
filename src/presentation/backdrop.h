// The procedural backdrop every screen stands on: a dark blue window with darker side areas, and
// in the playfield a panel with two soft glows, a faint grid, 36 drifting snow specks and a
// rounded border.
#pragma once

#include <cstdint>
#include <vector>

#include "core/playfield.h"
#include "core/types.h"
#include "draw/canvas.h"
#include "presentation/kept_background.h"

namespace vellicor {

constexpr int SNOW_SPECKS = 36;

// Centre of snow speck i (0 .. 35) in panel coordinates (the panel's top-left is the playfield's),
// before clipping. Each frame moves a speck 2 px right and 3 px down, wrapping over -50 .. 569 and
// -60 .. 731; the specks take a fifth of the shake, truncated toward zero.
struct SpeckPos {
  int x = 0;
  int y = 0;
};
SpeckPos snow_speck(int i, std::int64_t frame, Shake shake);

// Draws the whole backdrop afresh onto `surface` (window-sized; another size is drawn clipped).
// `shake` moves the glows, grid and snow; the side areas and the border stay.
void draw_builtin_background(Canvas& surface, std::int64_t frame, Shake shake);

// What a screen draws over the backdrop (texts, panels), kept composed with it: see
// presentation/kept_background.h. `compose` draws it (nothing outside `areas`); `slots` are the
// rectangles whose pixels may change between frames, keyed by what decides them.
struct BackdropOverlay {
  std::vector<IRect> areas;  // at most Canvas::MAX_UNDERLAYS, disjoint
  std::vector<KeptBackground::Slot> slots;
  KeptBackground::ComposeOverlay compose;
};

// The same drawing with what cannot change between calls kept: the composed window without
// snow (and with the overlay, when one is given), per shake value, veil and overlay areas.
// Every call gives exactly the pixels of draw_builtin_background, then `veil` blended over the
// whole window when it has any alpha, then the overlay. A window-sized surface gets only what
// differs from the last call's picture: the snow's and the slots' old and new pixels.
class Backdrop {
 public:
  void draw(Canvas& surface, std::int64_t frame, Shake shake, Rgba veil = {0, 0, 0, 0},
            const BackdropOverlay* overlay = nullptr);

 private:
  // One kept picture per (shake, veil, overlay areas); two, so the title and story select
  // (two veils) can alternate without rebuilding.
  struct Entry {
    bool valid = false;
    Shake shake;
    Rgba veil;
    std::vector<IRect> areas;
    Rgba snow;  // a speck's colour under the veil
    KeptBackground kept{{}};
    std::uint64_t last_use = 0;
  };
  Entry& entry_for(Shake shake, Rgba veil, const BackdropOverlay& overlay);
  void draw_snow(Canvas& surface, std::int64_t frame, Shake shake, Rgba snow) const;

  Entry entries_[2];
  std::uint64_t uses_ = 0;
  // Where the playfield border covers the panel: one byte per panel pixel, non-zero under the
  // border.
  std::vector<std::uint8_t> border_mask_;
  Canvas stamp_{0, 0};  // one speck drawn on a transparent square, centre at its middle
};

}  // namespace vellicor
