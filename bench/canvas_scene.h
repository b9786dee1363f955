// The synthetic busy-session frame canvas_bench draws with the canvas and with its peers: the
// window and playfield geometry, N glowing enemy bullets (glow r18 at alpha 35, body r9, white
// core r4), 60 particles and 20 texts, placed from a seed.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "draw/canvas.h"

namespace vellicor {
namespace canvas_scene {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int PF_LEFT = 380;
constexpr int PF_TOP = 24;
constexpr int PF_W = 520;
constexpr int PF_H = 672;

struct Dot {
  int x, y, r;
  Rgb c;
};

struct Scene {
  std::vector<Dot> bullets;    // radius 9, glow 18 at alpha 35, white core 4
  std::vector<Dot> particles;  // small discs
  std::vector<std::pair<std::string, std::pair<int, int>>> texts;
};

inline Scene make_scene(int bullets, unsigned seed) {
  std::mt19937 g(seed);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  Scene s;
  for (int i = 0; i < bullets; ++i) {
    s.bullets.push_back({in(PF_LEFT, PF_LEFT + PF_W), in(PF_TOP, PF_TOP + PF_H), 9,
                         i % 2 ? Rgb{255, 120, 150} : Rgb{120, 200, 255}});
  }
  for (int i = 0; i < 60; ++i) {
    s.particles.push_back(
        {in(PF_LEFT, PF_LEFT + PF_W), in(PF_TOP, PF_TOP + PF_H), in(2, 4), Rgb{200, 230, 255}});
  }
  const char* words[] = {"+120", "GRAZE +15", "PARRY", "SCORE 00012345", "x1.48", "BREAK 194"};
  for (int i = 0; i < 20; ++i) {
    s.texts.push_back({words[i % 6], {in(PF_LEFT, PF_LEFT + PF_W - 80), in(PF_TOP, 680)}});
  }
  return s;
}

inline int speck_x(int i) {
  return (173 * i) % 620 - 50;
}
inline int speck_y(int i) {
  return (97 * i) % 792 - 60;
}

}  // namespace canvas_scene
}  // namespace vellicor
