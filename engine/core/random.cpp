#include "engine/core/random.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
namespace {

struct Streams {
  std::uint64_t seed = 1;
  std::map<std::string, Random, std::less<>> services;
};

Streams& AllStreams() {
  static Streams streams;
  return streams;
}

// The name's FNV-1a hash, then splitmix64 over the seed and it: nearby seeds and similar names
// still give unrelated streams, and the same on every platform.
std::uint64_t Mix(std::uint64_t seed, std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  std::uint64_t z = seed ^ (h + 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection sampling keeps the draw uniform whatever the span.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = engine_();
  while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Range(float min, float max) {
  double u = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
  return static_cast<float>(min + (max - min) * u);
}

Random& Random::Global() {
  static Random global;
  return global;
}

Random& Random::Service(std::string_view name) {
  Streams& streams = AllStreams();
  auto it = streams.services.find(name);
  if (it == streams.services.end())
    it = streams.services.emplace(std::string(name), Random(Mix(streams.seed, name))).first;
  return it->second;
}

void Random::SeedAll(std::uint64_t seed) {
  Global().Seed(seed);
  Streams& streams = AllStreams();
  streams.seed = seed;
  streams.services.clear();
}

}  // namespace engine
