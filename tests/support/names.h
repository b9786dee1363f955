// The lower-case names of the session's enums, for tests and tools that print them. The game
// itself never shows them: the HUD has texts of its own.
#pragma once

#include <ostream>

#include "actors/projectile.h"
#include "session/vellicor_game.h"

namespace vellicor {

inline const char* name(Team team) {
  switch (team) {
    case Team::player:
      return "player";
    case Team::enemy:
      return "enemy";
    case Team::reflected:
      return "reflected";
  }
  return "?";
}

inline const char* name(GameState state) {
  switch (state) {
    case GameState::playing:
      return "playing";
    case GameState::gameover:
      return "gameover";
    case GameState::victory:
      return "victory";
  }
  return "?";
}

// GoogleTest finds these through the argument's namespace when a check fails.
inline void PrintTo(Team team, std::ostream* os) {
  *os << name(team);
}
inline void PrintTo(GameState state, std::ostream* os) {
  *os << name(state);
}

}  // namespace vellicor
