#include "session/hud.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/font.h"

namespace vellicor {

namespace {

constexpr IRect BOSS_BAR{PLAYFIELD_LEFT + 38, 22, PLAYFIELD_WIDTH - 76, 18};
constexpr int BAR_FILL_WIDTH = HUD_LEFT_PANEL.w - 50;  // 286: health and gauge fills at full
constexpr int BOSS_FILL_WIDTH = BOSS_BAR.w - 6;        // 438
constexpr int COOLDOWN_AFTER_WINDOW = 34;              // parry_cooldown right after a window closes

constexpr Rgb PANEL_BORDER{68, 96, 150};
constexpr Rgb TROUGH{20, 28, 44};
constexpr Rgb HEALTH_FILL{120, 220, 255};
constexpr Rgb HEALTH_FRAME{70, 90, 130};
constexpr Rgb GAUGE_FILL{160, 250, 255};
constexpr Rgb TEXT{225, 236, 255};
constexpr Rgb SHADOW{10, 14, 24};
constexpr Rgb BOSS_TROUGH{28, 18, 28};
constexpr Rgb BOSS_FILL{255, 140, 180};
constexpr Rgb BOSS_FRAME{120, 150, 200};
constexpr Rgb BANNER{245, 250, 255};
constexpr Rgb BANNER_SUB{190, 210, 230};
constexpr Rgb CHAIN_LIT{255, 245, 255};
constexpr Rgb CHAIN_GREY{160, 175, 200};
constexpr Rgb CONTROLS{205, 226, 255};
constexpr Rgb GAMEOVER_TITLE{255, 220, 220};
constexpr Rgb VICTORY_TITLE{220, 250, 255};
constexpr Rgb BONUS{255, 232, 170};
constexpr Rgb PROMPT{245, 245, 255};

// a x num / den rounded down, kept within [0, a]; nothing for a zero or negative den.
int scaled_width(int a, std::int64_t num, std::int64_t den) {
  if (den <= 0) return 0;
  const std::int64_t w = static_cast<std::int64_t>(a) * std::clamp<std::int64_t>(num, 0, den) / den;
  return static_cast<int>(w);
}

void fill_bar(Canvas& screen, IRect r, int radius, Rgb color) {
  if (r.w > 0) screen.fill_rounded_rect(r, radius, color);
}

constexpr int CHAIN_Y = HUD_LEFT_PANEL.y + HUD_LEFT_PANEL.h - 108;  // 108 above the bottom
constexpr int GAMEOVER_TITLE_Y = HEIGHT / 2 - 20;
constexpr int GAMEOVER_PROMPT_Y = HEIGHT / 2 + 24;
constexpr int VICTORY_TITLE_Y = HEIGHT / 2 - 48;
constexpr int VICTORY_BONUS_Y = HEIGHT / 2 + 4;
constexpr int VICTORY_PROMPT_Y = HEIGHT / 2 + 48;

// The score lines' left edge, and the right edge none may pass: the same margin on both sides.
constexpr int SCORE_LINE_X = HUD_RIGHT_PANEL.x + 24;
constexpr int SCORE_LINE_END = HUD_RIGHT_PANEL.x + HUD_RIGHT_PANEL.w - 24;
// "HI-SCORE  00000000", the longest line at its fewest digits: a line no longer than this is
// never measured. (If even that did not fit, the face would be too wide for the HUD as designed,
// and the panels keep the design's texts.)
constexpr std::size_t DESIGNED_LINE_CHARS = 18;

// "{label}{value}" with at least `digits` digits, as the design writes it while that fits in the
// panel. A number too long for it (a hand-edited best near the integer limit) is written in
// thousands, millions, ... up to 10^18 with the unit's letter, cut toward zero so that a best is
// never shown above what it is: 9223372036854775807 becomes 9223372036854M where 13 digits fit.
std::string score_line(const Font& font, const std::string& label, std::int64_t value, int digits) {
  std::string line = label + zero_padded(value, digits);
  if (line.size() <= DESIGNED_LINE_CHARS) return line;
  auto fits = [&](const std::string& text) {
    return SCORE_LINE_X + font.measure(text).w + 2 <= SCORE_LINE_END;  // 2: the shadow
  };
  if (fits(line)) return line;
  for (const char unit : {'K', 'M', 'G', 'T', 'P', 'E'}) {
    value /= 1000;
    line = label + std::to_string(value) + unit;
    if (fits(line)) break;
  }
  return line;
}

// "Press {key} to {verb}" with the first key bound to shoot, kept within the playfield: a key
// whose name is too long for it gives way to the action's name.
std::string end_prompt(const VellicorGame& game, const char* verb) {
  auto prompt = [&](const std::string& label) { return "Press " + label + " to " + verb; };
  const std::string text = prompt(first_key_label(game.controls, Action::shoot));
  const IRect r = centred_text_bounds(game.font_md, text, PLAYFIELD_CENTER_X, 0);
  if (r.x >= PLAYFIELD_LEFT && r.x + r.w <= PLAYFIELD_RIGHT) return text;
  return prompt("SHOOT");
}

constexpr IRect health_trough_rect() {
  return {HUD_LEFT_PANEL.x + 22, HUD_LEFT_PANEL.y + 22, HUD_LEFT_PANEL.w - 44, 18};
}
constexpr IRect gauge_trough_rect() {
  return {HUD_LEFT_PANEL.x + 22, HUD_LEFT_PANEL.y + 50, HUD_LEFT_PANEL.w - 44, 12};
}

}  // namespace

std::string zero_padded(std::int64_t value, int digits) {
  // printf's zero flag pads after the sign and counts the sign in the width, as wanted.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%0*" PRId64, std::clamp(digits, 0, 32), value);
  return buf;
}

std::string two_decimals(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

int health_fill_width(const Player& player) {
  return scaled_width(BAR_FILL_WIDTH, player.hp, player.hp_max);
}

int parry_gauge_width(const Player& player) {
  double ratio = 1.0;
  if (player.parry_timer > 0) {
    ratio = static_cast<double>(player.parry_timer) / std::max(1, player.parry_window);
  } else if (player.parry_cooldown > 0) {
    ratio = 1.0 - static_cast<double>(player.parry_cooldown) / COOLDOWN_AFTER_WINDOW;
  }
  // A window lengthened by parries gives a ratio above 1: a full gauge.
  return static_cast<int>(std::floor(BAR_FILL_WIDTH * std::clamp(ratio, 0.0, 1.0)));
}

int boss_fill_width(const Enemy& boss) {
  return scaled_width(BOSS_FILL_WIDTH, boss.hp, boss.hp_max);
}

HudTexts hud_texts(const VellicorGame& game) {
  HudTexts t;
  t.health = "HP " + std::to_string(game.player.hp) + "/" + std::to_string(game.player.hp_max);

  const int wave_count = static_cast<int>(game.waves.size());
  const int wave = std::min(game.wave_index + 1, wave_count);
  const std::string multiplier = two_decimals(combo_multiplier(game.combo));
  const Font& font = game.font_sm;
  t.score_lines = {
      score_line(font, "SCORE  ", game.score, 8),
      score_line(font, "HI-SCORE  ", game.high_score, 8),
      "WAVE   " + zero_padded(wave, 2) + "/" + zero_padded(wave_count, 2),
      "COMBO  x" + multiplier,
      score_line(font, "GRAZE  ", game.graze, 3),
      score_line(font, "PARRY  ", game.parry_chain, 3),
      score_line(font, "CLEAR  ", game.clear_bonus, 4),
  };
  t.chain = "CHAIN x" + multiplier;
  t.chain_lit = game.combo_timer > 0;
  t.banner = game.banner_timer > 0 && game.state == GameState::playing;
  // The first key bound to each action: "SHOOT  J", "PARRY  K", "DASH  SHIFT" on the default
  // keys, as designed.
  const Controls& controls = game.controls;
  t.control_lines = {"SHOOT  " + first_key_label(controls, Action::shoot),
                     "PARRY  " + first_key_label(controls, Action::parry),
                     "DASH  " + first_key_label(controls, Action::dash)};

  if (game.state == GameState::gameover) {
    t.end_title = "GAME OVER";
    t.end_prompt = end_prompt(game, "retry");
  } else if (game.state == GameState::victory) {
    t.end_title = "STAGE CLEARED";
    t.end_bonus = "BONUS +" + std::to_string(game.victory_bonus);
    t.end_prompt = end_prompt(game, "return");
  }
  game.revise_hud(t);
  return t;
}

namespace {

bool inside(IRect r, IRect outer) {
  return r.w <= 0 || r.h <= 0 ||
         (r.x >= outer.x && r.y >= outer.y && r.right() <= outer.right() &&
          r.bottom() <= outer.bottom());
}

bool meets(IRect a, IRect b) {
  return a.w > 0 && a.h > 0 && a.x < b.right() && b.x < a.right() && a.y < b.bottom() &&
         b.y < a.bottom();
}

}  // namespace

void draw_ui(Canvas& s, const VellicorGame& game, const HudTexts& t, HudParts parts) {
  const bool panels = parts != HudParts::playfield;
  const bool playfield = parts != HudParts::panels;
  const int lx = HUD_LEFT_PANEL.x;
  const int ly = HUD_LEFT_PANEL.y;
  if (panels) {
    s.blend_fill_rect(HUD_LEFT_PANEL, HUD_PANEL_VEIL);
    s.blend_fill_rect(HUD_RIGHT_PANEL, HUD_PANEL_VEIL);
    s.rounded_rect_outline(HUD_LEFT_PANEL, 18, 2, PANEL_BORDER);
    s.rounded_rect_outline(HUD_RIGHT_PANEL, 18, 2, PANEL_BORDER);

    const IRect health_trough = health_trough_rect();
    s.fill_rounded_rect(health_trough, 8, TROUGH);
    fill_bar(s, {lx + 25, ly + 25, health_fill_width(game.player), 12}, 6, HEALTH_FILL);
    s.rounded_rect_outline(health_trough, 8, 2, HEALTH_FRAME);
    draw_text(s, game.font_sm, t.health, TEXT, lx + 22, ly + 68);

    s.fill_rounded_rect(gauge_trough_rect(), 6, TROUGH);
    fill_bar(s, {lx + 25, ly + 53, parry_gauge_width(game.player), 6}, 4, GAUGE_FILL);

    for (int i = 0; i < static_cast<int>(t.score_lines.size()); ++i) {
      const int x = SCORE_LINE_X;
      const int y = HUD_RIGHT_PANEL.y + 24 + 24 * i;
      draw_text(s, game.font_sm, t.score_lines[i], SHADOW, x + 2, y + 2);
      draw_text(s, game.font_sm, t.score_lines[i], TEXT, x, y);
    }
  }

  if (playfield && game.current_boss && game.current_boss->alive) {
    s.fill_rounded_rect(BOSS_BAR, 8, BOSS_TROUGH);
    fill_bar(s,
             {BOSS_BAR.x + 3, BOSS_BAR.y + 3, boss_fill_width(*game.current_boss), BOSS_BAR.h - 6},
             6, BOSS_FILL);
    s.rounded_rect_outline(BOSS_BAR, 8, 2, BOSS_FRAME);
  }

  if (playfield && t.banner) {
    draw_text_centered(s, game.font_lg, game.banner_text, BANNER, PLAYFIELD_CENTER_X, 60);
    if (!game.banner_sub.empty()) {
      draw_text_centered(s, game.font_sm, game.banner_sub, BANNER_SUB, PLAYFIELD_CENTER_X, 96);
    }
  }

  if (panels) {
    draw_text(s, game.font_md, t.chain, t.chain_lit ? CHAIN_LIT : CHAIN_GREY, lx + 22, CHAIN_Y);
    for (int i = 0; i < static_cast<int>(t.control_lines.size()); ++i) {
      draw_text(s, game.font_md, t.control_lines[i], CONTROLS, lx + 22, ly + 108 + 38 * i);
    }
  }

  if (!playfield) return;
  if (game.state == GameState::gameover) {
    draw_text_centered(s, game.font_lg, t.end_title, GAMEOVER_TITLE, PLAYFIELD_CENTER_X,
                       GAMEOVER_TITLE_Y);
    draw_text_centered(s, game.font_md, t.end_prompt, PROMPT, PLAYFIELD_CENTER_X,
                       GAMEOVER_PROMPT_Y);
  } else if (game.state == GameState::victory) {
    draw_text_centered(s, game.font_lg, t.end_title, VICTORY_TITLE, PLAYFIELD_CENTER_X,
                       VICTORY_TITLE_Y);
    draw_text_centered(s, game.font_md, t.end_bonus, BONUS, PLAYFIELD_CENTER_X, VICTORY_BONUS_Y);
    draw_text_centered(s, game.font_md, t.end_prompt, PROMPT, PLAYFIELD_CENTER_X, VICTORY_PROMPT_Y);
  }
}

void hud_panel_slots(const VellicorGame& game, const HudTexts& t,
                     std::vector<KeptBackground::Slot>& slots) {
  slots.resize(HUD_PANEL_SLOTS);
  std::size_t n = 0;
  auto slot = [&](std::string key, IRect rect) {
    slots[n].key = std::move(key);
    slots[n].rect = rect;
    ++n;
  };
  const int lx = HUD_LEFT_PANEL.x;
  const int ly = HUD_LEFT_PANEL.y;
  slot(std::to_string(health_fill_width(game.player)), health_trough_rect());
  slot(t.health, text_bounds(game.font_sm, t.health, lx + 22, ly + 68));
  slot(std::to_string(parry_gauge_width(game.player)), gauge_trough_rect());
  for (int i = 0; i < static_cast<int>(t.score_lines.size()); ++i) {
    const int x = SCORE_LINE_X;
    const int y = HUD_RIGHT_PANEL.y + 24 + 24 * i;
    IRect r = text_bounds(game.font_sm, t.score_lines[i], x, y);
    r.w += 2;  // and the shadow, 2 px right and down
    r.h += 2;
    slot(t.score_lines[i], r);
  }
  slot(t.chain + (t.chain_lit ? " lit" : " grey"),
       text_bounds(game.font_md, t.chain, lx + 22, CHAIN_Y));
}

bool hud_parts_apart(const VellicorGame& game, const HudTexts& t,
                     const std::vector<KeptBackground::Slot>& slots) {
  for (const KeptBackground::Slot& slot : slots) {
    if (!inside(slot.rect, HUD_LEFT_PANEL) && !inside(slot.rect, HUD_RIGHT_PANEL)) return false;
  }
  // The fixed texts stay where they are; only the parts over the playfield can grow.
  std::vector<IRect> over;
  if (game.current_boss && game.current_boss->alive) over.push_back(BOSS_BAR);
  if (t.banner) {
    over.push_back(centred_text_bounds(game.font_lg, game.banner_text, PLAYFIELD_CENTER_X, 60));
    over.push_back(centred_text_bounds(game.font_sm, game.banner_sub, PLAYFIELD_CENTER_X, 96));
  }
  if (game.state == GameState::gameover) {
    over.push_back(
        centred_text_bounds(game.font_lg, t.end_title, PLAYFIELD_CENTER_X, GAMEOVER_TITLE_Y));
    over.push_back(
        centred_text_bounds(game.font_md, t.end_prompt, PLAYFIELD_CENTER_X, GAMEOVER_PROMPT_Y));
  } else if (game.state == GameState::victory) {
    over.push_back(
        centred_text_bounds(game.font_lg, t.end_title, PLAYFIELD_CENTER_X, VICTORY_TITLE_Y));
    over.push_back(
        centred_text_bounds(game.font_md, t.end_bonus, PLAYFIELD_CENTER_X, VICTORY_BONUS_Y));
    over.push_back(
        centred_text_bounds(game.font_md, t.end_prompt, PLAYFIELD_CENTER_X, VICTORY_PROMPT_Y));
  }
  for (const IRect& r : over) {
    if (meets(r, HUD_LEFT_PANEL) || meets(r, HUD_RIGHT_PANEL)) return false;
  }
  return true;
}

}  // namespace vellicor
