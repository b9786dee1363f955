// The procedural backdrop every screen stands on.
#pragma once

#include "platform/canvas.h"
#include "session/playfield.h"

namespace vellicor {

// Draws the whole backdrop onto a window-sized surface: fills, the playfield panel with its two
// glows, grid and 36 snow specks (moved by `frame`), and the border. Keeps no state that changes
// the result: every call equals drawing afresh.
void draw_builtin_background(Canvas& surface, int frame, Shake shake);

}  // namespace vellicor
