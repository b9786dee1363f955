// A fingerprint of a session's whole game state, for frame-by-frame determinism checks: the
// product's session_state_hash (what replays store) plus the session's high score, which tests
// of one process also expect to repeat.
#pragma once

#include <cstdint>

#include "session/state_hash.h"
#include "session/vellicor_game.h"

namespace vellicor::testing {

std::uint64_t state_hash(const VellicorGame& game);

}  // namespace vellicor::testing
