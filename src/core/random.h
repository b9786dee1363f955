// The program's one pseudo-random generator. The application owns it and passes it by reference;
// tests give it a fixed seed. Platform-independent: the same seed gives the same numbers
// everywhere (no std::*_distribution, whose results are implementation-defined).
#pragma once

#include <array>
#include <cstdint>

namespace vellicor {

class Random {
 public:
  explicit Random(std::uint64_t seed);
  // Seeded from std::random_device: different on every run.
  static Random from_entropy();

  // The whole state (xoshiro256**'s four words): a replay stores it at the start of a run and
  // sets it back before re-simulating, so every later draw comes out the same. An all-zero state
  // is the one the generator can never leave (it would draw 0 for ever); set_state refuses it
  // and returns false, leaving the state as it was.
  using State = std::array<std::uint64_t, 4>;
  State state() const { return {state_[0], state_[1], state_[2], state_[3]}; }
  bool set_state(const State& state);

  // Uniform real in [0, 1).
  double uniform();
  // Uniform real between a and b.
  double uniform(double a, double b);
  // Uniform integer from a to b, both included (a <= b).
  int randint(int a, int b);

 private:
  std::uint64_t next();
  std::uint64_t state_[4];
};

}  // namespace vellicor
