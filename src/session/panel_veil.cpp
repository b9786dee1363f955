#include "session/panel_veil.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "actors/effects.h"
#include "core/det_math.h"
#include "session/vellicor_game.h"

namespace vellicor {

namespace {

using i64 = long long;

constexpr double PI = 3.14159265358979323846;

// Extra pixels on every bound: truncation of centres, outlines drawn half outside their shape.
constexpr int SLACK = 2;

// Every enemy type draws within this many px of its centre, counting its outline, its petals
// or stars (the boss's largest star reaches 35 px) and the health bar under it (radius + 15
// below, radius to each side). A new enemy type that draws further out must widen this.
int enemy_reach(const Enemy& e) {
  return std::max(2 * std::max(e.radius, 0), 40) + 16;
}

bool finite(double v) {
  return std::isfinite(v);
}

// The square of pixels within `reach` of the truncated centre, with slack.
void mark_about(PanelDamage& damage, double x, double y, i64 reach) {
  if (!finite(x) || !finite(y)) {
    damage.mark_all();  // drawing code may place such a thing anywhere
    return;
  }
  reach = std::clamp<i64>(reach, 0, 1 << 20) + SLACK;
  const i64 cx = to_pixel(x);
  const i64 cy = to_pixel(y);
  damage.mark_rect({int(cx - reach), int(cy - reach), int(2 * reach + 1), int(2 * reach + 1)});
}

void copy_rect(const Canvas& src, int sx, int sy, Canvas& dst, IRect r) {
  for (int j = 0; j < r.h; ++j) {
    const std::uint32_t* s = src.pixels() + std::size_t(sy + j) * src.width() + sx;
    std::copy(s, s + r.w, dst.pixels() + std::size_t(r.y + j) * dst.width() + r.x);
  }
}

}  // namespace

void PanelDamage::clear() {
  tiles_.fill(0);
  marked_ = 0;
}

void PanelDamage::mark_all() {
  tiles_.fill(1);
  marked_ = PANELS * ROWS * COLS;
}

void PanelDamage::mark(int panel, int row, int col) {
  std::uint8_t& t = tiles_[index(panel, row, col)];
  if (t == 0) {
    t = 1;
    ++marked_;
  }
}

void PanelDamage::mark_rect(IRect r) {
  if (r.w <= 0 || r.h <= 0 || all()) return;
  for (int p = 0; p < PANELS; ++p) {
    const IRect pr = panel(p);
    const i64 x0 = std::max<i64>(r.x, pr.x);
    const i64 y0 = std::max<i64>(r.y, pr.y);
    const i64 x1 = std::min<i64>(i64(r.x) + r.w, pr.right()) - 1;
    const i64 y1 = std::min<i64>(i64(r.y) + r.h, pr.bottom()) - 1;
    if (x0 > x1 || y0 > y1) continue;
    for (i64 row = (y0 - pr.y) / TILE; row <= (y1 - pr.y) / TILE; ++row) {
      for (i64 col = (x0 - pr.x) / TILE; col <= (x1 - pr.x) / TILE; ++col) {
        mark(p, int(row), int(col));
      }
    }
  }
}

void PanelDamage::mark_columns(int p, int row, double x0, double x1) {
  const IRect pr = panel(p);
  if (x1 < pr.x || x0 > pr.right() - 1) return;
  const int c0 = int(std::max(0.0, std::floor((x0 - pr.x) / TILE)));
  const int c1 = int(std::min(double(COLS - 1), std::floor((x1 - pr.x) / TILE)));
  for (int col = c0; col <= c1; ++col) mark(p, row, col);
}

void PanelDamage::mark_segment(double x1, double y1, double x2, double y2, double reach) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2) || !finite(reach)) {
    mark_all();
    return;
  }
  if (all()) return;
  reach = std::max(0.0, reach);
  const double dy = y2 - y1;
  for (int p = 0; p < PANELS; ++p) {
    const IRect pr = panel(p);
    for (int row = 0; row < ROWS; ++row) {
      // The band of pixel rows of this tile row, grown by the reach: any segment point within
      // reach of one of its pixels lies inside it.
      const double top = pr.y + row * TILE - reach;
      const double bottom = std::min(pr.y + (row + 1) * TILE, pr.bottom()) - 1 + reach;
      double ta = 0.0;
      double tb = 1.0;
      if (dy == 0.0) {
        if (y1 < top || y1 > bottom) continue;
      } else {
        ta = (top - y1) / dy;
        tb = (bottom - y1) / dy;
        if (ta > tb) std::swap(ta, tb);
        ta = std::max(ta, 0.0);
        tb = std::min(tb, 1.0);
        if (ta > tb) continue;
      }
      const double xa = x1 + (x2 - x1) * ta;
      const double xb = x1 + (x2 - x1) * tb;
      mark_columns(p, row, std::min(xa, xb) - reach, std::max(xa, xb) + reach);
    }
  }
}

void mark_actor_bounds(const VellicorGame& game, Shake shake, PanelDamage& damage) {
  for (const LaserBeam& laser : game.lasers) {
    if (!laser.owner) continue;  // draws nothing
    // The beam's end points exactly as LaserBeam::draw truncates them.
    const double rad = laser.angle_deg * PI / 180.0;
    const Enemy& o = *laser.owner;
    const double x1 = to_pixel(o.x + shake.x);
    const double y1 = to_pixel(o.y + shake.y);
    const double x2 = to_pixel(o.x + det::cos(rad) * laser.length + shake.x);
    const double y2 = to_pixel(o.y + det::sin(rad) * laser.length + shake.y);
    if (!finite(o.x) || !finite(o.y) || !finite(rad)) {
      damage.mark_all();
      continue;
    }
    const int thickness = laser.active() ? laser.drawn_width() + 10 : 2;  // the widest line
    damage.mark_segment(x1, y1, x2, y2, std::max(thickness, 1) * 0.5 + SLACK);
  }
  // A projectile: the glow disc (radius 2.1 r, its centre within a pixel of the body's) over the
  // body of radius r.
  auto projectiles = [&](const std::vector<Projectile>& list) {
    for (const Projectile& p : list) {
      const i64 r = std::max<i64>(p.radius, 0);
      mark_about(damage, p.x + shake.x, p.y + shake.y, std::max(r, i64(r * 2.1)) + 1);
    }
  };
  projectiles(game.enemy_projectiles);
  projectiles(game.player_projectiles);
  for (const auto& enemy : game.enemies) {
    mark_about(damage, enemy->x + shake.x, enemy->y + shake.y, enemy_reach(*enemy));
  }
  for (const Particle& particle : game.particles) {
    mark_about(damage, particle.x + shake.x, particle.y + shake.y, particle.radius);
  }
  const Player& ship = game.player;
  for (const Player::TrailPoint& point : ship.trail) {
    mark_about(damage, point.x + shake.x, point.y + shake.y, 7);
  }
  // Hull (20 px up, 14 to the sides, outlined) and the parry rings, taken as always drawn.
  mark_about(damage, ship.x + shake.x, ship.y + shake.y, std::max(24, ship.parry_radius()));
  for (const FloatingText& text : game.texts) {
    const double cx = text.x + shake.x;
    const double cy = text.y + shake.y;
    if (!finite(cx) || !finite(cy)) {
      damage.mark_all();
      continue;
    }
    // Placed as draw_text_centered places it: truncated centre minus the halves rounded down.
    const TextSize s = game.font_sm.measure(text.text);
    const i64 left = i64(std::clamp(cx, -1e9, 1e9)) - s.w / 2 - SLACK;
    const i64 top = i64(std::clamp(cy, -1e9, 1e9)) - s.h / 2 - SLACK;
    const i64 l = std::clamp<i64>(left, -(1 << 30), 1 << 30);
    const i64 t = std::clamp<i64>(top, -(1 << 30), 1 << 30);
    damage.mark_rect({int(l), int(t), s.w + 2 * SLACK, s.h + 2 * SLACK});
  }
}

bool VeiledBackground::holds(int frame, Shake shake) const {
  return valid_ && frame_ == frame && shake_.x == shake.x && shake_.y == shake.y;
}

void VeiledBackground::build(Canvas& screen, int frame, Shake shake) {
  for (int p = 0; p < PanelDamage::PANELS; ++p) {
    const IRect pr = PanelDamage::panel(p);
    plain_[p] = Canvas(pr.w, pr.h);
    copy_rect(screen, pr.x, pr.y, plain_[p], {0, 0, pr.w, pr.h});
  }
  blend_panel_veils(screen, nullptr);
  veiled_ = screen;
  valid_ = true;
  restorable_ = false;
  frame_ = frame;
  shake_ = shake;
}

void VeiledBackground::paint(Canvas& screen, const PanelDamage& damage) {
  const bool same_size = screen.width() == veiled_.width() && screen.height() == veiled_.height();
  if (restorable_ && same_size && screen.revision() == finished_revision_) {
    // Runs of damaged tiles along each tile row, copied back from the veiled background.
    const int T = Canvas::DAMAGE_TILE;
    for (int ty = 0; ty < screen.damage_rows(); ++ty) {
      for (int tx = 0; tx < screen.damage_cols();) {
        if (!screen.damaged(tx, ty)) {
          ++tx;
          continue;
        }
        const int first = tx;
        while (tx < screen.damage_cols() && screen.damaged(tx, ty)) ++tx;
        const int x0 = first * T;
        const int y0 = ty * T;
        const IRect r{x0, y0, std::min(tx * T, screen.width()) - x0,
                      std::min(y0 + T, screen.height()) - y0};
        copy_rect(veiled_, r.x, r.y, screen, r);
      }
    }
  } else {
    screen = veiled_;
  }
  damage.for_each_rect([&](IRect r) {
    const int p = r.x < HUD_RIGHT_PANEL.x ? 0 : 1;
    const IRect pr = PanelDamage::panel(p);
    copy_rect(plain_[p], r.x - pr.x, r.y - pr.y, screen, r);
  });
  screen.start_damage();
}

void VeiledBackground::finish(Canvas& screen) {
  screen.stop_damage();
  finished_revision_ = screen.revision();
  restorable_ = true;
}

void blend_panel_veils(Canvas& screen, const PanelDamage* only) {
  if (only == nullptr) {
    screen.blend_fill_rect(HUD_LEFT_PANEL, HUD_PANEL_VEIL);
    screen.blend_fill_rect(HUD_RIGHT_PANEL, HUD_PANEL_VEIL);
    return;
  }
  only->for_each_rect([&](IRect r) { screen.blend_fill_rect(r, HUD_PANEL_VEIL); });
}

}  // namespace vellicor
