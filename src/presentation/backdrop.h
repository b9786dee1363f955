// The procedural backdrop every screen stands on: a dark blue window with darker side areas, and
// in the playfield a panel with two soft glows, a faint grid, 36 drifting snow specks and a
// rounded border.
#pragma once

#include <cstdint>

#include "core/playfield.h"
#include "core/types.h"
#include "platform/canvas.h"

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

// The same drawing with what cannot change between calls kept: the composed window without
// snow, per shake value and veil. Every call gives exactly the pixels of draw_builtin_background
// followed, when `veil` has any alpha, by blending `veil` over the whole window.
//
// On a window-sized surface, draw() leaves the surface recording its damage (Canvas), so the
// next call finds out what the frame drew over the backdrop (the snow, the screen's texts and
// panels) and puts the kept picture back there only. Anything that stops the recording or
// draws with another veil meanwhile makes the next call copy the whole window.
class Backdrop {
 public:
  void draw(Canvas& surface, std::int64_t frame, Shake shake, Rgba veil = {0, 0, 0, 0});

 private:
  // One composed window per (shake, veil); two, so the title and story select (two veils) can
  // alternate without rebuilding.
  struct Entry {
    bool valid = false;
    Shake shake;
    Rgba veil;
    Rgba snow;          // a speck's colour under the veil
    Canvas base{0, 0};  // the veiled backdrop without snow, window-sized
    std::uint64_t last_use = 0;
    std::uint64_t generation = 0;  // moves on whenever `base` is made anew
  };
  const Entry& entry_for(Shake shake, Rgba veil);

  Entry entries_[2];
  std::uint64_t uses_ = 0;
  std::uint64_t generations_ = 0;
  // What the last window-sized draw() painted: onto which surface, from which entry's base.
  const Canvas* last_surface_ = nullptr;
  std::uint64_t last_generation_ = 0;
  Canvas border_mask_{0, 0};  // opaque where the border covers the panel
  Canvas stamp_{0, 0};        // one speck drawn on a transparent square, centre at its middle
};

}  // namespace vellicor
