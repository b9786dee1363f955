#include "core/random.h"

#include <random>

namespace vellicor {

namespace {

// SplitMix64: spreads one 64-bit seed over the generator's 256 bits of state.
std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

Random::Random(std::uint64_t seed) {
  std::uint64_t x = seed;
  for (std::uint64_t& word : state_) word = splitmix64(x);
}

Random Random::from_entropy() {
  std::random_device device;
  const std::uint64_t high = device();
  const std::uint64_t low = device();
  return Random((high << 32) ^ low);
}

bool Random::set_state(const State& state) {
  if (state[0] == 0 && state[1] == 0 && state[2] == 0 && state[3] == 0) return false;
  for (std::size_t i = 0; i < 4; ++i) state_[i] = state[i];
  return true;
}

// xoshiro256**: fast, 256 bits of state, passes the usual statistical batteries.
std::uint64_t Random::next() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

double Random::uniform() {
  // The top 53 bits as a fraction: every double in [0, 1) on a 2^-53 grid, never 1.0.
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Random::uniform(double a, double b) {
  return a + (b - a) * uniform();
}

int Random::randint(int a, int b) {
  // Rejection sampling over the span keeps every value equally likely (no modulo bias).
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw = next();
  while (draw >= limit) draw = next();
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(draw % span));
}

}  // namespace vellicor
