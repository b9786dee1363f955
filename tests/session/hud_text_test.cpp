// Every text of the session HUD read off the drawn frame at its exact anchor, in its font and
// colour, by the same probe the end-to-end tests use on screenshots.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/vellicor_game.h"
#include "support/headless.h"
#include "support/text_probe.h"

namespace vellicor {
namespace {

using testing::HeadlessSession;

// Handed to probe_text as a single yes/no flag for centre, so a third value added here would be
// probed as if it were top_left.
enum class Anchor { top_left, centre };

// One string the frame must show. The probe looks for it at exactly x, y in this colour, so moving
// a HUD line or changing its colour means changing its row here too.
struct Placed {
  const char* font;  // "sm", "md" or "lg": the session's three fonts
  std::string text;
  Anchor anchor;
  int x, y;
  Rgb color;
};

// One state of the game and the texts to be found in it. The list need not be complete: "game
// over" leaves out the score lines, and a text drawn but not listed fails nothing.
struct Screen {
  const char* name;
  std::function<void(SessionGame&)> set_up;
  std::vector<Placed> texts;
};

constexpr Rgb TEXT{225, 236, 255};
constexpr Rgb CONTROLS{205, 226, 255};
constexpr Anchor TL = Anchor::top_left;
constexpr Anchor C = Anchor::centre;

// The left panel's fixed lines, the same on every screen.
std::vector<Placed> control_lines() {
  // These rows rely on the key bindings a fresh HeadlessSession starts with (J, K and SHIFT).
  return {{"md", "SHOOT  J", TL, 44, 130, CONTROLS},
          {"md", "PARRY  K", TL, 44, 168, CONTROLS},
          {"md", "DASH  SHIFT", TL, 44, 206, CONTROLS}};
}

// The first list is taken by value because it is extended and returned; the caller's own copy
// stays as it was.
std::vector<Placed> with(std::vector<Placed> a, const std::vector<Placed>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(HudTexts, EveryStringAtItsAnchorInItsFontAndColour) {
  const Screen screens[] = {
      {"start of a run: opening banner, grey chain", [](SessionGame&) {},
       with({{"sm", "HP 12/12", TL, 44, 90, TEXT},
             {"sm", "SCORE  00000000", TL, 946, 46, TEXT},
             {"sm", "HI-SCORE  00000000", TL, 946, 70, TEXT},
             {"sm", "WAVE   00/10", TL, 946, 94, TEXT},
             {"sm", "COMBO  x1.00", TL, 946, 118, TEXT},
             {"sm", "GRAZE  000", TL, 946, 142, TEXT},
             {"sm", "PARRY  000", TL, 946, 166, TEXT},
             {"sm", "CLEAR  0000", TL, 946, 190, TEXT},
             {"md", "CHAIN x1.00", TL, 44, 590, {160, 175, 200}},
             {"lg", "STORY 1", C, 640, 60, {245, 250, 255}},
             {"sm", "Trial version", C, 640, 96, {190, 210, 230}}},
            control_lines())},
      {"mid-run: values in every line, lit chain",
       [](SessionGame& g) {
         g.player.hp = 7;
         g.score = 1234;
         g.high_score = 98765;
         // Counted from 0, so 3 reads "04/10". The untouched first screen, before any wave, reads
         // "00/10".
         g.wave_index = 3;
         // 1 + 5 x 0.08 = 1.40, shown both in the COMBO line and in the chain meter.
         g.combo = 5;
         // Any time left lights the chain meter, hence its near-white colour below; the first
         // screen leaves the timer alone and expects grey. No update runs before the draw, so the
         // 10 does not count down.
         g.combo_timer = 10;
         g.graze = 17;
         g.parry_chain = 2;
         g.clear_bonus = 1000;
       },
       with({{"sm", "HP 7/12", TL, 44, 90, TEXT},
             {"sm", "SCORE  00001234", TL, 946, 46, TEXT},
             {"sm", "HI-SCORE  00098765", TL, 946, 70, TEXT},
             {"sm", "WAVE   04/10", TL, 946, 94, TEXT},
             {"sm", "COMBO  x1.40", TL, 946, 118, TEXT},
             {"sm", "GRAZE  017", TL, 946, 142, TEXT},
             {"sm", "PARRY  002", TL, 946, 166, TEXT},
             {"sm", "CLEAR  1000", TL, 946, 190, TEXT},
             {"md", "CHAIN x1.40", TL, 44, 590, {255, 245, 255}}},
            control_lines())},
      {"game over",
       [](SessionGame& g) {
         g.player.hp = 0;
         g.state = GameState::gameover;
       },
       with({{"sm", "HP 0/12", TL, 44, 90, TEXT},
             {"lg", "GAME OVER", C, 640, 340, {255, 220, 220}},
             {"md", "Press J to retry", C, 640, 384, {245, 245, 255}}},
            control_lines())},
      {"victory",
       [](SessionGame& g) {
         g.state = GameState::victory;
         g.victory_bonus = 7500;
         // One past the last wave's index, 9; the line must stop at "10/10" and not show 11.
         g.wave_index = 10;
       },
       with({{"sm", "WAVE   10/10", TL, 946, 94, TEXT},
             {"lg", "STAGE CLEARED", C, 640, 312, {220, 250, 255}},
             {"md", "BONUS +7500", C, 640, 364, {255, 232, 170}},
             {"md", "Press J to return", C, 640, 408, {245, 245, 255}}},
            control_lines())},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    // A new session for each screen, so that no value set for one shows up in the next.
    HeadlessSession s;
    SessionGame& game = *s.game;
    screen.set_up(game);
    game.draw();
    // Lets the probe ask for points off the screen, which come back empty instead of being read
    // out of range. Alpha is dropped because the expected colours have none.
    const auto pixel_at = [&s](int x, int y) -> std::optional<Rgb> {
      if (x < 0 || y < 0 || x >= s.screen.width() || y >= s.screen.height()) return std::nullopt;
      const Rgba p = s.screen.get(x, y);
      return Rgb{p.r, p.g, p.b};
    };
    for (const Placed& t : screen.texts) {
      const std::string font = t.font;
      // A name other than "sm" or "md" falls through to the large font, so a misspelt one shows up
      // as a text not found.
      const Font& f = font == "sm" ? game.font_sm : font == "md" ? game.font_md : game.font_lg;
      // GTEST_SKIP returns from the whole test, so the first unusable font also leaves the
      // remaining texts and screens unprobed.
      if (!f.usable()) GTEST_SKIP() << "no font on this machine";
      const testing::TextProbe probe =
          testing::probe_text(pixel_at, f, t.text, t.color, t.x, t.y, t.anchor == Anchor::centre);
      EXPECT_TRUE(probe.found()) << '"' << t.text << "\" at " << t.x << "," << t.y << ": "
                                 << probe.matched << " of " << probe.total << " pixels";
    }
  }
}

}  // namespace
}  // namespace vellicor
