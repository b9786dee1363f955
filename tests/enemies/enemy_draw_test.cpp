// Enemy drawings probed on an in-memory canvas: the hit flash, the SnowDrifter tell, the health
// bar and the boss's stars.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat_game.h"
#include "enemies/boss.h"
#include "enemies/roster.h"

namespace vellicor::testing {
namespace {

const Rgba WHITE{255, 255, 255};
const Rgba UNTOUCHED{0, 0, 0, 0};

// The colour at an offset from the enemy's drawn centre, after drawing it alone.
Rgba probe(const Enemy& e, int dx, int dy) {
  Canvas canvas(WIDTH, HEIGHT);
  e.draw(canvas, Shake{});
  return canvas.get(static_cast<int>(e.x) + dx, static_cast<int>(e.y) + dy);
}

// Searches a 3 x 3 neighbourhood: the tip of a thin outline may fall a pixel either way.
bool colour_near(const Canvas& c, double x, double y, Rgba colour) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (c.get(static_cast<int>(x) + dx, static_cast<int>(y) + dy) == colour) return true;
    }
  }
  return false;
}

struct BodyCase {
  std::string name;
  std::function<std::shared_ptr<Enemy>(Random&)> make;
  int dx, dy;  // a body pixel clear of outlines, petals and centre dots
  Rgb normal;
  int outline_dx, outline_dy;  // on the outline or a centre dot
  Rgb outline;
};

std::vector<BodyCase> body_cases() {
  return {
      {"SnowDrifter",
       [](Random& r) { return std::make_shared<SnowDrifter>(600, 200, r); },
       0,
       -10,
       {170, 230, 255},
       0,
       0,
       {255, 120, 120}},
      {"ShieldNode",
       [](Random&) { return std::make_shared<ShieldNode>(600, 200, 0.0); },
       14,
       0,
       {70, 110, 140},
       23,
       0,
       {180, 240, 255}},
      {"ArcCaster",
       [](Random&) { return std::make_shared<ArcCaster>(600, 200); },
       0,
       -8,
       {70, 110, 150},
       0,
       -20,
       {180, 240, 255}},
      {"PetalWeaver",
       [](Random&) { return std::make_shared<PetalWeaver>(600, 200); },
       7,
       7,
       {70, 110, 160},
       0,
       0,
       {245, 250, 255}},
      {"LanceArray",
       [](Random&) { return std::make_shared<LanceArray>(600, 200); },
       0,
       -12,
       {120, 64, 74},
       0,
       0,
       {255, 242, 248}},
      {"BlueNova",
       [](Random& r) { return std::make_shared<BlueNova>(600, 200, r); },
       10,
       0,
       {56, 94, 150},
       19,
       0,
       {180, 236, 255}},
  };
}

TEST(EnemyDraw, HitFlashWhitensTheBodyForSevenDrawnFramesAndRestartsOnAnotherHit) {
  for (const BodyCase& c : body_cases()) {
    SCOPED_TRACE(c.name);
    Headless h;
    CombatGame game(h);
    std::shared_ptr<Enemy> e = c.make(h.rng);
    e->update(game);
    EXPECT_EQ(probe(*e, c.dx, c.dy), Rgba(c.normal));

    // Hit in frame F: white when drawn in F and after each of the next six updates.
    e->hit(1);
    EXPECT_EQ(probe(*e, c.dx, c.dy), WHITE);
    {
      Canvas canvas(WIDTH, HEIGHT);
      e->draw(canvas, Shake{});
      EXPECT_TRUE(colour_near(canvas, e->x + c.outline_dx, e->y + c.outline_dy, c.outline))
          << "outlines and dots keep their colour";
    }
    for (int i = 1; i <= 3; ++i) {
      e->update(game);
      EXPECT_EQ(probe(*e, c.dx, c.dy), WHITE) << "update " << i;
    }
    e->hit(1);  // the count starts again at 7
    for (int i = 1; i <= 6; ++i) {
      e->update(game);
      EXPECT_EQ(probe(*e, c.dx, c.dy), WHITE) << "update " << i << " after the second hit";
    }
    e->update(game);
    EXPECT_EQ(probe(*e, c.dx, c.dy), Rgba(c.normal));
  }
}

TEST(EnemyDraw, SnowDrifterTurnsWhiteOnTheThirteenFramesBeforeEachShotAndNeverWhileStunned) {
  Headless h;
  CombatGame game(h);
  auto e = std::make_shared<SnowDrifter>(600, 200, h.rng);
  const Rgba body{170, 230, 255};

  // Record, per update, whether it fired and what the body looked like when drawn afterwards.
  std::vector<int> shots;
  std::vector<bool> white{probe(*e, 0, -10) == WHITE};  // index = updates run
  for (int t = 1; t <= 320; ++t) {
    const size_t before = game.enemy_projectiles.size();
    e->update(game);
    if (game.enemy_projectiles.size() != before) shots.push_back(t);
    const Rgba seen = probe(*e, 0, -10);
    ASSERT_TRUE(seen == WHITE || seen == body) << t;
    white.push_back(seen == WHITE);
    EXPECT_EQ(e->tell(), white.back()) << t;
  }
  ASSERT_GE(shots.size(), 3u);
  for (int t = 0; t <= 320; ++t) {
    bool expected = false;
    for (int s : shots) expected = expected || (t >= s - 13 && t <= s - 1);
    EXPECT_EQ(white[static_cast<size_t>(t)], expected) << "frame after update " << t;
  }

  // A stun in the middle of a tell ends it at once, and the tell comes back with the countdown.
  while (e->fire != 6) e->update(game);
  ASSERT_EQ(probe(*e, 0, -10), WHITE);
  e->parry_stun(20);
  EXPECT_EQ(probe(*e, 0, -10), body);
  for (int i = 1; i < 20; ++i) {
    e->update(game);
    EXPECT_EQ(probe(*e, 0, -10), body) << "stunned update " << i;
  }
  e->update(game);  // stun runs out: fire 5
  EXPECT_EQ(e->fire, 5);
  EXPECT_EQ(probe(*e, 0, -10), WHITE);
}

TEST(EnemyDraw, HealthBarShowsOnceHealthIsLostWithATruncatedFill) {
  struct Case {
    std::string name;
    std::function<std::shared_ptr<Enemy>(Random&)> make;
    int damage;
    int width, fill;
  };
  const std::vector<Case> cases = {
      {"ShieldNode 9 of 10", [](Random&) { return std::make_shared<ShieldNode>(600, 200, 0); }, 1,
       48, 43},
      {"SnowDrifter 1 of 4", [](Random& r) { return std::make_shared<SnowDrifter>(600, 200, r); },
       3, 36, 9},
      {"boss 83 of 84", [](Random&) { return std::make_shared<BlueSovereign>(640, 120); }, 1, 96,
       94},
      {"SnowDrifter overkilled",
       [](Random& r) { return std::make_shared<SnowDrifter>(600, 200, r); }, 7, 36, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    std::shared_ptr<Enemy> e = c.make(h.rng);
    e->x = 600.7;  // truncated, not rounded
    e->y = 200.9;
    const int left = static_cast<int>(e->x - e->radius);
    const int top = static_cast<int>(e->y + e->radius + 10);
    const int mid = top + 2;

    Canvas full(WIDTH, HEIGHT);
    e->draw(full, Shake{});
    EXPECT_EQ(full.get(left + 1, mid), UNTOUCHED) << "no bar at full health";

    e->hit(c.damage);
    Canvas canvas(WIDTH, HEIGHT);
    e->draw(canvas, Shake{});
    const Rgba back{34, 42, 56}, fill{130, 230, 255};
    if (c.fill > 0) {
      EXPECT_EQ(canvas.get(left + c.fill - 1, mid), fill);
    }
    EXPECT_EQ(canvas.get(left + c.fill, mid), back);
    EXPECT_EQ(canvas.get(left + c.width - 1, mid), back);
    EXPECT_EQ(canvas.get(left + c.width, mid), UNTOUCHED);
    EXPECT_EQ(canvas.get(left + 2, top - 1), UNTOUCHED);
    EXPECT_EQ(canvas.get(left + 2, top + 5), UNTOUCHED);
  }
}

TEST(EnemyDraw, ShakeShiftsEveryShape) {
  Headless h;
  auto e = std::make_shared<ShieldNode>(600, 200, 0.0);
  e->hit(1);
  Canvas still(WIDTH, HEIGHT), shaken(WIDTH, HEIGHT);
  e->draw(still, Shake{});
  e->draw(shaken, Shake{7, -5});
  for (int y = 150; y < 260; ++y) {
    for (int x = 550; x < 650; ++x) {
      ASSERT_EQ(still.get(x, y), shaken.get(x + 7, y - 5)) << x << "," << y;
    }
  }
}

TEST(EnemyDraw, BossDrawsThreeTurningStarOutlinesAndNoFilledBody) {
  Headless h;
  CombatGame game(h);
  auto boss = std::make_shared<BlueSovereign>(640, 120);
  const double pi = 3.14159265358979323846;
  struct Star {
    Rgb color;
    double outer, turn;
  };
  const Star stars[] = {{{36, 78, 140}, 34, 0}, {{72, 136, 200}, 28, 8}, {{205, 240, 255}, 22, 16}};
  for (int t : {0, 30, 100}) {
    while (boss->time < t) boss->update(game);
    Canvas canvas(WIDTH, HEIGHT);
    boss->draw(canvas, Shake{});
    for (const Star& s : stars) {
      // The first outer vertex points at 2 t + turn degrees.
      const double a = (2.0 * t + s.turn) * pi / 180.0;
      EXPECT_TRUE(colour_near(canvas, boss->x + std::cos(a) * (s.outer - 1),
                              boss->y + std::sin(a) * (s.outer - 1), s.color))
          << "t " << t << " outer " << s.outer;
    }
    EXPECT_EQ(canvas.get(static_cast<int>(boss->x), static_cast<int>(boss->y)), UNTOUCHED);
  }
  boss->hit(1);  // sets the flash, which the boss's drawing ignores
  Canvas canvas(WIDTH, HEIGHT);
  boss->draw(canvas, Shake{});
  EXPECT_EQ(canvas.get(static_cast<int>(boss->x), static_cast<int>(boss->y)), UNTOUCHED);
}

}  // namespace
}  // namespace vellicor::testing
