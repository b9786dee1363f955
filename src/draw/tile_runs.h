// Runs of marked tiles along one row of a tile grid: how the canvas's damage becomes row copies
// (copy_damage_from), the window's change marks become rectangles (present_rects) and the kept
// background finds the tiles to redraw its overlay in. One walk, so all three see the same runs.
#pragma once

namespace vellicor {

// Calls f(first, end) for each run of tiles among 0 .. cols - 1 for which marked(tx) holds, left
// to right: `first` is the run's first marked tile, `end` one past its last. A run goes on across
// gaps of at most `max_gap` unmarked tiles (0: only adjacent tiles join), for callers to whom
// taking a few unmarked tiles along costs less than starting another run.
template <class Marked, class F>
void for_each_tile_run(int cols, long max_gap, Marked&& marked, F&& f) {
  for (int tx = 0; tx < cols;) {
    if (!marked(tx)) {
      ++tx;
      continue;
    }
    const int first = tx;
    int end = tx + 1;
    for (int probe = end; probe < cols && probe - end <= max_gap; ++probe) {
      if (marked(probe)) end = probe + 1;
    }
    f(first, end);
    tx = end;
  }
}

}  // namespace vellicor
