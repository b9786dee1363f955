// The session's drawing: the scene in the design's order, then the HUD. Where the background is
// fixed, it is kept with the HUD's side panels composed over it, and each frame repaints only
// what changed (presentation/kept_background.h); the pixels are those of the plain order.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "session/hud.h"
#include "session/vellicor_game.h"

namespace vellicor {

void VellicorGame::draw() {
  const Shake shake{0, 0};
  // In bands: where the work is (per row, the pixels each bullet's square covers there; and
  // which rows each reaches, for each band's list) is found on the bands' threads while the HUD
  // and the background are done here.
  const bool banded = draws_in_bands() && bands().threads() >= 2;
  const std::size_t enemy = enemy_projectiles.size();
  const std::size_t own = player_projectiles.size();
  const auto place = [&](std::size_t i) -> std::pair<double, int> {
    if (i < enemy) {
      const Projectile& p = enemy_projectiles[i];
      return {p.y + shake.y, p.draw_reach()};
    }
    if (i < enemy + own) {
      const Projectile& p = player_projectiles[i - enemy];
      return {p.y + shake.y, p.draw_reach()};
    }
    const Particle& p = particles[i - enemy - own];
    return {p.y + shake.y, std::max(p.radius, 0) + 1};
  };
  if (banded) {
    bands().start_weighing(band_reach_, screen.height(), enemy + own + particles.size(), place);
  }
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
      if (banded) {
        // Each band puts the kept picture back on its rows itself, then draws its actors.
        kept_background_.begin_banded(screen, hud_slots_, compose, restore_work_);
        draw_actors_in_bands(shake, &kept_background_);
      } else {
        kept_background_.begin(screen, hud_slots_, compose);
        draw_actor_layers(screen, shake, nullptr, 0);
      }
      draw_texts(shake);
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
  if (banded) {
    draw_actors_in_bands(shake, nullptr);
  } else {
    draw_actor_layers(screen, shake, nullptr, 0);
  }
  draw_texts(shake);
  draw_ui(screen, *this, hud, HudParts::all);
}

VellicorGame::DrawThreads VellicorGame::default_draw_threads() {
  // Four threads reach most of what more would: past them the HUD and its slots, drawn on one
  // core, are much of the frame. Below the threshold a frame is short on one core (the designed
  // game's all are), and bands would keep three more cores busy to save little of it
  // (bench/bands_bench.cpp).
  return {std::clamp(usable_cores(), 1, 4), 1500};
}

void VellicorGame::draw_texts(Shake shake) {
  // Text goes through the font, which is no band's to share: after the bands, on this thread.
  for (const FloatingText& text : texts) text.draw(screen, font_sm, shake);
}

void VellicorGame::draw_actor_layers(Canvas& surface, Shake shake, const std::uint32_t* picked,
                                     std::size_t count) const {
  // With `picked`, only the bullets and particles it names (indices into them in that order:
  // enemy bullets, the ship's, particles) and in that order; the few lasers, enemies and the
  // ship go to every band, which clips them.
  const std::uint32_t* next = picked;
  const std::uint32_t* const end = picked + (picked != nullptr ? count : 0);
  std::size_t base = 0;
  auto each = [&](std::size_t n, auto&& draw_one) {
    if (picked == nullptr) {
      for (std::size_t i = 0; i < n; ++i) draw_one(i);
    } else {
      for (; next != end && *next < base + n; ++next) draw_one(*next - base);
    }
    base += n;
  };
  for (const LaserBeam& laser : lasers) laser.draw(surface, shake);
  each(enemy_projectiles.size(),
       [&](std::size_t i) { enemy_projectiles[i].draw(surface, frame, shake); });
  each(player_projectiles.size(),
       [&](std::size_t i) { player_projectiles[i].draw(surface, frame, shake); });
  for (const auto& enemy : enemies) enemy->draw(surface, shake);
  each(particles.size(), [&](std::size_t i) { particles[i].draw(surface, shake); });
  player.draw(surface, shake, focus_marker);
}

bool VellicorGame::draws_in_bands() const {
  const std::size_t load = enemy_projectiles.size() + player_projectiles.size() + particles.size();
  return draw_threads.threads >= 2 &&
         load >= static_cast<std::size_t>(std::max(0, draw_threads.min_actors)) &&
         screen.damage_rows() >= 2;
}

void VellicorGame::draw_actors_in_bands(Shake shake, const KeptBackground* restore) {
  BandedDrawing& banded = bands();
  banded.weighed();
  if (restore != nullptr) band_reach_.add_work(restore_work_);
  if (band_picked_.size() < std::size_t(banded.threads())) {
    band_picked_.resize(std::size_t(banded.threads()));
  }
  banded.draw(screen, band_reach_, [&](Canvas& band, int b) {
    if (restore != nullptr) restore->restore(band);
    std::vector<std::uint32_t>& picked = band_picked_[std::size_t(b)];
    const std::vector<int>& starts = banded.starts();
    const std::size_t n =
        band_reach_.select(starts[std::size_t(b)], starts[std::size_t(b) + 1], picked);
    draw_actor_layers(band, shake, picked.data(), n);
  });
}

BandedDrawing& VellicorGame::bands() {
  if (!banded_ || banded_->threads_asked() != draw_threads.threads) {
    banded_ = std::make_unique<BandedDrawing>(draw_threads.threads);
  }
  return *banded_;
}

}  // namespace vellicor
