// A fingerprint of a session's whole game state, for frame-by-frame determinism checks.
#pragma once

#include <cstdint>

#include "session/vellicor_game.h"

namespace vellicor::testing {

// FNV-1a over every field that game logic reads or writes: the ship and its timers, every
// enemy, bullet, laser, particle and text, the score counters, the waves and the banner.
std::uint64_t state_hash(const VellicorGame& game);

}  // namespace vellicor::testing
