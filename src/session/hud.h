// The session HUD: its texts and bar widths, worked out apart from the drawing so they can be
// checked without reading pixels, and the drawing in two parts, the side panels and what lies
// over the playfield, so the session can keep the panels composed
// (presentation/kept_background.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "presentation/kept_background.h"
#include "session/vellicor_game.h"

namespace vellicor {

// The two translucent side panels, and the veil blended over each.
constexpr IRect HUD_LEFT_PANEL{22, 22, PLAYFIELD_LEFT - 44, HEIGHT - 44};
constexpr IRect HUD_RIGHT_PANEL{PLAYFIELD_RIGHT + 22, 22, WIDTH - PLAYFIELD_RIGHT - 44,
                                HEIGHT - 44};
constexpr Rgba HUD_PANEL_VEIL{12, 18, 30, 148};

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

// The parts of the HUD: the two side panels (veils, outlines, bars and texts, drawing nothing
// outside the panels: the overlay of the session's KeptBackground) and the parts over the playfield
// (boss bar, banner, end-of-run texts).
enum class HudParts { panels, playfield, all };
// Draws those parts in the HUD's order. `all` is the whole HUD over the finished scene.
void draw_ui(Canvas& screen, const VellicorGame& game, const HudTexts& t, HudParts parts);

// The rectangles of the panels that change from frame to frame (the health bar, the health
// text, the parry gauge, the score lines with their shadows, the chain text), each keyed by
// what decides its pixels.
constexpr int HUD_PANEL_SLOTS = 11;
void hud_panel_slots(const VellicorGame& game, const HudTexts& t,
                     std::vector<KeptBackground::Slot>& slots);
// True when the panels' part may be drawn apart from the rest: every slot lies inside its
// panel and no part over the playfield reaches into a panel (a very long prompt might). Then
// drawing the panels' part and then the playfield's gives the pixels of the HUD's own order.
bool hud_parts_apart(const VellicorGame& game, const HudTexts& t,
                     const std::vector<KeptBackground::Slot>& slots);

}  // namespace vellicor
