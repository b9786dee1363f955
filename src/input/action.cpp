/*
 * Converts actions to names and back through one table, indexed directly one way and searched in
 * order the other.
 */
#include "input/action.h"

namespace vellicor {

namespace {

// Order must follow the enum's values, which are the indices: shoot is 4, so NAMES[4] is "shoot".
constexpr std::array<const char*, ACTION_COUNT> NAMES = {"up",    "down",  "left", "right",
                                                         "shoot", "parry", "dash", "focus"};

}  // namespace

const char* action_name(Action action) {
  return NAMES[static_cast<size_t>(action)];
}

std::optional<Action> action_from_name(std::string_view name) {
  for (Action a : ALL_ACTIONS) {
    if (name == NAMES[static_cast<size_t>(a)]) return a;
  }
  return std::nullopt;
}

}  // namespace vellicor
