// The session's drawing: the scene in the design's order, then the HUD. Where the background is
// fixed, it is kept with the HUD's side panels composed over it, and each frame repaints only
// what changed (presentation/kept_background.h); the pixels are those of the plain order.
#include <algorithm>
#include <cstddef>
#include <memory>

#include "session/hud.h"
#include "session/vellicor_game.h"

namespace vellicor {

void VellicorGame::draw() {
  const Shake shake{0, 0};
  const HudTexts hud = hud_texts(*this);
  // The kept background needs the screen to stay the size that it was built for.
  if (background_is_fixed() && screen.width() == WIDTH && screen.height() == HEIGHT) {
    hud_panel_slots(*this, hud, hud_slots_);
    if (hud_parts_apart(*this, hud, hud_slots_)) {
      const KeptBackground::ComposeOverlay compose = [&](Canvas& c) {
        draw_ui(c, *this, hud, HudParts::panels);
      };
      if (!kept_background_.built() || kept_frame_ != frame || kept_shake_.x != shake.x ||
          kept_shake_.y != shake.y) {
        draw_background(shake);
        kept_background_.build(screen, hud_slots_, compose);
        kept_frame_ = frame;
        kept_shake_ = shake;
      }
      kept_background_.begin(screen, hud_slots_, compose);
      draw_actors(shake);
      kept_background_.end_actors(screen, compose);
      draw_ui(screen, *this, hud, HudParts::playfield);
      kept_background_.finish(screen);
      return;
    }
    // Drawn the plain way below; the kept picture stays for the next frame.
  } else {
    kept_background_.forget();
  }
  draw_background(shake);
  draw_actors(shake);
  draw_ui(screen, *this, hud, HudParts::all);
}

VellicorGame::DrawThreads VellicorGame::default_draw_threads() {
  // Four bands reach most of what more would: past them the copy-back and the HUD, drawn on
  // one core, are most of the frame. Below the threshold, waking the threads costs more than
  // the bands save (bench/bands_bench.cpp).
  return {std::clamp(usable_cores(), 1, 4), 1500};
}

void VellicorGame::draw_actors(Shake shake) {
  if (!draw_actors_banded(shake)) draw_actor_layers(screen, shake, false);
  // Text goes through the font, which is no band's to share: after the bands, on this thread.
  for (const FloatingText& text : texts) text.draw(screen, font_sm, shake);
}

void VellicorGame::draw_actor_layers(Canvas& surface, Shake shake, bool cull) const {
  const IRect band = surface.clip();
  const double top = band.y;
  const double bottom = band.y + band.h - 1;
  // A bullet or particle whose pixels all lie above or below the band is skipped (it would
  // draw nothing there); the few lasers, enemies and the ship go to every band, which clips them.
  auto reaches = [&](double y, int reach) {
    return !cull || !(y + reach < top || y - reach > bottom);
  };
  for (const LaserBeam& laser : lasers) laser.draw(surface, shake);
  for (const Projectile& p : enemy_projectiles) {
    if (reaches(p.y + shake.y, p.draw_reach())) p.draw(surface, frame, shake);
  }
  for (const Projectile& p : player_projectiles) {
    if (reaches(p.y + shake.y, p.draw_reach())) p.draw(surface, frame, shake);
  }
  for (const auto& enemy : enemies) enemy->draw(surface, shake);
  for (const Particle& particle : particles) {
    if (reaches(particle.y + shake.y, std::max(particle.radius, 0) + 1)) {
      particle.draw(surface, shake);
    }
  }
  player.draw(surface, shake, focus_marker);
}

bool VellicorGame::draw_actors_banded(Shake shake) {
  const std::size_t load = enemy_projectiles.size() + player_projectiles.size() + particles.size();
  if (draw_threads.threads < 2 ||
      load < static_cast<std::size_t>(std::max(0, draw_threads.min_actors)) ||
      screen.damage_rows() < 2) {
    return false;
  }
  if (!banded_ || banded_->threads_asked() != draw_threads.threads) {
    banded_ = std::make_unique<BandedDrawing>(draw_threads.threads);
  }
  if (banded_->threads() < 2) return false;  // a build without threads
  // Where the work is: per tile row, the pixels each bullet's square covers there.
  const int rows = screen.damage_rows();
  band_weight_.assign(static_cast<std::size_t>(rows), 0.0);
  auto weigh = [&](double y, int reach) { weigh_rows(band_weight_, screen.height(), y, reach); };
  for (const Projectile& p : enemy_projectiles) weigh(p.y + shake.y, p.draw_reach());
  for (const Projectile& p : player_projectiles) weigh(p.y + shake.y, p.draw_reach());
  for (const Particle& p : particles) weigh(p.y + shake.y, std::max(p.radius, 0) + 1);
  banded_->draw(screen, band_weight_, [&](Canvas& band) { draw_actor_layers(band, shake, true); });
  return true;
}

}  // namespace vellicor
