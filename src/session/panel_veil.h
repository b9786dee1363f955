// The HUD's two translucent side panels, and what lets a session frame skip blending them.
//
// The veil is a constant-colour source-over over two fixed rectangles, drawn over the finished
// scene. Under a panel, in nearly every frame, nothing but the background was drawn, and the
// background does not change during a session. So the session keeps the background with the
// veils already blended in, and blends the veil afresh only where an actor may have drawn over a
// panel this frame. PanelDamage is that "where": a grid of tiles over the two panels, marked from
// conservative bounds of everything drawn before the HUD. A tile wrongly left unmarked would show
// the veil under an actor instead of over it, so every bound errs on the large side.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/playfield.h"
#include "core/types.h"
#include "platform/canvas.h"

namespace vellicor {

class VellicorGame;

constexpr IRect HUD_LEFT_PANEL{22, 22, PLAYFIELD_LEFT - 44, HEIGHT - 44};
constexpr IRect HUD_RIGHT_PANEL{PLAYFIELD_RIGHT + 22, 22, WIDTH - PLAYFIELD_RIGHT - 44,
                                HEIGHT - 44};
constexpr Rgba HUD_PANEL_VEIL{12, 18, 30, 148};

class PanelDamage {
 public:
  static constexpr int TILE = 16;  // px; a tile is a unit of "blend the veil here afresh"
  static constexpr int COLS = (HUD_LEFT_PANEL.w + TILE - 1) / TILE;
  static constexpr int ROWS = (HUD_LEFT_PANEL.h + TILE - 1) / TILE;
  static constexpr int PANELS = 2;
  static_assert(HUD_LEFT_PANEL.w == HUD_RIGHT_PANEL.w && HUD_LEFT_PANEL.h == HUD_RIGHT_PANEL.h,
                "both panels share one grid shape");

  static IRect panel(int i) { return i == 0 ? HUD_LEFT_PANEL : HUD_RIGHT_PANEL; }

  void clear();
  void mark_all();
  // Every tile that the rectangle's pixels touch. Empty rectangles mark nothing.
  void mark_rect(IRect r);
  // Every tile that holds a pixel within `reach` px of the segment (reach covers the half
  // thickness of a drawn line plus its rounding). Non-finite input marks everything.
  void mark_segment(double x1, double y1, double x2, double y2, double reach);

  bool any() const { return marked_ > 0; }
  bool all() const { return marked_ == PANELS * ROWS * COLS; }
  bool marked(int panel, int row, int col) const { return tiles_[index(panel, row, col)] != 0; }

  // Calls f(IRect) for disjoint rectangles that together cover exactly the marked tiles (runs of
  // marked tiles along a tile row), clipped to the panels.
  template <class F>
  void for_each_rect(F&& f) const {
    if (!any()) return;
    for (int p = 0; p < PANELS; ++p) {
      const IRect pr = panel(p);
      for (int row = 0; row < ROWS; ++row) {
        const int y0 = pr.y + row * TILE;
        const int h = (row + 1 < ROWS ? TILE : pr.h - row * TILE);
        for (int col = 0; col < COLS;) {
          if (!marked(p, row, col)) {
            ++col;
            continue;
          }
          const int first = col;
          while (col < COLS && marked(p, row, col)) ++col;
          const int x0 = pr.x + first * TILE;
          const int x1 = std::min(pr.x + col * TILE, pr.right());
          f(IRect{x0, y0, x1 - x0, h});
        }
      }
    }
  }

 private:
  static int index(int panel, int row, int col) { return (panel * ROWS + row) * COLS + col; }
  void mark(int panel, int row, int col);
  // Marks the tiles of tile row `row` of panel `p` between window columns x0 and x1 inclusive.
  void mark_columns(int p, int row, double x0, double x1);

  std::array<std::uint8_t, PANELS * ROWS * COLS> tiles_{};
  int marked_ = 0;
};

// Marks every tile that the session's lasers, projectiles, enemies, particles, ship and floating
// texts may draw on, drawn with the offset `shake`.
void mark_actor_bounds(const VellicorGame& game, Shake shake, PanelDamage& damage);

// The background with the panel veils blended over it, and the plain background under the
// panels, for as long as the background hook promises the same pixels. Between two frames only
// what the last frame drew is put back: the screen records the tiles it writes (Canvas damage),
// and its revision shows whether anything else wrote to it since.
class VeiledBackground {
 public:
  // True when the kept pixels belong to this frame number and offset.
  bool holds(int frame, Shake shake) const;
  // Keeps `screen` (holding the plain background just drawn) as the plain panels, then blends
  // the veils onto `screen` and keeps the result.
  void build(Canvas& screen, int frame, Shake shake);
  void forget() { valid_ = false; }
  // Makes `screen` the veiled background with the plain background in the damaged tiles, and
  // starts recording the screen's damage for this frame.
  void paint(Canvas& screen, const PanelDamage& damage);
  // Ends the frame: stops recording and notes the screen's revision.
  void finish(Canvas& screen);

 private:
  Canvas veiled_{0, 0};
  std::array<Canvas, PanelDamage::PANELS> plain_{Canvas{0, 0}, Canvas{0, 0}};
  bool valid_ = false;
  int frame_ = 0;
  Shake shake_;
  // The screen as the last finish() left it: only its recorded tiles differ from veiled_ (or
  // from plain_ in the last frame's damaged panel tiles, which the veil blend recorded too).
  bool restorable_ = false;
  std::uint64_t finished_revision_ = 0;
};

// The panel veils: in full with no damage given, else only in the damaged tiles.
void blend_panel_veils(Canvas& screen, const PanelDamage* only);

}  // namespace vellicor
