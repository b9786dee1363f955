// The session's drawing: the scene in the design's order, then the HUD. Where the background is
// fixed, it is kept with the HUD's side panels composed over it, and each frame repaints only
// what changed (presentation/kept_background.h); the pixels are those of the plain order.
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

void VellicorGame::draw_actors(Shake shake) {
  for (const LaserBeam& laser : lasers) laser.draw(screen, shake);
  for (const Projectile& p : enemy_projectiles) p.draw(screen, frame, shake);
  for (const Projectile& p : player_projectiles) p.draw(screen, frame, shake);
  for (const auto& enemy : enemies) enemy->draw(screen, shake);
  for (const Particle& particle : particles) particle.draw(screen, shake);
  player.draw(screen, shake, focus_marker);
  for (const FloatingText& text : texts) text.draw(screen, font_sm, shake);
}

}  // namespace vellicor
