#pragma once
// Seeded random ranges. The global generator is the game's own stream; each service that draws
// (the promotion bubble, the menu music, particles) has a stream of its own, so what a service
// draws, and when, never moves the game's draws. Each runtime reseeds them all, so a run with a
// seed is reproducible.
#include <cstdint>
#include <random>
#include <string_view>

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

  // The game's stream.
  static Random& Global();
  // The stream of the service of this name, seeded from the run's seed and the name.
  static Random& Service(std::string_view name);
  // A run's seed: the game's stream and every service's start again from it.
  static void SeedAll(std::uint64_t seed);

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
