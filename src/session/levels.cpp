/*
 * Builds one table of numbers per level and finds levels by value, name or neighbour. The tables
 * are layered: TEMPEST overrides the defaults and ABYSS overrides a copy of TEMPEST, so a number
 * changed in one reaches the harder levels unless they set it again. Their order in the array must
 * match the values of Level, because lookups index by it.
 */
#include "session/levels.h"

#include <array>

namespace vellicor {

namespace {

// NORMAL: the designed game. Every member keeps its initial value, the design's number.
LevelTable normal_table() {
  return LevelTable{};
}

// TEMPEST: tougher enemies that fire thicker volleys sooner; a reflected bullet strikes far
// harder than a shot, so a clear is won by parrying. Tuned with the pilots (docs/levels.md).
LevelTable tempest_table() {
  // Whatever is not set below keeps its default, such as first_wave_delay at 45 and
  // laser_parry_stun at 110.
  LevelTable t;
  t.name = "TEMPEST";
  t.next_wave_delay = 90;
  // clear_bonus is added to this: after four wave starts at 250 each, the victory bonus is 12000 +
  // 1000 = 13000.
  t.victory_base_bonus = 12000;
  t.reflect_extra_damage = 9;
  t.reflected_stun = 60;
  t.reflected_stun_boss = 60;
  t.spread_texts = true;

  t.snow_drifter.hp = 120;
  t.snow_drifter.score = 400;
  t.snow_drifter.refire = 50;
  // Assigning the list replaces the default one whole. The nine values are 3 apart and symmetric
  // about zero.
  t.snow_drifter.aimed = {-12.0, -9.0, -6.0, -3.0, 0.0, 3.0, 6.0, 9.0, 12.0};
  t.snow_drifter.speed = 5.2;

  t.shield_node.hp = 240;
  t.shield_node.score = 800;
  t.shield_node.refire = 36;
  // Unevenly spaced: five values lie within 6 of zero, then a gap of 16 on each side leads to the
  // outer pair.
  t.shield_node.aimed = {-22.0, -6.0, -3.0, 0.0, 3.0, 6.0, 22.0};
  t.shield_node.speed = 4.8;

  t.arc_caster.hp = 180;
  t.arc_caster.score = 600;
  t.arc_caster.refire = 40;
  t.arc_caster.fan = {-48.0, -32.0, -16.0, 0.0, 16.0, 32.0, 48.0};
  t.arc_caster.speed = 4.2;

  t.petal_weaver.hp = 220;
  t.petal_weaver.score = 700;
  t.petal_weaver.refire = 44;
  t.petal_weaver.ring = 12;
  t.petal_weaver.speed = 3.6;
  t.petal_weaver.second_speed = 4.0;

  t.lance_array.hp = 320;
  t.lance_array.score = 900;
  t.lance_array.after_spread = 34;
  t.lance_array.after_ring = 44;
  t.lance_array.spread_speed = 5.6;
  t.lance_array.ring = 16;

  t.blue_nova.hp = 180;
  t.blue_nova.score = 550;
  t.blue_nova.refire = 42;
  t.blue_nova.ring = 12;
  t.blue_nova.speed = 3.8;
  t.blue_nova.second_speed = 4.5;

  t.blue_sovereign.hp = 1400;
  t.blue_sovereign.score = 8000;
  t.blue_sovereign.ring = 16;
  // Entry 1 pairs a higher speed with a longer refire than entry 0, here and in ABYSS.
  t.blue_sovereign.speed[0] = 4.4;
  t.blue_sovereign.speed[1] = 5.0;
  t.blue_sovereign.refire[0] = 24;
  t.blue_sovereign.refire[1] = 40;
  t.blue_sovereign.extra = 8;
  t.blue_sovereign.laser_interval = 150;
  t.blue_sovereign.laser_offset = 20.0;
  return t;
}

// ABYSS: TEMPEST's enemies with more health, faster and denser fire and lasers closer to the
// ship; without the parry there is no getting through it.
LevelTable abyss_table() {
  // Scores, next_wave_delay and spread_texts are not set again below, so they follow TEMPEST: the
  // blue_sovereign's score stays 8000 while its health rises from 1400 to 2000.
  LevelTable t = tempest_table();
  t.name = "ABYSS";
  t.victory_base_bonus = 25000;
  t.reflect_extra_damage = 10;
  // Both stuns equal TEMPEST's but are set here again, so tuning them there leaves ABYSS
  // unchanged.
  t.reflected_stun = 60;
  t.reflected_stun_boss = 60;

  t.snow_drifter.hp = 180;
  t.shield_node.hp = 340;
  t.arc_caster.hp = 260;
  t.petal_weaver.hp = 320;
  t.lance_array.hp = 460;
  t.blue_nova.hp = 260;
  t.blue_sovereign.hp = 2000;

  t.snow_drifter.refire = 24;
  t.snow_drifter.aimed = {-15.0, -12.0, -9.0, -6.0, -3.0, 0.0, 3.0, 6.0, 9.0, 12.0, 15.0};
  t.snow_drifter.speed = 6.0;

  t.shield_node.refire = 20;
  // Fewer values than TEMPEST's seven, but evenly 15 apart and reaching 30 instead of 22, with a
  // refire of 20 against 36.
  t.shield_node.aimed = {-30.0, -15.0, 0.0, 15.0, 30.0};
  t.shield_node.speed = 6.0;

  t.arc_caster.refire = 18;
  t.arc_caster.fan = {-64.0, -48.0, -32.0, -16.0, 0.0, 16.0, 32.0, 48.0, 64.0};
  t.arc_caster.speed = 5.5;

  t.petal_weaver.refire = 24;
  t.petal_weaver.ring = 60;
  t.petal_weaver.speed = 5.0;
  t.petal_weaver.second_speed = 5.8;

  t.lance_array.after_spread = 20;
  t.lance_array.after_ring = 24;
  t.lance_array.spread_speed = 7.0;
  t.lance_array.ring = 48;
  // TEMPEST leaves ring_slow and ring_fast at their defaults; ABYSS is the first to change them.
  t.lance_array.ring_slow = 4.2;
  t.lance_array.ring_fast = 5.6;

  t.blue_nova.refire = 22;
  t.blue_nova.ring = 60;
  t.blue_nova.speed = 5.0;
  t.blue_nova.second_speed = 5.8;

  t.blue_sovereign.ring = 48;
  t.blue_sovereign.speed[0] = 5.2;
  t.blue_sovereign.speed[1] = 6.0;
  t.blue_sovereign.refire[0] = 16;
  t.blue_sovereign.refire[1] = 28;
  t.blue_sovereign.extra = 12;
  t.blue_sovereign.extra_speed = 4.0;
  t.blue_sovereign.laser_interval = 100;
  t.blue_sovereign.laser_offset = 16.0;
  return t;
}

// Built once, on the first call, and kept until the program ends, so references handed out by
// level_table() stay valid.
const std::array<LevelTable, LEVEL_COUNT>& tables() {
  static const std::array<LevelTable, LEVEL_COUNT> all = {normal_table(), tempest_table(),
                                                          abyss_table()};
  return all;
}

}  // namespace

const LevelTable& level_table(Level level) {
  const auto index = static_cast<std::size_t>(level);
  // A value outside the enum, say 7, falls back to entry 0, NORMAL, instead of reading past the
  // array.
  return tables()[index < tables().size() ? index : 0];
}

std::optional<Level> level_from_number(int number) {
  // Checked before the cast: Level is stored in eight bits, so 256 would otherwise wrap to 0 and
  // pass as NORMAL.
  if (number < 0 || number >= LEVEL_COUNT) return std::nullopt;
  return static_cast<Level>(number);
}

std::optional<Level> level_from_name(std::string_view name) {
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    // Compares characters, not pointers, and case counts: "Tempest" finds nothing.
    if (name == tables()[static_cast<std::size_t>(i)].name) return static_cast<Level>(i);
  }
  return std::nullopt;
}

Level harder(Level level) {
  const int i = static_cast<int>(level);
  // ABYSS is 2, and 2 + 1 < 3 fails, so it returns itself.
  return i + 1 < LEVEL_COUNT ? static_cast<Level>(i + 1) : level;
}

Level easier(Level level) {
  const int i = static_cast<int>(level);
  // The test keeps NORMAL at 0 rather than casting -1.
  return i > 0 ? static_cast<Level>(i - 1) : level;
}

}  // namespace vellicor
