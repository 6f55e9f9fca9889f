#pragma once
// Utility: random choices and shuffles. Draws use the engine's random source, except the
// shuffles (a fresh clock-seeded generator per call) and GetRandomElements (a fresh UUID per item).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace plankrun::Utility {

using Uuid = std::array<std::uint8_t, 16>;
// A version-4 (random) UUID from the operating system's entropy.
Uuid NewRandomUuid();
// A new generator seeded from the clock.
engine::Random ClockSeededRandom();

// An index drawn with probability proportional to its weight. Throws std::invalid_argument for
// an empty array or a negative weight, std::overflow_error when the sum passes a signed 32-bit int.
int WeightedRandomValueIndex(std::span<const int> weightArray);

// Throws std::invalid_argument for an empty list.
template <class T>
const T& GetARandomElement(const std::vector<T>& list) {
  if (list.empty()) throw std::invalid_argument("GetARandomElement: the list is empty");
  const int index = engine::Random::Global().Range(0, static_cast<int>(list.size()));
  return list[static_cast<std::size_t>(index)];
}

// Up to nItems of the list in a random order; the input is not changed.
template <class T>
std::vector<T> GetRandomElements(const std::vector<T>& list, int nItems) {
  if (nItems <= 0) return {};
  std::vector<std::pair<Uuid, std::size_t>> order;
  order.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) order.emplace_back(NewRandomUuid(), i);
  std::sort(order.begin(), order.end());
  const std::size_t count = std::min(order.size(), static_cast<std::size_t>(nItems));
  std::vector<T> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(list[order[i].second]);
  return out;
}

// Durstenfeld's Fisher-Yates, in place.
template <class T>
void ShuffleList(std::vector<T>& list) {
  engine::Random random = ClockSeededRandom();
  for (int n = static_cast<int>(list.size()); n > 1;) {
    const int k = random.Range(0, n);  // [0, n - 1]; k == n - 1 leaves the item in place
    --n;
    using std::swap;
    swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
  }
}

// Shuffles positions sIndex to eIndex (both included) only; nothing changes when sIndex > eIndex.
// Throws std::out_of_range when a bound lies outside the list.
template <class T>
void ShuffleList(std::vector<T>& list, int sIndex, int eIndex) {
  if (sIndex > eIndex) return;
  if (sIndex < 0 || static_cast<std::size_t>(eIndex) >= list.size())
    throw std::out_of_range("ShuffleList: the range lies outside the list");
  const auto first = list.begin() + sIndex;
  const auto last = list.begin() + eIndex + 1;
  std::vector<T> range(std::make_move_iterator(first), std::make_move_iterator(last));
  ShuffleList(range);
  std::move(range.begin(), range.end(), first);
}

}  // namespace plankrun::Utility
