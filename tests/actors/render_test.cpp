// Pixel probes of the actors drawn on an in-memory canvas.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "actor_game.h"

namespace vellicor {
namespace {

using namespace vellicor::testing;  // NOLINT: fixtures

constexpr Rgba CLEAR{0, 0, 0, 0};
constexpr Rgba BODY{170, 230, 255, 255};
constexpr Rgba COCKPIT{255, 255, 255, 255};

::testing::AssertionResult same(Rgba got, Rgba want) {
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << ") instead of ("
         << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

class ShipRender : public ::testing::Test {
 protected:
  Headless h;
  ActorGame game{h};
  Player& ship = game.player;
  Canvas canvas{WIDTH, HEIGHT};

  void redraw() {
    canvas.fill(CLEAR);
    ship.draw(canvas, Shake{});
  }
  // A pixel inside the hull, clear of its outline and of the cockpit.
  Rgba hull_pixel() const {
    return canvas.get(static_cast<int>(ship.x), static_cast<int>(ship.y) + 2);
  }
};

TEST_F(ShipRender, BodyHullOutlineAndCockpitInTheirColours) {
  ship.x = 600.4;
  ship.y = 400.7;  // truncated to (600, 400)
  redraw();
  EXPECT_TRUE(same(canvas.get(600, 402), BODY));
  EXPECT_TRUE(same(canvas.get(600, 396), COCKPIT)) << "cockpit at y - 4";
  EXPECT_TRUE(same(canvas.get(600, 381), Rgba(245, 255, 255))) << "outline near the nose";
  EXPECT_TRUE(same(canvas.get(600, 370), CLEAR)) << "nothing beyond the nose";
  EXPECT_TRUE(same(canvas.get(600 + 39, 400), CLEAR)) << "no parry ring while not parrying";
}

TEST_F(ShipRender, FocusShowsTheHitCircleAtTheTrueCentreOverADimmerHullAndUnfocusedIsAsDesigned) {
  ship.x = 600.4;
  ship.y = 400.7;  // the hit centre is (600, 400), 4 px under the cockpit
  const Rgba hit{60, 255, 90};
  for (const bool focus : {false, true}) {
    SCOPED_TRACE(focus ? "focused" : "unfocused");
    ship.focus = focus;
    redraw();
    // Inside the hit circle (radius hit_radius = 5) it is the marker's green, ringed in black
    // one pixel out; unfocused, the hull and cockpit as designed.
    EXPECT_TRUE(same(canvas.get(600, 402), focus ? hit : BODY));
    EXPECT_TRUE(same(canvas.get(600 + ship.hit_radius - 1, 400), focus ? hit : BODY));
    EXPECT_TRUE(same(canvas.get(600, 400 - ship.hit_radius), focus ? hit : COCKPIT));
    EXPECT_TRUE(same(canvas.get(600 + ship.hit_radius + 1, 400), focus ? Rgba(0, 0, 0) : BODY));
    EXPECT_TRUE(same(canvas.get(607, 402), focus ? Rgba(70, 104, 140) : BODY)) << "the hull";
  }
  // While the body blinks after a hit, the circle still shows.
  ship.focus = true;
  ship.invuln = 4;  // hidden: 4 % 6 >= 3
  redraw();
  EXPECT_TRUE(same(canvas.get(600, 400), hit));
  EXPECT_TRUE(same(canvas.get(607, 402), CLEAR));
  // Its green is no bullet's: every colour a projectile is drawn in is far from it.
  for (const Rgb bullet :
       {Rgb{255, 240, 160}, Rgb{150, 220, 255}, Rgb{160, 230, 255}, Rgb{180, 235, 255},
        Rgb{220, 190, 255}, Rgb{255, 180, 160}, Rgb{255, 150, 190}, Rgb{210, 242, 255},
        Rgb{130, 250, 255}, Rgb{190, 240, 255}, Rgb{255, 255, 255}}) {
    const int distance =
        std::abs(bullet.r - hit.r) + std::abs(bullet.g - hit.g) + std::abs(bullet.b - hit.b);
    EXPECT_GE(distance, 150) << bullet.r << " " << bullet.g << " " << bullet.b;
  }
}

TEST_F(ShipRender, WithoutTheMarkerAFocusedShipIsDrawnExactlyAsAnUnfocusedOne) {
  ship.x = 600.4;
  ship.y = 400.7;
  game.frame_with({KEY_PARRY});  // leaves a trail and an open parry window to draw as well
  ASSERT_TRUE(ship.is_parrying());
  // Shown, hidden by the blink, and shown again: the whole canvas, pixel for pixel.
  for (const int invuln : {0, 4, 6}) {
    SCOPED_TRACE(invuln);
    ship.invuln = invuln;
    ship.focus = false;
    redraw();
    const Canvas designed = canvas;
    ship.focus = true;
    canvas.fill(CLEAR);
    ship.draw(canvas, Shake{}, /*focus_marker=*/false);
    int differing = 0;
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) differing += canvas.get(x, y) == designed.get(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
    // With the marker (the default) the same focused ship is not the designed picture.
    ship.draw(canvas, Shake{}, /*focus_marker=*/true);
    EXPECT_TRUE(
        same(canvas.get(static_cast<int>(ship.x), static_cast<int>(ship.y)), Rgba(60, 255, 90)));
  }
}

TEST_F(ShipRender, ParryRingsWhileParrying) {
  game.frame_with({KEY_PARRY});
  ASSERT_TRUE(ship.is_parrying());
  redraw();
  const int cx = static_cast<int>(ship.x);
  const int cy = static_cast<int>(ship.y);
  for (const auto& d : {std::pair<int, int>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    EXPECT_TRUE(same(canvas.get(cx + 39 * d.first, cy + 39 * d.second), Rgba(110, 235, 255)));
    EXPECT_TRUE(same(canvas.get(cx + 30 * d.first, cy + 30 * d.second), Rgba(210, 250, 255)));
    EXPECT_TRUE(same(canvas.get(cx + 35 * d.first, cy + 35 * d.second), CLEAR))
        << "the rings are outlines";
  }
  EXPECT_TRUE(same(hull_pixel(), BODY)) << "the body still shows inside the rings";
}

TEST_F(ShipRender, BodyBlinksAfterADashHiddenOnTheDashFrame) {
  // Per frame from the dash: hidden (invuln 9), shown 3, hidden 3, then always shown.
  const bool shown[] = {false, true, true, true, false, false, false, true, true, true, true};
  game.frame_with({});
  for (size_t f = 0; f < sizeof shown / sizeof shown[0]; ++f) {
    game.frame_with(f == 0 ? std::initializer_list<KeyCode>{KEY_DASH}
                           : std::initializer_list<KeyCode>{});
    redraw();
    EXPECT_EQ(hull_pixel() == BODY, shown[f]) << "frame N + " << f << ", invuln " << ship.invuln;
  }
}

TEST_F(ShipRender, TrailShowsUnderAHiddenBodyInItsNewestShade) {
  game.frame_with({});
  game.frame_with({KEY_DASH});  // body hidden, newest trail entry (life 11) under it
  redraw();
  EXPECT_TRUE(same(hull_pixel(), Rgba(50, 146, 201)));
  // The previous frame's entry stayed 84 px below, one life older.
  EXPECT_TRUE(same(canvas.get(640, 610), Rgba(50, 133, 183)));
}

// Through the session's own draw: a session with no enemies shows the ship, its parry ring,
// the ring's particles and its shots, ship over particles.
TEST(SessionDraw, ABareSessionShowsTheShipItsParryAndItsShots) {
  Headless h;
  ActorGame game(h);
  game.frame_with({KEY_PARRY, KEY_SHOOT});
  game.draw();
  const int cx = static_cast<int>(game.player.x);
  const int cy = static_cast<int>(game.player.y);
  EXPECT_TRUE(same(h.screen.get(cx, cy + 2), BODY));
  EXPECT_TRUE(same(h.screen.get(cx - 39, cy), Rgba(110, 235, 255)));
  // The ring's first particle, 43.6 px right after one update, radius 2, life 19 of 36.
  EXPECT_TRUE(same(h.screen.get(cx + 43, cy), Rgba(63, 126, 134)));
  const Projectile& shot = game.player_projectiles[1];
  EXPECT_TRUE(same(h.screen.get(static_cast<int>(shot.x), static_cast<int>(shot.y)), COCKPIT));
}

TEST(ProjectileRender, GlowAlpha35AtFrame0Age0AroundAWhiteCore) {
  const Projectile p(500.0, 300.0, 0.0, 0.0, 8, 1, Team::enemy, Rgb{255, 120, 160});
  Canvas canvas(WIDTH, HEIGHT);
  p.draw(canvas, 0, Shake{});
  const Rgba glow = canvas.get(500 + 12, 300);  // outside the body (8), inside the glow (16)
  EXPECT_EQ(glow.a, 35);
  EXPECT_TRUE(same(canvas.get(500 + 6, 300), Rgba(255, 120, 160))) << "body";
  EXPECT_TRUE(same(canvas.get(500 + 3, 300), COCKPIT)) << "core radius 4";
  EXPECT_TRUE(same(canvas.get(500 + 17, 300), CLEAR)) << "glow radius 16";
}

// The glow must equal a disc drawn on its own transparent layer and blended at the truncated
// corner, also at fractional positions and a shake.
TEST(ProjectileRender, GlowMatchesTheLayerItStandsFor) {
  struct Case {
    double x, y;
    int radius, age, frame;
    Shake shake;
  } cases[] = {{300.7, 200.2, 5, 0, 0, {}},
               {301.3, 199.9, 11, 7, 0, {3, -2}},
               {5.5, 10.5, 9, 3, 2, {}},  // partly off the canvas
               {-4.2, 30.0, 8, 1, 0, {}},
               // Near 0 the glow's corner and the body truncate toward zero on opposite sides
               // (the glow's centre a pixel off the body's), and at every edge.
               {1.5, 150.5, 9, 2, 1, {}},
               {200.25, 0.75, 11, 4, 0, {}},
               {399.5, 120.3, 9, 5, 3, {-1, 1}},
               {250.6, 299.9, 8, 6, 0, {}},
               {17.5, 17.5, 9, 0, 0, {}}};
  const Rgba backdrop{20, 30, 60, 255};
  for (const Case& c : cases) {
    Projectile p(c.x, c.y, 0.0, 0.0, c.radius, 1, Team::enemy, Rgb{255, 200, 90});
    p.age = c.age;
    Canvas got(400, 300);
    got.fill(backdrop);
    p.draw(got, c.frame, c.shake);

    Canvas want(400, 300);
    want.fill(backdrop);
    const int glow = static_cast<int>(c.radius * 2.1);
    const double pulse = 0.65 + 0.35 * std::sin(c.frame * 0.16 + c.age * 0.25);
    Canvas layer(2 * glow + 4, 2 * glow + 4);
    layer.fill_circle(glow + 2, glow + 2, glow, Rgba(255, 200, 90, static_cast<int>(55 * pulse)));
    want.blend(layer, static_cast<int>(c.x - glow - 2 + c.shake.x),
               static_cast<int>(c.y - glow - 2 + c.shake.y));
    const int cx = static_cast<int>(c.x + c.shake.x);
    const int cy = static_cast<int>(c.y + c.shake.y);
    want.fill_circle(cx, cy, c.radius, Rgb{255, 200, 90});
    want.fill_circle(cx, cy, std::max(1, c.radius / 2), Rgb{255, 255, 255});

    int differing = 0;
    for (int yy = 0; yy < 300; ++yy) {
      for (int xx = 0; xx < 400; ++xx) differing += got.get(xx, yy) != want.get(xx, yy);
    }
    EXPECT_EQ(differing, 0) << "at (" << c.x << ", " << c.y << ") radius " << c.radius;
  }
}

TEST(EffectsRender, ParticleAndTextAreDarkenedByTheirLife) {
  Canvas canvas(200, 200);
  const Particle p{100.9, 50.2, 0.0, 0.0, 20, Rgb{140, 250, 255}, 3};
  p.draw(canvas, Shake{});
  EXPECT_TRUE(same(canvas.get(100, 50), Rgba(77, 138, 141)));
  EXPECT_TRUE(same(canvas.get(103, 50), Rgba(77, 138, 141)));
  EXPECT_TRUE(same(canvas.get(104, 50), CLEAR));

  const Font font = Font::load("consolas", 18, false);
  if (!font.usable()) GTEST_SKIP() << "no font on this machine";
  const FloatingText t{"88", 100.0, 150.0, -0.45, 30, Rgb{220, 240, 255}};
  t.draw(canvas, font, Shake{});
  // Anti-aliased glyphs: no pixel brighter than the darkened colour (146, 160, 170).
  int inked = 0;
  for (int yy = 120; yy < 180; ++yy) {
    for (int xx = 60; xx < 140; ++xx) {
      const Rgba c = canvas.get(xx, yy);
      if (c.a == 0) continue;
      ++inked;
      EXPECT_LE(c.r, 146);
      EXPECT_LE(c.g, 160);
      EXPECT_LE(c.b, 170);
    }
  }
  EXPECT_GT(inked, 0);
}

// Rows of each colour down one column of a horizontal beam.
struct BeamBands {
  int outer = 0, middle = 0, core = 0, warning = 0;
};

BeamBands bands(const LaserBeam& beam) {
  Canvas canvas(400, 200);
  beam.draw(canvas, Shake{});
  BeamBands b;
  for (int yy = 0; yy < 200; ++yy) {
    const Rgba c = canvas.get(300, yy);
    b.outer += c == Rgba(255, 110, 110);
    b.middle += c == Rgba(255, 220, 220);
    b.core += c == Rgba(255, 255, 255);
    b.warning += c == Rgba(255, 200, 200);
  }
  return b;
}

TEST(LaserRender, WarningLineThenThreeLinesNarrowingWithTheTimer) {
  auto boss = std::make_shared<StillEnemy>(20.0, 100.0);
  LaserBeam beam(boss, 0.0, 18, 30, 22);
  BeamBands warn = bands(beam);
  EXPECT_EQ(warn.warning, 2);
  EXPECT_EQ(warn.outer + warn.middle + warn.core, 0);

  const int table[][4] = {{22, 28, 18, 6}, {14, 21, 11, 3}, {7, 15, 5, 1}};
  for (const auto& row : table) {
    beam.timer = row[0];
    const BeamBands b = bands(beam);
    EXPECT_EQ(b.outer + b.middle + b.core, row[1]) << "timer " << row[0];
    EXPECT_EQ(b.middle + b.core, row[2]) << "timer " << row[0];
    EXPECT_EQ(b.core, row[3]) << "timer " << row[0];
    EXPECT_EQ(b.warning, 0);
  }
}

TEST_F(ShipRender, BodyBlinksForSeventyFramesAfterAHit) {
  // A still bullet on the ship strikes in the frame step (frame M); drawn after each frame.
  game.enemy_projectiles.emplace_back(ship.x, ship.y, 0.0, 0.0, 4, 1, Team::enemy,
                                      Rgb{255, 90, 90});
  // Hidden on the hit frame and the next, then three shown, three hidden, ...
  const bool first[] = {false, false, true, true, true, false, false, false, true, true, true};
  for (int f = 0; f <= 72; ++f) {
    game.frame_with({});
    if (f == 0) {
      ASSERT_EQ(ship.hp, 11);
    }
    redraw();
    bool want = true;  // invulnerable no more from M + 70
    if (f < static_cast<int>(sizeof first)) {
      want = first[f];
    } else if (f >= 64 && f < 70) {
      want = f < 65 || f > 67;  // the last blink: hidden M + 65 .. 67
    }
    if (f >= 11 && f < 64) continue;
    EXPECT_EQ(hull_pixel() == BODY, want) << "frame M + " << f << ", invuln " << ship.invuln;
  }
}

}  // namespace
}  // namespace vellicor
