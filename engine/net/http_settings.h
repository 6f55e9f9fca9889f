#pragma once
// Limits applied to every GET. A transfer takes the settings in force when it is sent.
#include <chrono>
#include <cstddef>

namespace engine {

struct HttpSettings {
  static constexpr std::size_t kDefaultMaxBodyBytes = 8u * 1024u * 1024u;
  static constexpr int kDefaultMaxImageSide = 4096;

  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{30'000};
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;  // a larger body fails as a network error
  int maxRedirects = 5;
  int maxImageSide = kDefaultMaxImageSide;  // decoded images wider or taller fail
};

}  // namespace engine
