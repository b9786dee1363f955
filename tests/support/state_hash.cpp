/*
 * Folds a session's fields into one 64-bit FNV-1a value, so that two runs can be compared by a
 * single number. One Fnv takes the fields in a fixed order and each step builds on the hash so
 * far, so adding, dropping or moving a field changes the result for the same game. Values go in as
 * their bytes in memory: numbers must match exactly, with no tolerance.
 */
#include "support/state_hash.h"

#include <cstring>
#include <string>

namespace vellicor::testing {

namespace {

class Fnv {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001B3ULL;
    }
  }
  // Takes the bit pattern, so 0.0 and -0.0 hash differently although they compare equal.
  void add(double v) { bytes(&v, sizeof v); }
  void add(std::int64_t v) { bytes(&v, sizeof v); }
  void add(int v) { add(static_cast<std::int64_t>(v)); }
  void add(bool v) { add(static_cast<std::int64_t>(v)); }
  // The length goes first to keep neighbouring strings apart: "ab", "c" and "a", "bc" hold the
  // same letters but start with 2 and 1.
  void add(const std::string& s) {
    add(static_cast<std::int64_t>(s.size()));
    bytes(s.data(), s.size());
  }
  void add(Rgb c) {
    add(c.r);
    add(c.g);
    add(c.b);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ULL;
};

void add_enemy(Fnv& f, const Enemy& e) {
  f.add(e.x);
  f.add(e.y);
  f.add(e.hp);
  f.add(e.alive);
  f.add(e.time);
  f.add(e.hit_flash);
  f.add(e.stun);
}

}  // namespace

std::uint64_t state_hash(const VellicorGame& game) {
  Fnv f;
  const Player& p = game.player;
  f.add(p.x);
  f.add(p.y);
  f.add(p.hp);
  f.add(p.parry_timer);
  f.add(p.parry_cooldown);
  f.add(p.parry_recast);
  f.add(p.shot_cooldown);
  f.add(p.dash_cooldown);
  f.add(p.invuln);
  f.add(p.dir.x);
  f.add(p.dir.y);
  // Only the trail's length counts; its points may differ unnoticed.
  f.add(static_cast<int>(p.trail.size()));
  // Each list is preceded by its size, even when empty, so one shot changing lists shows: sizes 1
  // and 0 become 0 and 1.
  for (const auto* list : {&game.enemy_projectiles, &game.player_projectiles}) {
    f.add(static_cast<int>(list->size()));
    for (const Projectile& b : *list) {
      f.add(b.x);
      f.add(b.y);
      f.add(b.vx);
      f.add(b.vy);
      f.add(b.damage);
      f.add(static_cast<int>(b.team));
      f.add(b.age);
      f.add(b.grazed);
      f.add(b.color);
    }
  }
  f.add(static_cast<int>(game.enemies.size()));
  // Hashes what the pointer refers to, since addresses can differ between equal runs. No entry may
  // be null.
  for (const auto& e : game.enemies) add_enemy(f, *e);
  f.add(static_cast<int>(game.lasers.size()));
  for (const LaserBeam& l : game.lasers) {
    f.add(l.angle_deg);
    f.add(l.timer);
    f.add(l.parried);
  }
  f.add(static_cast<int>(game.particles.size()));
  for (const Particle& q : game.particles) {
    f.add(q.x);
    f.add(q.y);
    f.add(q.vx);
    f.add(q.vy);
    f.add(q.life);
    f.add(q.radius);
  }
  f.add(static_cast<int>(game.texts.size()));
  for (const FloatingText& t : game.texts) {
    f.add(t.text);
    f.add(t.y);
    f.add(t.life);
  }
  f.add(game.wave_index);
  f.add(game.wave_delay);
  f.add(game.score);
  f.add(game.high_score);
  f.add(game.combo);
  f.add(game.combo_timer);
  f.add(game.graze);
  f.add(game.parry_chain);
  f.add(game.clear_bonus);
  f.add(game.victory_bonus);
  f.add(static_cast<int>(game.state));
  f.add(game.banner_text);
  f.add(game.banner_timer);
  return f.value();
}

}  // namespace vellicor::testing
