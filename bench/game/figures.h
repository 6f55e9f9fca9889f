#pragma once
// Order statistics of per-frame samples, as the benchmarks print them.
#include <algorithm>
#include <numeric>
#include <vector>

namespace bench_support {

// The q-quantile (0..1) by nearest rank; 0 for no samples.
inline double Quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  const auto k = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
  std::nth_element(samples.begin(), samples.begin() + static_cast<long>(k), samples.end());
  return samples[k];
}

inline double Median(const std::vector<double>& samples) {
  return Quantile(samples, 0.5);
}

inline double Sum(const std::vector<double>& samples) {
  return std::accumulate(samples.begin(), samples.end(), 0.0);
}

}  // namespace bench_support
