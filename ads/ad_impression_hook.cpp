#include "ads/ad_impression_hook.h"

namespace plankrun {

void AdImpressionHook::ListenForImpressions(const std::function<void(const std::string&)>&) {}

}  // namespace plankrun
