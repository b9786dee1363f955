// What lets a session frame repaint only what changed: the background, drawn once, with the
// HUD's two side panels (their translucent veils, outlines, bars and texts) composed over it.
//
// In nearly every frame nothing but the background lies under the panels, the background does
// not change during a session, and the panels' texts and bars change a few times a second. So
// the session keeps the composed picture and, per frame:
//  * recomposes in it only the panel rectangles (slots) whose text or bar changed;
//  * puts it back on the screen only where the last frame drew (the screen's damage tiles) and
//    where a slot changed, in long row copies;
//  * lets the actors draw with the plain background as the screen's underlay in the panels: the
//    first write into a panel tile swaps the composed panel there for the plain background, so
//    the actors land where the plain drawing puts them, under the HUD;
//  * redraws the panels' HUD in exactly those tiles, clipped to them.
// Every step is the plain drawing restricted to a rectangle, so the frame is the plain drawing
// bit for bit, whatever the actors draw and however far they reach.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/playfield.h"
#include "core/types.h"
#include "platform/canvas.h"

namespace vellicor {

constexpr IRect HUD_LEFT_PANEL{22, 22, PLAYFIELD_LEFT - 44, HEIGHT - 44};
constexpr IRect HUD_RIGHT_PANEL{PLAYFIELD_RIGHT + 22, 22, WIDTH - PLAYFIELD_RIGHT - 44,
                                HEIGHT - 44};
constexpr Rgba HUD_PANEL_VEIL{12, 18, 30, 148};
constexpr std::array<IRect, 2> HUD_PANELS{HUD_LEFT_PANEL, HUD_RIGHT_PANEL};

class KeptBackground {
 public:
  // Draws the panels' part of the HUD, veils first, onto the canvas given (the caller's clip
  // applies). It must draw nothing outside the two panels.
  using ComposePanels = std::function<void(Canvas&)>;
  // A rectangle of the panels whose pixels change from frame to frame, with what decides them:
  // while the key stays the same, so do the rectangle's pixels.
  struct Slot {
    std::string key;
    IRect rect;
  };

  // True when the kept picture belongs to this frame number and offset.
  bool holds(int frame, Shake shake) const;
  // `screen` holds the plain background just drawn: keeps it (the panels' part as the
  // underlays) and composes the panels over the kept copy. Every slot must lie in a panel.
  void build(const Canvas& screen, int frame, Shake shake, const std::vector<Slot>& slots,
             const ComposePanels& compose);
  void forget() { valid_ = false; }
  // Starts a frame: recomposes the slots whose keys changed, makes `screen` the kept picture
  // (copying only what differs when the screen is as the last finish() left it) and starts
  // recording its damage with the plain panels as underlays. The actors draw next.
  void begin(Canvas& screen, const std::vector<Slot>& slots, const ComposePanels& compose);
  // After the actors: the panels' HUD redrawn where the actors wrote inside the panels.
  void end_actors(Canvas& screen, const ComposePanels& compose);
  // Ends the frame: stops recording and notes the screen's revision.
  void finish(Canvas& screen);

 private:
  // Recomposes `r` (inside panel p) of the kept picture.
  void recompose(int p, IRect r, const ComposePanels& compose);

  Canvas kept_{0, 0};
  std::array<Canvas, 2> plain_{Canvas{0, 0}, Canvas{0, 0}};  // the background under each panel
  std::vector<Slot> slots_;                                  // as the kept picture shows them
  std::vector<IRect> changed_;  // rectangles of the kept picture recomposed for this frame
  bool valid_ = false;
  int frame_ = 0;
  Shake shake_;
  // The screen as the last finish() left it: only its recorded tiles differ from kept_.
  bool restorable_ = false;
  std::uint64_t finished_revision_ = 0;
};

}  // namespace vellicor
