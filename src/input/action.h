// The eight actions of play, as the session reads them. Their lower-case names ("up", "shoot",
// ...) are the profile's keys and appear nowhere else in the game: convert at those edges with
// action_name / action_from_name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vellicor {

// In the profile's default order; the value is the action's bit in an ActionSet.
enum class Action : std::uint8_t { up, down, left, right, shoot, parry, dash, focus };

constexpr int ACTION_COUNT = 8;
constexpr std::array<Action, ACTION_COUNT> ALL_ACTIONS = {
    Action::up,    Action::down,  Action::left, Action::right,
    Action::shoot, Action::parry, Action::dash, Action::focus};

// "up", "down", "left", "right", "shoot", "parry", "dash", "focus".
const char* action_name(Action action);
// The action a profile key names, exactly as spelt (lower case); nullopt for any other name.
std::optional<Action> action_from_name(std::string_view name);

// A set of actions as eight bits, bit n for the action of value n: small enough to copy freely
// and to store one per update.
class ActionSet {
 public:
  constexpr ActionSet() = default;
  static constexpr ActionSet from_bits(std::uint8_t bits) { return ActionSet(bits); }
  constexpr std::uint8_t bits() const { return bits_; }

  constexpr bool has(Action a) const { return (bits_ & bit(a)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr void add(Action a) { bits_ = static_cast<std::uint8_t>(bits_ | bit(a)); }
  constexpr void remove(Action a) { bits_ = static_cast<std::uint8_t>(bits_ & ~bit(a)); }
  constexpr void set(Action a, bool on) { on ? add(a) : remove(a); }

  constexpr ActionSet operator|(ActionSet o) const { return ActionSet(bits_ | o.bits_); }
  constexpr ActionSet operator&(ActionSet o) const { return ActionSet(bits_ & o.bits_); }
  constexpr ActionSet& operator|=(ActionSet o) { return *this = *this | o; }
  constexpr bool operator==(ActionSet o) const { return bits_ == o.bits_; }
  constexpr bool operator!=(ActionSet o) const { return bits_ != o.bits_; }

 private:
  constexpr explicit ActionSet(unsigned bits) : bits_(static_cast<std::uint8_t>(bits)) {}
  static constexpr unsigned bit(Action a) { return 1u << static_cast<unsigned>(a); }
  std::uint8_t bits_ = 0;
};

}  // namespace vellicor
