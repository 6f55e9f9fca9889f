#include "toolkit/utility_random.h"

#include <chrono>
#include <limits>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "toolkit/utility_text.h"

namespace plankrun::Utility {

Uuid NewRandomUuid() {
  // Seeded once per thread from the OS; random_device itself is too slow to ask per item.
  thread_local std::mt19937_64 generator{[] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }()};
  Uuid id;
  for (std::size_t i = 0; i < id.size(); i += 8) {
    std::uint64_t bits = generator();
    for (std::size_t b = 0; b < 8; ++b, bits >>= 8) id[i + b] = static_cast<std::uint8_t>(bits);
  }
  id[6] = static_cast<std::uint8_t>((id[6] & 0x0F) | 0x40);  // version 4
  id[8] = static_cast<std::uint8_t>((id[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return id;
}

engine::Random ClockSeededRandom() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return engine::Random(static_cast<std::uint64_t>(ticks));
}

int WeightedRandomValueIndex(std::span<const int> weightArray) {
  if (weightArray.empty())
    throw std::invalid_argument("WeightedRandomValueIndex: the weight array is empty");
  long long total = 0;
  for (int w : weightArray) {
    if (w < 0) throw std::invalid_argument("WeightedRandomValueIndex: a weight is negative");
    total += w;
    if (total > std::numeric_limits<int>::max())
      throw std::overflow_error("WeightedRandomValueIndex: the weights sum past a 32-bit int");
  }
  const int count = static_cast<int>(weightArray.size());
  const int r = engine::Random::Global().Range(0, static_cast<int>(total));
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    sum += weightArray[static_cast<std::size_t>(i)];
    if (r < sum) return i;
  }
  engine::Log::Error("Error : Random value : " + std::to_string(r) + " Total W : " +
                     std::to_string(total) + " : array : " + ListToString(weightArray));
  return engine::Random::Global().Range(0, count);
}

}  // namespace plankrun::Utility
