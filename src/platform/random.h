// The program's one pseudo-random generator. The application owns it and passes it by reference;
// tests give it a fixed seed. Platform-independent: the same seed gives the same numbers
// everywhere (no std::*_distribution, whose results are implementation-defined).
#pragma once

#include <cstdint>

namespace vellicor {

class Random {
 public:
  explicit Random(std::uint64_t seed);
  // Seeded from std::random_device: different on every run.
  static Random from_entropy();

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
