// The session's rules of reward: the combo multiplier, scored events and grazes. The collision
// passes are in collisions.cpp.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "session/vellicor_game.h"

namespace vellicor {

namespace {

constexpr Rgb SCORE_TEXT{240, 245, 255};
constexpr Rgb GRAZE_TEXT{220, 240, 255};
constexpr int COMBO_MAX = 99;
// Floating texts are drawn centred in the 18 px font, about 10 px a character: two overlap when
// they are closer than a line height and than half their widths added.
constexpr double TEXT_LINE = 18;
constexpr double TEXT_HALF_CHAR = 5;
constexpr int TEXT_SPREAD_TRIES = 8;

}  // namespace

double combo_multiplier(int combo) {
  return 1.0 + std::min(2.5, combo * 0.08);
}

int raise_combo(int combo, int by) {
  return std::min(COMBO_MAX, combo + by);
}

void VellicorGame::add_score(std::int64_t amount, double x, double y, const std::string& label) {
  // Truncated toward zero: 90 at combo 2 is 104 (104.4), not 105.
  const std::int64_t total = static_cast<std::int64_t>(amount * combo_multiplier(combo));
  score += total;
  add_text(FloatingText{label.empty() ? "+" + std::to_string(total) : label, x, y, -0.45, 45,
                        SCORE_TEXT});
  if (score > high_score) {
    high_score = score;
    save_high_score();
  }
}

void VellicorGame::add_text(FloatingText text) {
  if (numbers().spread_texts) {
    // Lifted a line at a time, a few lines at most, off every text it would land on; the
    // design (NORMAL) lets them overlap.
    for (int tries = 0; tries < TEXT_SPREAD_TRIES; ++tries) {
      const bool lands_on_one =
          std::any_of(texts.begin(), texts.end(), [&](const FloatingText& other) {
            const double half_widths =
                TEXT_HALF_CHAR * static_cast<double>(other.text.size() + text.text.size());
            return other.life > 0 && std::abs(other.x - text.x) < half_widths &&
                   std::abs(other.y - text.y) < TEXT_LINE;
          });
      if (!lands_on_one) break;
      text.y -= TEXT_LINE;
    }
  }
  texts.push_back(std::move(text));
}

void VellicorGame::handle_graze() {
  for (Projectile& p : enemy_projectiles) {
    if (!p.alive || p.grazed) continue;
    const bool near = circle_hit(p.x, p.y, p.radius, player.x, player.y, player.radius + 28);
    const bool strikes = circle_hit(p.x, p.y, p.radius, player.x, player.y, player.hit_radius);
    if (!near || strikes) continue;
    p.grazed = true;
    graze += 1;
    combo = raise_combo(combo, 1);
    combo_timer = 180;
    // Straight into the score: no multiplier, and no high-score check or save until the next
    // add_score (or the victory) — high_score may lag behind score meanwhile.
    score += 15;
    add_text(FloatingText{"GRAZE +15", p.x, p.y, -0.3, 30, GRAZE_TEXT});
  }
}

}  // namespace vellicor
