// What lets a frame repaint only what changed: a background that stays the same, kept with an
// overlay composed over it in a few areas (the session's HUD panels; the front-end screens'
// texts and panels), while "actors" move between the two (bullets and ships; snow specks).
//
// The plain drawing is: background, actors, overlay. The kept picture is the background with
// the overlay composed over it. Per frame:
//  * recompose in it only the overlay rectangles (slots) whose contents changed;
//  * put it back on the screen only where the last frame drew (the screen's damage tiles) and
//    where a slot changed, in long row copies;
//  * let the actors draw with the plain background as the screen's underlay in the areas: the
//    first write into a tile there swaps the composed overlay for the plain background, so the
//    actors land where the plain drawing puts them, under the overlay;
//  * redraw the overlay in exactly those tiles, clipped to them.
// Every step is the plain drawing restricted to a rectangle, so the frame is the plain drawing
// bit for bit, whatever the actors draw and however far they reach.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"
#include "draw/canvas.h"

namespace vellicor {

class KeptBackground {
 public:
  // Draws the overlay onto the canvas given (the caller's clip applies). It must draw nothing
  // outside the areas.
  using ComposeOverlay = std::function<void(Canvas&)>;
  // A rectangle of the overlay whose pixels may change from frame to frame, with what decides
  // them: while the key stays the same, so do the rectangle's pixels. Inside one area.
  struct Slot {
    std::string key;
    IRect rect;
  };

  // `areas`: where the overlay lies, disjoint, at most Canvas::MAX_UNDERLAYS of them.
  explicit KeptBackground(std::vector<IRect> areas);

  const std::vector<IRect>& areas() const { return areas_; }
  bool built() const { return built_; }
  void forget() { built_ = false; }
  // Makes the kept picture (width x height) and the areas' plain copies now, unbuilt, so that
  // the build finds its memory made: the first write to fresh memory takes a page fault for
  // every 4 KB (about 1,400 for a window and its two panels, which on a virtual machine were 5
  // ms of a first frame). A picture of another size is made again at the build.
  void reserve(int width, int height);
  // `background` is the plain background: kept (the areas' part as the underlays), with the
  // overlay composed over the kept copy.
  void build(const Canvas& background, const std::vector<Slot>& slots,
             const ComposeOverlay& compose);
  // The same, drawn in place: draw the background onto picture_to_build(w, h), then call
  // build_in_place (no second window-sized canvas, even for a moment).
  Canvas& picture_to_build(int width, int height);
  void build_in_place(const std::vector<Slot>& slots, const ComposeOverlay& compose);
  // Starts a frame: recomposes the slots whose keys changed, makes `screen` the kept picture
  // (copying only what differs when the screen is as the last finish() left it) and starts
  // recording its damage with the plain areas as underlays. The actors draw next.
  void begin(Canvas& screen, const std::vector<Slot>& slots, const ComposeOverlay& compose);
  // begin() for a screen whose actors are drawn in bands (draw/draw_bands.h): all of it but the
  // copy, which each band then makes on its own rows by restore() before its actors, on its own
  // core. The restore's work goes to `work` (per row, the pixels it copies there), to be
  // added to the actors' for the cuts.
  void begin_banded(Canvas& screen, const std::vector<Slot>& slots, const ComposeOverlay& compose,
                    std::vector<double>& work);
  // On a band of the screen begun by begin_banded, before the band draws: the copy begin() makes,
  // on the band's rows.
  void restore(Canvas& band) const;
  // After the actors: the overlay redrawn where they wrote inside the areas.
  void end_actors(Canvas& screen, const ComposeOverlay& compose);
  // Ends the frame: stops recording and notes the screen's revision.
  void finish(Canvas& screen);

 private:
  // Each area's plain copy at its size.
  void size_plain();
  // Recomposes `r` (within area a) of the kept picture.
  void recompose(std::size_t a, IRect r, const ComposeOverlay& compose);
  // The slots' part of begin(); whether the screen's recorded tiles are all that differ from
  // the kept picture (else all of it is copied).
  bool begin_slots(Canvas& screen, const std::vector<Slot>& slots, const ComposeOverlay& compose);
  void start_recording(Canvas& screen);

  std::vector<IRect> areas_;
  Canvas kept_{0, 0};
  std::vector<Canvas> plain_;   // the background under each area
  std::vector<Slot> slots_;     // as the kept picture shows them
  std::vector<IRect> changed_;  // rectangles of the kept picture recomposed for this frame
  bool built_ = false;
  // The screen as the last finish() left it: only its recorded tiles differ from kept_.
  bool restorable_ = false;
  const Canvas* finished_screen_ = nullptr;
  std::uint64_t finished_revision_ = 0;
  // What restore() copies: the tiles the screen had recorded when begin_banded started (and
  // changed_), or with restore_all_ the whole picture.
  std::vector<std::uint8_t> restore_tiles_;
  bool restore_all_ = false;
};

}  // namespace vellicor
