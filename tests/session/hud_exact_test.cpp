// The session frame keeps its background with the HUD's panel veils already blended in and
// repaints only what the last frame drew. These tests hold it to the plain drawing, bit for bit:
// the background drawn by the hook, every actor, then the HUD with both veils blended whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "enemies/roster.h"
#include "session/hud.h"
#include "support/autoplay.h"
#include "support/headless.h"

namespace vellicor::testing {
namespace {

// The same state drawn the plain way, onto the game's own screen (the hooks draw there).
void draw_plain(SessionGame& g) {
  const Shake shake{0, 0};
  g.draw_background(shake);
  for (const LaserBeam& laser : g.lasers) laser.draw(g.screen, shake);
  for (const Projectile& p : g.enemy_projectiles) p.draw(g.screen, g.frame, shake);
  for (const Projectile& p : g.player_projectiles) p.draw(g.screen, g.frame, shake);
  for (const auto& enemy : g.enemies) enemy->draw(g.screen, shake);
  for (const Particle& particle : g.particles) particle.draw(g.screen, shake);
  g.player.draw(g.screen, shake);
  for (const FloatingText& text : g.texts) text.draw(g.screen, g.font_sm, shake);
  draw_ui(g.screen, g, hud_texts(g), HudParts::all);
}

// Something drawn close enough to a side panel that it may reach into it (glows, texts).
bool near_a_panel(const SessionGame& g) {
  auto near = [](double x) { return x < PLAYFIELD_LEFT + 40 || x > PLAYFIELD_RIGHT - 40; };
  for (const Projectile& p : g.enemy_projectiles) {
    if (near(p.x)) return true;
  }
  for (const Projectile& p : g.player_projectiles) {
    if (near(p.x)) return true;
  }
  for (const Particle& p : g.particles) {
    if (near(p.x)) return true;
  }
  for (const FloatingText& t : g.texts) {
    if (near(t.x)) return true;
  }
  return false;
}

// Draws the frame the optimised way, then the plain way, and compares.
::testing::AssertionResult frame_is_exact(SessionGame& g) {
  const std::size_t n = std::size_t(WIDTH) * HEIGHT;
  static std::vector<std::uint32_t> fast;  // reused: a fresh 3.6 MB per frame costs page faults
  g.draw();
  const Canvas& screen = g.screen;
  fast.assign(screen.pixels(), screen.pixels() + n);
  draw_plain(g);
  const std::uint32_t* a = fast.data();
  const std::uint32_t* b = screen.pixels();
  const std::size_t i = std::size_t(std::mismatch(a, a + n, b).first - a);
  if (i < n) {
    return ::testing::AssertionFailure() << "pixel (" << i % WIDTH << ", " << i / WIDTH
                                         << "): drawn " << std::hex << a[i] << ", plain " << b[i];
  }
  return ::testing::AssertionSuccess();
}

TEST(HudExact, AutoplayedStoryMatchesThePlainDrawing) {
  HeadlessSession s(2026);
  SessionGame& g = *s.game;
  Autoplay pilot;
  int panel_frames = 0;  // frames in which something may reach a side panel
  int laser_frames = 0;
  int compared = 0;
  ASSERT_TRUE(frame_is_exact(g));
  for (int f = 1; f <= 2200; ++f) {
    s.keyboard.keys = pilot.decide(g);
    g.update();
    const bool near = near_a_panel(g);
    const bool interesting = near || !g.lasers.empty();
    panel_frames += near;
    laser_frames += !g.lasers.empty();
    // Every 11th frame, and more often while something crosses a panel. The frames between are
    // drawn the optimised way only, so each compared frame repaints over the one before it.
    if (f % 11 == 0 || (interesting && f % 4 == 0)) {
      ASSERT_TRUE(frame_is_exact(g)) << "frame " << f << ", wave " << g.wave_index + 1;
      ++compared;
    } else {
      g.draw();
    }
  }
  EXPECT_EQ(g.result, GameState::victory);
  // The run really exercised the cases that matter.
  EXPECT_GT(panel_frames, 50);
  EXPECT_GT(laser_frames, 50);
  EXPECT_GT(compared, 300);
}

struct Case {
  const char* name;
  void (*setup)(SessionGame& g);
};

Projectile bullet(double x, double y, int radius) {
  return Projectile(x, y, 0.0, 0.0, radius, 1, Team::enemy, Rgb{150, 220, 255});
}

std::shared_ptr<Enemy> nova(SessionGame& g, double x, double y) {
  return std::make_shared<BlueNova>(x, y, g.rng);
}

const Case CASES[] = {
    {"bullet half inside the left panel",
     [](SessionGame& g) {
       g.enemy_projectiles.push_back(bullet(HUD_LEFT_PANEL.right() + 2, 300, 9));
     }},
    {"bullet half inside the right panel",
     [](SessionGame& g) { g.enemy_projectiles.push_back(bullet(HUD_RIGHT_PANEL.x - 3, 455, 9)); }},
    {"reflected bullets deep in both panels",
     [](SessionGame& g) {
       for (int k = 0; k < 12; ++k) {
         g.player_projectiles.push_back(bullet(262 + 63 * k % 100, 30 + 57 * k, 4 + k));
         g.enemy_projectiles.push_back(bullet(1018 - 37 * k % 90, 690 - 55 * k, 9));
       }
     }},
    {"particles on the panel corners",
     [](SessionGame& g) {
       g.particles.push_back({22, 22, 0, 0, 30, Rgb{255, 200, 120}, 6});
       g.particles.push_back({1257, 697, 0, 0, 20, Rgb{255, 120, 200}, 5});
       g.particles.push_back({357, 697, 0, 0, 36, Rgb{120, 255, 200}, 3});
     }},
    {"floating texts straddling the panel edges",
     [](SessionGame& g) {
       g.texts.push_back(
           {"PARRY +1234", double(HUD_LEFT_PANEL.right()), 400, -1, 40, {255, 255, 160}});
       g.texts.push_back({"GRAZE +20", double(HUD_RIGHT_PANEL.x), 21, -1, 40, {200, 255, 255}});
     }},
    {"warning laser crossing the left panel",
     [](SessionGame& g) {
       const auto owner = nova(g, 420, 110);
       g.lasers.emplace_back(owner, 165.0, 18, 30, 22);
     }},
    {"active lasers crossing both panels",
     [](SessionGame& g) {
       const auto owner = nova(g, 640, 120);
       g.enemies.push_back(owner);
       g.lasers.emplace_back(owner, 160.0, 18, 30, 22);
       g.lasers.emplace_back(owner, 20.0, 18, 30, 22);
       g.lasers.emplace_back(owner, 178.0, 18, 30, 22);
       for (LaserBeam& l : g.lasers) l.timer = 15;
     }},
    {"ship at the playfield's left edge, parrying, with its trail",
     [](SessionGame& g) {
       g.player.x = PLAYFIELD_LEFT + 2;
       g.player.y = 600;
       g.player.parry_timer = 8;
       g.player.parry_radius_bonus = 12;
       for (int k = 0; k < 6; ++k)
         g.player.trail.push_back({PLAYFIELD_LEFT + 2.0 + k, 610.0 + 4 * k, 6});
     }},
    {"enemy at the playfield's right edge, hurt",
     [](SessionGame& g) {
       const auto e = nova(g, PLAYFIELD_RIGHT - 4, 650);
       e->hp = 1;
       g.enemies.push_back(e);
     }},
    {"score and best grown by digits, a bullet over the score lines",
     [](SessionGame& g) {
       g.score = 123456789012;
       g.high_score = 987654321098765;
       g.graze = 4321;
       g.enemy_projectiles.push_back(bullet(HUD_RIGHT_PANEL.x + 60, HUD_RIGHT_PANEL.y + 40, 9));
     }},
    {"a best at the integer limit",
     [](SessionGame& g) {
       g.high_score = std::numeric_limits<std::int64_t>::max();
       g.enemy_projectiles.push_back(bullet(HUD_RIGHT_PANEL.x + 200, HUD_RIGHT_PANEL.y + 60, 9));
     }},
    {"a banner long enough to reach into both panels",
     [](SessionGame& g) {
       g.banner_text = "A BANNER FAR WIDER THAN THE PLAYFIELD ITSELF";
       g.banner_timer = 60;
       g.enemy_projectiles.push_back(bullet(HUD_LEFT_PANEL.right() + 2, 300, 9));
     }},
    {"health, gauge and chain all changed",
     [](SessionGame& g) {
       g.player.hp = 3;
       g.player.parry_timer = 5;
       g.combo = 12;
       g.combo_timer = 30;
     }},
    {"boss bar and banner over the playfield",
     [](SessionGame& g) {
       const auto boss = nova(g, 640, 160);
       boss->hp = boss->hp_max / 3;
       g.enemies.push_back(boss);
       g.current_boss = boss;
       g.banner_text = "WARNING";
       g.banner_sub = "a long subtitle under the banner";
       g.banner_timer = 60;
     }},
    // The prompt names the first key alone, so no binding makes it reach into the panels any
    // more; new bindings in mid-run (rebound under the pause menu) recompose the panels' lines.
    {"bindings changed in mid-run, over a finished run",
     [](SessionGame& g) {
       std::vector<KeyCode> keys;
       for (char c = 'z'; c >= 'a'; --c) keys.push_back(keys::letter(c));
       g.set_controls({{Action::shoot, keys}});
       g.state = GameState::gameover;
       g.enemy_projectiles.push_back(bullet(HUD_LEFT_PANEL.right() + 2, 300, 9));
     }},
    {"things at positions that are not numbers",
     [](SessionGame& g) {
       const double nan = std::numeric_limits<double>::quiet_NaN();
       g.enemy_projectiles.push_back(bullet(nan, 300, 9));
       g.particles.push_back({300, nan, 0, 0, 30, Rgb{255, 200, 120}, 6});
       g.texts.push_back({"+10", nan, 300, -1, 40, {255, 255, 160}});
       g.enemy_projectiles.push_back(bullet(HUD_LEFT_PANEL.x + 40, 200, 9));
     }},
};

class HudExactCase : public ::testing::TestWithParam<Case> {};

TEST_P(HudExactCase, MatchesThePlainDrawingAndLeavesNothingBehind) {
  HeadlessSession s(77);
  SessionGame& g = *s.game;
  g.waves.clear();  // no wave will start and clear the hand-made state
  g.banner_timer = 0;
  g.draw();
  g.draw();  // the next frame repaints only what changed
  GetParam().setup(g);
  EXPECT_TRUE(frame_is_exact(g)) << "with the case drawn";
  g.draw();
  EXPECT_TRUE(frame_is_exact(g)) << "drawn again, repainting the same";
  g.enemy_projectiles.clear();
  g.player_projectiles.clear();
  g.particles.clear();
  g.texts.clear();
  g.lasers.clear();
  g.enemies.clear();
  g.player = Player();
  g.draw();  // the frame after the case, drawn over it
  EXPECT_TRUE(frame_is_exact(g)) << "after the case is gone";
}

INSTANTIATE_TEST_SUITE_P(Cases, HudExactCase, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// Whatever else writes to the window between two frames, or a new frame number, the next frame
// is still the plain drawing.
TEST(HudExact, OutsideWritesAndANewFrameNumberAreRepaintedInFull) {
  HeadlessSession s(5);
  SessionGame& g = *s.game;
  g.draw();
  g.draw();
  g.screen.set(100, 100, Rgba(255, 0, 0));
  EXPECT_TRUE(frame_is_exact(g)) << "after a pixel set from outside";
  g.draw();
  g.screen.pixels()[WIDTH * 500 + 640] = 0xFF00FF00u;
  EXPECT_TRUE(frame_is_exact(g)) << "after a raw write";
  g.draw();
  g.screen.fill_rect({0, 0, 200, 200}, Rgba(0, 0, 255));
  EXPECT_TRUE(frame_is_exact(g)) << "after a fill";
  g.frame = 3;  // the backdrop's specks drift with the frame number
  EXPECT_TRUE(frame_is_exact(g)) << "at frame 3";
  g.draw();
  g.frame = 0;
  EXPECT_TRUE(frame_is_exact(g)) << "back at frame 0";
}

}  // namespace
}  // namespace vellicor::testing
