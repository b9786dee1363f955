// A fingerprint of a session's whole game state with its best score, for frame-by-frame
// determinism checks within one process: the product's session_state_hash (what replays store,
// which leaves the best out) extended by the session's high score, which such tests also expect
// to repeat.
#pragma once

#include <cstdint>

#include "session/state_hash.h"
#include "session/vellicor_game.h"

namespace vellicor::testing {

std::uint64_t state_hash_with_best(const VellicorGame& game);

}  // namespace vellicor::testing
