/*
 * Rectangle helpers on plain integers; the arguments come by value and stay unchanged.
 */
#include "platform/types.h"

namespace vellicor {

// Halving truncates, so an odd dw puts its extra pixel on the right: 3 moves x by 1.
IRect inflate(IRect r, int dw, int dh) { return {r.x - dw / 2, r.y - dh / 2, r.w + dw, r.h + dh}; }

bool segment_hits_rect(IRect, int, int, int, int) { return false; }  // TODO(canvas)

}  // namespace vellicor
