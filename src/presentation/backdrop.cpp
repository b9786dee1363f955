#include "presentation/backdrop.h"

#include <algorithm>
#include <cstddef>

namespace vellicor {

namespace {

constexpr Rgba WINDOW_FILL{8, 12, 26};  // also the bands above and below the playfield
constexpr Rgba SIDE_FILL{10, 14, 24};
constexpr Rgba PANEL_FILL{8, 12, 26};
constexpr Rgba GLOW_DEEP{80, 120, 220, 80};
constexpr Rgba GLOW_PALE{120, 220, 255, 55};
constexpr Rgba GRID_ROW{18, 28, 46};
constexpr Rgba GRID_COLUMN{15, 22, 36};
constexpr Rgba SNOW{230, 240, 255};
constexpr Rgba BORDER{68, 96, 150};
constexpr int GRID_STEP = 48;
constexpr int SPECK_RADIUS = 2;
constexpr int STAMP_HALF = 4;  // the stamp is (2 * STAMP_HALF + 1) square, wider than any speck

std::int64_t wrap(std::int64_t value, std::int64_t modulus) {
  const std::int64_t r = value % modulus;
  return r < 0 ? r + modulus : r;
}

// Everything of the backdrop but the snow: window fills, then the panel with glows and grid
// blended at the playfield's corner, then the border. With `snow`, the specks go onto the panel
// before it is blended, so the border covers them where they meet.
void draw_backdrop(Canvas& surface, std::int64_t frame, Shake shake, bool snow) {
  surface.fill(WINDOW_FILL);
  surface.fill_rect({0, 0, PLAYFIELD_LEFT, HEIGHT}, SIDE_FILL);
  surface.fill_rect({PLAYFIELD_RIGHT, 0, WIDTH - PLAYFIELD_RIGHT, HEIGHT}, SIDE_FILL);

  Canvas panel(PLAYFIELD_WIDTH, PLAYFIELD_HEIGHT);
  panel.fill(PANEL_FILL);
  // The glow layer's discs never overlap (487.6 px apart) and the layer is the panel's size, so
  // blending each disc straight onto the panel equals drawing both on a transparent layer and
  // blending that.
  panel.blend_circle(120 + shake.x, 120 + shake.y, 180, GLOW_DEEP);
  panel.blend_circle(PLAYFIELD_WIDTH - 110 + shake.x, PLAYFIELD_HEIGHT - 160 + shake.y, 220,
                     GLOW_PALE);
  for (int y = 0; y < PLAYFIELD_HEIGHT; y += GRID_STEP) {
    panel.line(0, y + shake.y, PLAYFIELD_WIDTH, y + shake.y, 1, GRID_ROW);
  }
  // Columns after rows: they cover the rows where they cross.
  for (int x = 0; x < PLAYFIELD_WIDTH; x += GRID_STEP) {
    panel.line(x + shake.x, 0, x + shake.x, PLAYFIELD_HEIGHT, 1, GRID_COLUMN);
  }
  if (snow) {
    for (int i = 0; i < SNOW_SPECKS; ++i) {
      const SpeckPos p = snow_speck(i, frame, shake);
      panel.fill_circle(p.x, p.y, SPECK_RADIUS, SNOW);
    }
  }
  surface.blend(panel, PLAYFIELD_LEFT, PLAYFIELD_TOP);
  surface.rounded_rect_outline(PLAYFIELD_RECT, 12, 2, BORDER);
}

}  // namespace

SpeckPos snow_speck(int i, std::int64_t frame, Shake shake) {
  // 64-bit: 3 x frame would overflow an int after about a year of ticks.
  const std::int64_t px = wrap(173LL * i + 2 * frame, PLAYFIELD_WIDTH + 100) - 50;
  const std::int64_t py = wrap(97LL * i + 3 * frame, PLAYFIELD_HEIGHT + 120) - 60;
  // int() of a real truncates toward zero.
  return {static_cast<int>(static_cast<double>(px) + 0.2 * shake.x),
          static_cast<int>(static_cast<double>(py) + 0.2 * shake.y)};
}

void draw_builtin_background(Canvas& surface, std::int64_t frame, Shake shake) {
  draw_backdrop(surface, frame, shake, true);
}

namespace {

const BackdropOverlay& no_overlay() {
  static const BackdropOverlay none{{}, {}, [](Canvas&) {}};
  return none;
}

}  // namespace

Backdrop::Entry& Backdrop::entry_for(Shake shake, Rgba veil, const BackdropOverlay& overlay) {
  ++uses_;
  Entry* oldest = &entries_[0];
  for (Entry& e : entries_) {
    if (e.valid && e.shake.x == shake.x && e.shake.y == shake.y && e.veil == veil &&
        e.areas == overlay.areas) {
      e.last_use = uses_;
      return e;
    }
    if (!e.valid || e.last_use < oldest->last_use) oldest = &e;
  }
  if (stamp_.width() == 0) {
    // The border in panel coordinates: the same integer geometry moved by the panel's corner.
    Canvas border(PLAYFIELD_WIDTH, PLAYFIELD_HEIGHT);
    border.rounded_rect_outline({0, 0, PLAYFIELD_WIDTH, PLAYFIELD_HEIGHT}, 12, 2,
                                {255, 255, 255, 255});
    border_mask_.resize(std::size_t(PLAYFIELD_WIDTH) * PLAYFIELD_HEIGHT);
    for (std::size_t i = 0; i < border_mask_.size(); ++i) {
      border_mask_[i] = std::uint8_t(border.pixels()[i] >> 24);
    }
    stamp_ = Canvas(2 * STAMP_HALF + 1, 2 * STAMP_HALF + 1);
    stamp_.fill_circle(STAMP_HALF, STAMP_HALF, SPECK_RADIUS, SNOW);
  }
  Entry& e = *oldest;
  e.kept = KeptBackground(overlay.areas);
  Canvas& base = e.kept.picture_to_build(WIDTH, HEIGHT);
  draw_backdrop(base, 0, shake, false);
  if (veil.a > 0) base.blend_fill_rect({0, 0, WIDTH, HEIGHT}, veil);
  e.kept.build_in_place(overlay.slots, overlay.compose);
  // The veil is one colour blended over every pixel, so a veiled speck pixel is the veiled speck
  // colour: worked out once by the same blend.
  Canvas one(1, 1);
  one.fill(SNOW);
  if (veil.a > 0) one.blend_fill_rect({0, 0, 1, 1}, veil);
  e.snow = one.get(0, 0);
  e.shake = shake;
  e.veil = veil;
  e.areas = overlay.areas;
  e.valid = true;
  e.last_use = uses_;
  return e;
}

void Backdrop::draw_snow(Canvas& surface, std::int64_t frame, Shake shake, Rgba snow) const {
  // The panel is opaque and so is a speck: a speck drawn on the panel and blended shows as the
  // speck's own colour (veiled like everything else), clipped to the panel, and under the border
  // where they meet.
  for (int i = 0; i < SNOW_SPECKS; ++i) {
    const SpeckPos p = snow_speck(i, frame, shake);
    for (int sy = 0; sy < stamp_.height(); ++sy) {
      for (int sx = 0; sx < stamp_.width(); ++sx) {
        if (stamp_.get(sx, sy).a == 0) continue;
        const int px = p.x - STAMP_HALF + sx;
        const int py = p.y - STAMP_HALF + sy;
        if (px < 0 || py < 0 || px >= PLAYFIELD_WIDTH || py >= PLAYFIELD_HEIGHT) continue;
        if (border_mask_[std::size_t(py) * PLAYFIELD_WIDTH + std::size_t(px)] != 0) continue;
        surface.set(PLAYFIELD_LEFT + px, PLAYFIELD_TOP + py, snow);
      }
    }
  }
}

void Backdrop::draw(Canvas& surface, std::int64_t frame, Shake shake, Rgba veil,
                    const BackdropOverlay* overlay) {
  const BackdropOverlay& o = overlay != nullptr ? *overlay : no_overlay();
  if (surface.width() != WIDTH || surface.height() != HEIGHT) {
    draw_builtin_background(surface, frame, shake);
    if (veil.a > 0) surface.blend_fill_rect({0, 0, surface.width(), surface.height()}, veil);
    o.compose(surface);
    return;
  }
  Entry& entry = entry_for(shake, veil, o);
  entry.kept.begin(surface, o.slots, o.compose);
  draw_snow(surface, frame, shake, entry.snow);
  entry.kept.end_actors(surface, o.compose);
  entry.kept.finish(surface);
}

}  // namespace vellicor
