// The session HUD's texts and bar widths, worked out apart from the drawing so they can be
// checked without reading pixels. VellicorGame::draw_ui paints them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "session/vellicor_game.h"

namespace vellicor {

// `value` in decimal with at least `digits` characters, zero-padded after the sign: the sign
// counts in the width (-42 in 8 is "-0000042"); a longer number is written whole.
std::string zero_padded(std::int64_t value, int digits);

// The multiplier with exactly two decimals ("1.40").
std::string two_decimals(double value);

struct HudTexts {
  std::string health;                      // "HP 12/12"
  std::array<std::string, 7> score_lines;  // SCORE, HI-SCORE, WAVE, COMBO, GRAZE, PARRY, CLEAR
  std::string chain;                       // "CHAIN x1.00"
  bool chain_lit = false;                  // bright while combo_timer runs, grey otherwise
  bool banner = false;                     // banner_text / banner_sub shown
  std::array<std::string, 3> control_lines;
  // End message by state; all empty while playing. bonus is empty after a game over.
  std::string end_title;
  std::string end_bonus;
  std::string end_prompt;
};

HudTexts hud_texts(const VellicorGame& game);

// Fill widths in whole pixels, rounded down and kept within their troughs.
int health_fill_width(const Player& player);  // 286 at full health
int parry_gauge_width(const Player& player);  // 286 when no parry timer runs
int boss_fill_width(const Enemy& boss);       // 438 at full health

}  // namespace vellicor
