// Levels: the designed game (NORMAL) and harder ones that change numbers, never rules. Every
// number that differs by level sits in the level's table below; code reads it from there and
// never asks which level it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "actors/projectile.h"
#include "enemies/enemy_numbers.h"

namespace vellicor {

// Wave pacing and the end-of-run reward as designed, in updates and points.
constexpr int FIRST_WAVE_DELAY = 45;  // updates with nothing left before the first wave
constexpr int NEXT_WAVE_DELAY = 72;   // ... and before every later one (or the victory)
constexpr int BANNER_FRAMES = 120;    // a wave's banner shows for this many frames
constexpr std::int64_t CLEAR_BONUS_PER_WAVE = 250;  // clear_bonus gained at every wave start
constexpr std::int64_t VICTORY_BASE_BONUS = 5000;   // victory_bonus = this + clear_bonus
// The story's waves, the same on every level; the last is the boss. Replays and practice.json
// name a wave by its index, 0 .. STORY_WAVES - 1.
constexpr int STORY_WAVES = 10;

// In the order story select steps through them; the values are stored in replays and in
// levels.json, so they never change.
enum class Level : std::uint8_t { normal = 0, tempest = 1, abyss = 2 };
constexpr int LEVEL_COUNT = 3;

struct LevelTable {
  const char* name = "NORMAL";  // as shown, in capitals

  // Waves and rewards.
  int first_wave_delay = FIRST_WAVE_DELAY;
  int next_wave_delay = NEXT_WAVE_DELAY;
  std::int64_t clear_bonus_per_wave = CLEAR_BONUS_PER_WAVE;
  std::int64_t victory_base_bonus = VICTORY_BASE_BONUS;

  // What a parry earns.
  int reflect_extra_damage = REFLECT_EXTRA_DAMAGE;  // on top of the bullet's own
  int reflected_stun = 36;                          // frames, a regular enemy struck by one
  int reflected_stun_boss = 80;
  int laser_parry_stun = 110;  // the boss, when its laser is parried
  int laser_parry_damage = 8;

  // Floating texts that land on each other are moved apart (NORMAL draws them as designed).
  bool spread_texts = false;

  // The story's enemies; a type that appears in two waves plays by the same numbers in both.
  SnowDrifterNumbers snow_drifter;
  ShieldNodeNumbers shield_node;
  ArcCasterNumbers arc_caster;
  PetalWeaverNumbers petal_weaver;
  LanceArrayNumbers lance_array;
  BlueNovaNumbers blue_nova;
  BlueSovereignNumbers blue_sovereign;
};

const LevelTable& level_table(Level level);
inline const char* level_name(Level level) {
  return level_table(level).name;
}
// The level of that name (capitals, as shown), or of that stored number; none for any other.
std::optional<Level> level_from_name(std::string_view name);
std::optional<Level> level_from_number(int number);
// Story select's Left and Right: the neighbour, stopping at either end.
Level harder(Level level);
Level easier(Level level);

}  // namespace vellicor
