#pragma once
// Where a paid-impression listener would be attached; the game listens to none.
#include <functional>
#include <string>

namespace plankrun {

class AdImpressionHook {
 public:
  static void ListenForImpressions(const std::function<void(const std::string&)>& callback);
};

}  // namespace plankrun
