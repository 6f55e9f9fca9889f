#pragma once
// Seeded random ranges. The global generator is reseeded by each runtime, so a run with a seed is
// reproducible.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  /// Integers in [min, max); returns min when the range is empty.
  int Range(int min, int max);
  /// Floats in [min, max].
  float Range(float min, float max);
  float Value() { return Range(0.0f, 1.0f); }

  static Random& Global();

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
