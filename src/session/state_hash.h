// A fingerprint of a session's game state: what a replay stores at its end and every so many
// updates, and what re-simulating it must reproduce bit for bit.
#pragma once

#include <cstdint>

#include "session/vellicor_game.h"

namespace vellicor {

// FNV-1a (64-bit) over every field that game logic reads or writes: the ship and its timers,
// every enemy, bullet, laser, particle and text, the score counters, the waves, the banner and
// the input edge state. Reals are taken by their bits, every value in little-endian order, so the
// same state gives the same number on every machine. The session's `high_score` is left out: it
// comes from the profile, which is not an input of the run (two players' copies of one replay
// must verify alike). Drawing caches are not state and are not read.
std::uint64_t session_state_hash(const VellicorGame& game);

}  // namespace vellicor
