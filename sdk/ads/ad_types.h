#pragma once
// The plain values the ads SDK passes around: sizes, positions, requests and event arguments.
#include <string>
#include <vector>

namespace sdk::ads {

struct AdSize {
  // The full width of the screen, with a height the SDK picks for the screen.
  static constexpr int kFullWidth = -1;
  static AdSize SmartBanner() { return {kFullWidth, 0}; }

  int width = 320;
  int height = 50;
  bool IsSmartBanner() const { return width == kFullWidth; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment =
      TagForChildDirectedTreatment::Unspecified;
  std::vector<std::string> testDeviceIds;
};

struct AdRequest {
  std::vector<std::string> keywords;
};

struct InitializationStatus {
  bool ready = true;
};

struct AdError {
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0;
};

}  // namespace sdk::ads
