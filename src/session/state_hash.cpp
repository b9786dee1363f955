/*
 * Folds a session's state into one 64-bit number by feeding fields, one after another, through a
 * running hash. The typed overloads widen each number to eight bytes before mixing, and lists put
 * their length ahead of their elements. The result depends on the order of the calls, so moving,
 * adding or dropping one changes the hash and stored values no longer match.
 */
#include "session/state_hash.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vellicor {

namespace {

class Fnv {
 public:
  void byte(unsigned char b) {
    h_ ^= b;
    h_ *= 0x100000001B3ULL;
  }
  void add(std::uint64_t v) {
    // Shifting takes the low byte first whatever the host's byte order: 0x0102 feeds 02, 01, then
    // six zeros.
    for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
  }
  void add(double v) {
    std::uint64_t bits = 0;
    // Copies the exact bits, so 0.0 and -0.0 hash differently although they compare equal.
    std::memcpy(&bits, &v, sizeof bits);
    add(bits);
  }
  void add(std::int64_t v) { add(static_cast<std::uint64_t>(v)); }
  // Sign-extends: -1 feeds eight 0xFF bytes.
  void add(int v) { add(static_cast<std::int64_t>(v)); }
  void add(bool v) { add(static_cast<std::int64_t>(v)); }
  void add(const std::string& s) {
    // The length goes first so that neighbouring strings can't blur: "ab", "c" and "a", "bc"
    // differ.
    add(static_cast<std::int64_t>(s.size()));
    for (const char c : s) byte(static_cast<unsigned char>(c));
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

template <typename T>
void add_count(Fnv& f, const std::vector<T>& list) {
  f.add(static_cast<std::int64_t>(list.size()));
}

}  // namespace

std::uint64_t session_state_hash(const VellicorGame& game) {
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
  f.add(p.focus);
  f.add(p.dir.x);
  f.add(p.dir.y);
  // Only the trail's length counts here, not its points.
  add_count(f, p.trail);
  for (const auto* list : {&game.enemy_projectiles, &game.player_projectiles}) {
    add_count(f, *list);
    for (const Projectile& b : *list) {
      f.add(b.x);
      f.add(b.y);
      f.add(b.vx);
      f.add(b.vy);
      f.add(b.damage);
      // The enumerator's number is hashed, so renumbering the teams changes the result.
      f.add(static_cast<int>(b.team));
      f.add(b.age);
      f.add(b.grazed);
      f.add(b.color);
    }
  }
  add_count(f, game.enemies);
  for (const auto& e : game.enemies) add_enemy(f, *e);
  add_count(f, game.lasers);
  for (const LaserBeam& l : game.lasers) {
    f.add(l.angle_deg);
    f.add(l.timer);
    f.add(l.parried);
  }
  add_count(f, game.particles);
  for (const Particle& q : game.particles) {
    f.add(q.x);
    f.add(q.y);
    f.add(q.vx);
    f.add(q.vy);
    f.add(q.life);
    f.add(q.radius);
  }
  add_count(f, game.texts);
  for (const FloatingText& t : game.texts) {
    f.add(t.text);
    f.add(t.y);
    f.add(t.life);
  }
  f.add(game.wave_index);
  f.add(game.wave_delay);
  f.add(game.score);
  f.add(game.combo);
  f.add(game.combo_timer);
  f.add(game.graze);
  f.add(game.parry_chain);
  f.add(game.clear_bonus);
  f.add(game.victory_bonus);
  f.add(static_cast<int>(game.state));
  f.add(game.banner_text);
  f.add(game.banner_timer);
  f.add(game.just_pressed.parry);
  f.add(game.just_pressed.dash);
  f.add(game.prev_keys.parry);
  f.add(game.prev_keys.dash);
  return f.value();
}

}  // namespace vellicor
