#include "draw/present_rects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "draw/tile_runs.h"

namespace vellicor {

namespace {

// A rectangle of whole tiles, half-open: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
struct Tiles {
  int x0, y0, x1, y1;
  long area() const { return long(x1 - x0) * (y1 - y0); }
};

Tiles unite(Tiles a, Tiles b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

long overlap(Tiles a, Tiles b) {
  const int w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const int h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? long(w) * h : 0;
}

// Tiles the union holds that neither rectangle did.
long waste(Tiles a, Tiles b) {
  return unite(a, b).area() - a.area() - b.area() + overlap(a, b);
}

}  // namespace

std::vector<IRect> changed_rects(const std::uint8_t* marks, int cols, int rows, int tile, int width,
                                 int height, double request_cost) {
  std::vector<IRect> out;
  if (cols <= 0 || rows <= 0 || tile <= 0 || width <= 0 || height <= 0) return out;
  const long all = long(cols) * rows;
  long marked = 0;
  for (long i = 0; i < all; ++i) marked += marks[i] != 0;
  if (marked == 0) return out;
  const IRect whole{0, 0, width, height};
  if (marked * 100 > all * PresentRects::WHOLE_PERCENT) return {whole};

  // What a request costs, in tiles: a union may add this many before two requests are dearer.
  const long cost = std::max<long>(1, std::lround(request_cost / (double(tile) * tile)));
  std::vector<Tiles> rects;
  rects.reserve(PresentRects::MAX_RECTS);
  for (int ty = 0; ty < rows; ++ty) {
    const std::uint8_t* row = marks + static_cast<std::size_t>(ty) * cols;
    // Runs of marked tiles, joined across gaps that cost less than a request.
    for_each_tile_run(
        cols, cost, [&](int tx) { return row[tx] != 0; },
        [&](int first, int end) {
          const Tiles span{first, ty, end, ty + 1};
          // Only rectangles reaching down to within `cost` rows can take the span cheaply: the
          // union would add at least one tile per row of the gap. At the limit of rectangles, the
          // span goes into whichever adds least.
          const bool full = rects.size() >= std::size_t(PresentRects::MAX_RECTS);
          std::size_t best = rects.size();
          long best_waste = std::numeric_limits<long>::max();
          for (std::size_t i = 0; i < rects.size(); ++i) {
            if (!full && rects[i].y1 + cost < ty) continue;
            const long w = waste(rects[i], span);
            if (w < best_waste) {
              best_waste = w;
              best = i;
            }
          }
          if (best < rects.size() && (best_waste <= cost || full)) {
            rects[best] = unite(rects[best], span);
          } else {
            rects.push_back(span);
          }
        });
  }
  // Grown rectangles may now sit close to (or over) one another: join pairs while a union adds
  // less than the request it saves.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size();) {
        if (waste(rects[i], rects[j]) <= cost) {
          rects[i] = unite(rects[i], rects[j]);
          rects[j] = rects.back();
          rects.pop_back();
          joined = true;
          j = i + 1;  // rects[i] grew: look at the others again
        } else {
          ++j;
        }
      }
    }
  }
  long covered = 0;
  for (const Tiles& t : rects) covered += t.area() + cost;
  if (covered * 100 > all * PresentRects::WHOLE_PERCENT) return {whole};
  out.reserve(rects.size());
  for (const Tiles& t : rects) {
    const int x = t.x0 * tile;
    const int y = t.y0 * tile;
    out.push_back({x, y, std::min(t.x1 * tile, width) - x, std::min(t.y1 * tile, height) - y});
  }
  return out;
}

}  // namespace vellicor
