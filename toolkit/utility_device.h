#pragma once
// Utility: the device's identifier, through the bridge to the phone runtime's classes.
#include <string>

namespace plankrun::Utility {

// The secure setting "android_id"; empty (with an error line from the bridge) when it is missing.
std::string DeviceUniqueIdentifier();

}  // namespace plankrun::Utility
