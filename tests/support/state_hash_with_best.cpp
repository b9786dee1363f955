#include "support/state_hash_with_best.h"

namespace vellicor::testing {

std::uint64_t state_hash_with_best(const VellicorGame& game) {
  // One more FNV-1a step per byte of the high score over the product's fingerprint.
  std::uint64_t h = session_state_hash(game);
  const auto high = static_cast<std::uint64_t>(game.high_score);
  for (int i = 0; i < 8; ++i) {
    h ^= (high >> (8 * i)) & 0xFF;
    h *= 0x100000001B3ULL;
  }
  return h;
}

}  // namespace vellicor::testing
