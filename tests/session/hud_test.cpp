// The session HUD: its texts (checked as strings) and its bars (probed as pixels).
#include "session/hud.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "enemies/boss.h"
#include "support/headless.h"

namespace vellicor {
namespace {

using vellicor::testing::HeadlessSession;

constexpr Rgb GAUGE_FILL{160, 250, 255};
constexpr Rgb HEALTH_FILL{120, 220, 255};
constexpr Rgb TROUGH{20, 28, 44};
constexpr Rgb BOSS_FILL{255, 140, 180};
constexpr Rgb BOSS_TROUGH{28, 18, 28};
constexpr Rgb BOSS_FRAME{120, 150, 200};

// Pixels of exactly this colour in row y from x0 up to x1 (excluded).
int count_in_row(const Canvas& c, int y, int x0, int x1, Rgb color) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += c.get(x, y) == Rgba(color) ? 1 : 0;
  return n;
}

int count_in_rect(const Canvas& c, IRect r, Rgb color) {
  int n = 0;
  for (int y = r.y; y < r.bottom(); ++y) n += count_in_row(c, y, r.x, r.right(), color);
  return n;
}

TEST(ZeroPadded, SignCountsInTheWidth) {
  struct Case {
    std::int64_t value;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {0, 8, "00000000"},
      {42, 8, "00000042"},
      {-42, 8, "-0000042"},
      {123456789, 8, "123456789"},
      {-123456789, 8, "-123456789"},
      {7, 2, "07"},
      {-1, 2, "-1"},
      {-5, 3, "-05"},
      {std::numeric_limits<std::int64_t>::min(), 8, "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(zero_padded(c.value, c.digits), c.text) << c.value;
}

class Hud : public ::testing::Test {
 protected:
  SessionGame& game() { return *s.game; }
  HudTexts texts() { return hud_texts(game()); }
  const Canvas& drawn() {
    game().draw();
    return s.screen;
  }
  HeadlessSession s;
};

TEST_F(Hud, ScoreLinesAndChain) {
  struct Case {
    const char* what;
    std::function<void(SessionGame&)> set;
    int line;  // score line index, or -1 for the chain meter, -2 for the health text
    const char* text;
  };
  const Case cases[] = {
      {"fresh score", [](SessionGame&) {}, 0, "SCORE  00000000"},
      {"fresh hi-score", [](SessionGame&) {}, 1, "HI-SCORE  00000000"},
      {"before the first wave", [](SessionGame&) {}, 2, "WAVE   00/10"},
      {"first wave", [](SessionGame& g) { g.wave_index = 0; }, 2, "WAVE   01/10"},
      {"last wave", [](SessionGame& g) { g.wave_index = 9; }, 2, "WAVE   10/10"},
      {"after victory", [](SessionGame& g) { g.wave_index = 10; }, 2, "WAVE   10/10"},
      {"combo 0", [](SessionGame&) {}, 3, "COMBO  x1.00"},
      {"combo 5", [](SessionGame& g) { g.combo = 5; }, 3, "COMBO  x1.40"},
      {"combo 32", [](SessionGame& g) { g.combo = 32; }, 3, "COMBO  x3.50"},
      {"combo 99", [](SessionGame& g) { g.combo = 99; }, 3, "COMBO  x3.50"},
      {"chain at combo 0", [](SessionGame&) {}, -1, "CHAIN x1.00"},
      {"chain at combo 5", [](SessionGame& g) { g.combo = 5; }, -1, "CHAIN x1.40"},
      {"chain at combo 40", [](SessionGame& g) { g.combo = 40; }, -1, "CHAIN x3.50"},
      {"nine digits", [](SessionGame& g) { g.score = 123456789; }, 0, "SCORE  123456789"},
      {"negative", [](SessionGame& g) { g.score = -42; }, 0, "SCORE  -0000042"},
      {"hi-score", [](SessionGame& g) { g.high_score = 98765; }, 1, "HI-SCORE  00098765"},
      {"graze", [](SessionGame& g) { g.graze = 7; }, 4, "GRAZE  007"},
      {"graze beyond", [](SessionGame& g) { g.graze = 1234; }, 4, "GRAZE  1234"},
      {"parry", [](SessionGame& g) { g.parry_chain = 12; }, 5, "PARRY  012"},
      {"clear", [](SessionGame& g) { g.clear_bonus = 250; }, 6, "CLEAR  0250"},
      {"full health", [](SessionGame&) {}, -2, "HP 12/12"},
      {"no health", [](SessionGame& g) { g.player.hp = 0; }, -2, "HP 0/12"},
  };
  for (const Case& c : cases) {
    HeadlessSession fresh;
    c.set(*fresh.game);
    const HudTexts t = hud_texts(*fresh.game);
    const std::string& got = c.line >= 0    ? t.score_lines[c.line]
                             : c.line == -1 ? t.chain
                                            : t.health;
    EXPECT_EQ(got, c.text) << c.what;
  }
}

// Any number the profile loader accepts (a hand-edited best is clamped to the 64-bit limit), and
// any the counters could reach, keeps its line inside the right panel, so the panels stay kept
// and repaint only what changes. A number too long for the panel is shown cut to thousands,
// millions, ... with the unit's letter, never above its value.
TEST(HudFit, EveryScoreLineStaysInsideItsPanel) {
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* what;
    std::function<void(SessionGame&)> set;
    int line;
    const char* label;
    std::int64_t value;
  };
  const Case cases[] = {
      {"best at the limit", [](SessionGame& g) { g.high_score = MAX; }, 1, "HI-SCORE  ", MAX},
      {"best at the lower limit", [](SessionGame& g) { g.high_score = MIN; }, 1, "HI-SCORE  ", MIN},
      {"best of 17 digits", [](SessionGame& g) { g.high_score = 12345678901234567; }, 1,
       "HI-SCORE  ", 12345678901234567},
      {"score at the limit", [](SessionGame& g) { g.score = MAX; }, 0, "SCORE  ", MAX},
      {"clear bonus at the limit", [](SessionGame& g) { g.clear_bonus = MAX; }, 6, "CLEAR  ", MAX},
      {"graze at the int limit", [](SessionGame& g) { g.graze = 2147483647; }, 4, "GRAZE  ",
       2147483647},
  };
  for (const Case& c : cases) {
    HeadlessSession fresh;
    SessionGame& g = *fresh.game;
    c.set(g);
    const HudTexts t = hud_texts(g);
    std::vector<KeptBackground::Slot> slots;
    hud_panel_slots(g, t, slots);
    for (const KeptBackground::Slot& slot : slots) {
      const IRect r = slot.rect;
      const IRect& panel = r.x >= HUD_RIGHT_PANEL.x ? HUD_RIGHT_PANEL : HUD_LEFT_PANEL;
      EXPECT_TRUE(r.x >= panel.x && r.y >= panel.y && r.bottom() <= panel.bottom() &&
                  r.right() <= panel.right())
          << c.what << ": " << slot.key;
      // A score line keeps the margin it has on the left (24 px) on the right too.
      if (&panel == &HUD_RIGHT_PANEL) {
        EXPECT_LE(r.right(), panel.right() - 24) << slot.key;
      }
    }
    EXPECT_TRUE(hud_parts_apart(g, t, slots)) << c.what;

    // What is shown is the label and the value cut toward zero to a power of a thousand.
    const std::string& line = t.score_lines[c.line];
    ASSERT_EQ(line.rfind(c.label, 0), 0u) << c.what << ": " << line;
    std::string shown = line.substr(std::string(c.label).size());
    const std::string units = "KMGTPE";
    std::int64_t expected = c.value;
    const std::size_t unit = units.find(shown.back());
    if (unit != std::string::npos) {
      shown.pop_back();
      for (std::size_t k = 0; k <= unit; ++k) expected /= 1000;
    }
    EXPECT_EQ(shown, std::to_string(expected)) << c.what << ": " << line;
  }
}

// However many keys the profile binds to shoot, and however long their names, the end-of-run
// prompt stays within the playfield (so off both panels) and names only keys that are bound.
TEST(HudFit, TheEndPromptStaysWithinThePlayfield) {
  std::vector<KeyCode> letters;
  for (char c = 'a'; c <= 'z'; ++c) letters.push_back(keys::letter(c));
  const KeyCode MEMSUBTRACT = (1 << 30) | 0xD4;  // SDL's "Keypad MemSubtract"
  struct Case {
    const char* what;
    std::vector<KeyCode> shoot;
    const char* prompt;  // expected exactly, or nullptr: only fitted
  };
  const Case cases[] = {
      {"one key", {keys::letter('j')}, "Press J to retry"},
      {"two short keys: the first is named", {keys::letter('j'), keys::SPACE}, "Press J to retry"},
      {"both shift keys", {keys::LSHIFT, keys::RSHIFT}, nullptr},
      {"every letter", letters, nullptr},
      {"one key with a long name", {MEMSUBTRACT}, nullptr},
  };
  for (const Case& c : cases) {
    HeadlessSession fresh;
    SessionGame& g = *fresh.game;
    for (auto& [action, codes] : g.controls) {
      if (action == Action::shoot) codes = c.shoot;
    }
    for (const GameState state : {GameState::gameover, GameState::victory}) {
      g.state = state;
      const HudTexts t = hud_texts(g);
      const IRect r = centred_text_bounds(g.font_md, t.end_prompt, PLAYFIELD_CENTER_X, 0);
      EXPECT_GE(r.x, PLAYFIELD_LEFT) << c.what << ": " << t.end_prompt;
      EXPECT_LE(r.right(), PLAYFIELD_RIGHT) << c.what << ": " << t.end_prompt;
      std::vector<KeptBackground::Slot> slots;
      hud_panel_slots(g, t, slots);
      EXPECT_TRUE(hud_parts_apart(g, t, slots)) << c.what;
      if (state == GameState::gameover && c.prompt) {
        EXPECT_EQ(t.end_prompt, c.prompt);
      }
      // The first bound key's name, or the action's.
      const std::string verb = state == GameState::gameover ? " to retry" : " to return";
      const bool named =
          t.end_prompt == "Press " + first_key_label(g.controls, Action::shoot) + verb ||
          t.end_prompt == "Press SHOOT" + verb;
      EXPECT_TRUE(named) << c.what << ": " << t.end_prompt;
    }
  }
}

TEST_F(Hud, FixedControlLines) {
  const HudTexts t = texts();
  EXPECT_EQ(t.control_lines[0], "SHOOT  J");
  EXPECT_EQ(t.control_lines[1], "PARRY  K");
  EXPECT_EQ(t.control_lines[2], "DASH  SHIFT");
}

TEST(HudBindings, ControlLinesAndPromptsShowTheFirstBoundKey) {
  struct Case {
    const char* name;
    Controls controls;
    const char* shoot;
    const char* parry;
    const char* dash;
  };
  const Case cases[] = {
      {"the designed keys", testing::test_controls(), "SHOOT  J", "PARRY  K", "DASH  SHIFT"},
      {"rebound",
       {{Action::shoot, {keys::letter('z')}},
        {Action::parry, {keys::SPACE, keys::letter('k')}},
        {Action::dash, {keys::RSHIFT}}},
       "SHOOT  Z",
       "PARRY  SPACE",
       "DASH  SHIFT"},
      {"arrows and nothing bound",
       {{Action::shoot, {keys::UP}}},
       "SHOOT  UP",
       "PARRY  PARRY",
       "DASH  DASH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSession s;
    s.game->set_controls(c.controls);
    s.game->state = GameState::gameover;
    const HudTexts t = hud_texts(*s.game);
    EXPECT_EQ(t.control_lines[0], c.shoot);
    EXPECT_EQ(t.control_lines[1], c.parry);
    EXPECT_EQ(t.control_lines[2], c.dash);
    // The prompt names the first key alone ("SHOOT  Z" and "Press Z to retry").
    EXPECT_EQ(t.end_prompt, "Press " + std::string(c.shoot + 7) + " to retry");
  }
}

TEST_F(Hud, EndMessagesByState) {
  HudTexts t = texts();
  EXPECT_EQ(t.end_title, "");
  EXPECT_EQ(t.end_prompt, "");

  game().state = GameState::gameover;
  t = texts();
  EXPECT_EQ(t.end_title, "GAME OVER");
  EXPECT_EQ(t.end_bonus, "");
  EXPECT_EQ(t.end_prompt, "Press J to retry");

  game().state = GameState::victory;
  game().victory_bonus = 7500;
  t = texts();
  EXPECT_EQ(t.end_title, "STAGE CLEARED");
  EXPECT_EQ(t.end_bonus, "BONUS +7500");
  EXPECT_EQ(t.end_prompt, "Press J to return");
}

TEST_F(Hud, ParryGaugeFill) {
  struct Case {
    int timer, cooldown, window;
    int width;
  };
  const Case cases[] = {
      {12, 0, 13, 264},  // window just opened, nothing parried yet
      {0, 34, 13, 0},    // window just closed
      {0, 16, 13, 151},  // just struck
      {0, 0, 13, 286},   // neither timer runs
      {18, 0, 13, 286},  // a window lengthened by parries: full, not wider
      {5, 0, 0, 286},    // a zero window length counts as 1
      {0, 40, 13, 0},    // a cooldown longer than 34 does not go below empty
  };
  for (const Case& c : cases) {
    game().player.parry_timer = c.timer;
    game().player.parry_cooldown = c.cooldown;
    game().player.parry_window = c.window;
    const Canvas& screen = drawn();
    // The gauge fill's middle row (75 .. 80), along the trough (44 .. 335).
    EXPECT_EQ(count_in_row(screen, 77, 44, 336, GAUGE_FILL), c.width)
        << c.timer << "/" << c.cooldown;
    EXPECT_EQ(count_in_row(screen, 78, 44, 336, GAUGE_FILL), c.width);
    if (c.width > 0) {
      EXPECT_EQ(screen.get(47, 77), Rgba(GAUGE_FILL));
    }
    if (c.width < 286) {
      EXPECT_EQ(screen.get(47 + c.width, 77), Rgba(TROUGH));
    }
  }
}

TEST_F(Hud, HealthFill) {
  struct Case {
    int hp;
    int width;
  };
  for (const Case& c : {Case{12, 286}, Case{6, 143}, Case{1, 23}, Case{0, 0}}) {
    game().player.hp = c.hp;
    const Canvas& screen = drawn();
    EXPECT_EQ(count_in_row(screen, 52, 44, 336, HEALTH_FILL), c.width) << c.hp;
    EXPECT_EQ(screen.get(200, 52), Rgba(c.width > 153 ? HEALTH_FILL : TROUGH)) << c.hp;
    EXPECT_EQ(screen.get(44, 52), (Rgba{70, 90, 130}));  // the frame stays
  }
}

TEST_F(Hud, BossBar) {
  auto boss = std::make_shared<BlueSovereign>(640, 120);
  game().current_boss = boss;
  game().banner_timer = 0;
  struct Case {
    int hp;
    int width;
  };
  for (const Case& c : {Case{84, 438}, Case{42, 219}, Case{1, 5}}) {
    boss->hp = c.hp;
    const Canvas& screen = drawn();
    EXPECT_EQ(count_in_row(screen, 30, 418, 862, BOSS_FILL), c.width) << c.hp;
    EXPECT_EQ(screen.get(421, 30), Rgba(BOSS_FILL));
    EXPECT_EQ(screen.get(418, 30), Rgba(BOSS_FRAME));
    EXPECT_EQ(screen.get(861, 30), Rgba(BOSS_FRAME));
    if (c.width < 438) {
      EXPECT_EQ(screen.get(421 + c.width, 30), Rgba(BOSS_TROUGH));
    }
  }
  // A dead boss, or none, shows no bar.
  boss->alive = false;
  EXPECT_EQ(count_in_row(drawn(), 30, 418, 862, BOSS_TROUGH), 0);
  game().current_boss.reset();
  EXPECT_EQ(count_in_row(drawn(), 30, 418, 862, BOSS_FRAME), 0);
}

TEST_F(Hud, ChainMeterTurnsGreyWhenTheComboTimerIsOut) {
  const Rgb lit{255, 245, 255};
  const Rgb grey{160, 175, 200};
  const TextSize size = game().font_md.measure("CHAIN x1.40");
  ASSERT_GT(size.w, 0);
  const IRect meter{44, 590, size.w, size.h};
  game().combo = 5;
  game().combo_timer = 3;
  EXPECT_GT(count_in_rect(drawn(), meter, lit), 0);
  EXPECT_EQ(count_in_rect(drawn(), meter, grey), 0);
  game().combo_timer = 0;
  EXPECT_EQ(count_in_rect(drawn(), meter, lit), 0);
  EXPECT_GT(count_in_rect(drawn(), meter, grey), 0);
  // The frame in which the timer runs out still shows the old multiplier; the next one x1.00.
  game().combo_timer = 1;
  game().update();
  EXPECT_EQ(game().combo_timer, 0);
  EXPECT_EQ(texts().chain, "CHAIN x1.40");
  EXPECT_FALSE(texts().chain_lit);
  game().update();
  EXPECT_EQ(texts().chain, "CHAIN x1.00");
}

TEST_F(Hud, NoBannerInTheEndStates) {
  const IRect banner_area{PLAYFIELD_LEFT + 4, 30, PLAYFIELD_WIDTH - 8, 90};
  const Rgb banner{245, 250, 255};
  struct Case {
    GameState state;
    bool shown;
  };
  for (const Case& c : {Case{GameState::playing, true}, Case{GameState::gameover, false},
                        Case{GameState::victory, false}}) {
    game().state = c.state;
    game().banner_timer = 60;
    EXPECT_EQ(count_in_rect(drawn(), banner_area, banner) > 0, c.shown) << name(c.state);
    EXPECT_EQ(texts().banner, c.shown);
  }
  game().state = GameState::playing;
  game().banner_timer = 0;
  EXPECT_EQ(count_in_rect(drawn(), banner_area, banner), 0);
}

TEST_F(Hud, PanelsOverTheBackground) {
  const auto over = testing::layered;
  const Rgba veil{8, 12, 24, 96};
  const Rgba panel{12, 18, 30, 148};
  const Canvas& screen = drawn();
  EXPECT_EQ(screen.get(200, 400), over({10, 14, 24}, {veil, panel}));
  EXPECT_EQ(screen.get(1100, 400), over({10, 14, 24}, {veil, panel}));
  EXPECT_EQ(screen.get(10, 400), over({10, 14, 24}, {veil}));  // outside the panels
  EXPECT_EQ(screen.get(22, 400), (Rgba{68, 96, 150}));
  EXPECT_EQ(screen.get(23, 400), (Rgba{68, 96, 150}));
  EXPECT_EQ(screen.get(1257, 400), (Rgba{68, 96, 150}));
  // Score lines: text and shadow within the right panel's first line.
  const IRect first_line{946, 46, 300, 24};
  EXPECT_GT(count_in_rect(screen, first_line, {225, 236, 255}), 0);
  EXPECT_GT(count_in_rect(screen, {948, 48, 300, 24}, {10, 14, 24}), 0);
}

TEST_F(Hud, VictoryMessageIsDrawn) {
  game().state = GameState::victory;
  game().victory_bonus = 7500;
  const Canvas& screen = drawn();
  EXPECT_GT(count_in_rect(screen, {400, 290, 480, 44}, {220, 250, 255}), 0);  // STAGE CLEARED
  EXPECT_GT(count_in_rect(screen, {400, 348, 480, 32}, {255, 232, 170}), 0);  // BONUS
  EXPECT_GT(count_in_rect(screen, {400, 392, 480, 32}, {245, 245, 255}), 0);  // Press J
}

TEST_F(Hud, WaveBannerIsDrawnOn120ConsecutiveFramesFromTheWaveStart) {
  const IRect banner_area{PLAYFIELD_LEFT + 4, 30, PLAYFIELD_WIDTH - 8, 60};
  const Rgb banner{245, 250, 255};
  while (game().wave_index < 0) game().update();
  ASSERT_EQ(game().banner_text, "01/10");
  game().player.invuln = 1 << 20;  // the first wave may not end the run meanwhile
  for (int f = 0; f <= 120; ++f) {
    if (f > 0) game().update();
    EXPECT_EQ(count_in_rect(drawn(), banner_area, banner) > 0, f < 120)
        << "frame " << f << " of the wave, banner timer " << game().banner_timer;
  }
}

}  // namespace
}  // namespace vellicor
