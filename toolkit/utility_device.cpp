#include "toolkit/utility_device.h"

#include <string_view>

#include "engine/platform/device_bridge.h"

namespace plankrun::Utility {
namespace {

constexpr std::string_view kSecureSettingsClass = "android.provider.Settings$Secure";
constexpr std::string_view kDeviceIdSetting = "android_id";

}  // namespace

std::string DeviceUniqueIdentifier() {
  const engine::DeviceObject activity =
      engine::DeviceClass(engine::kGameActivityClass)
          .GetStatic<engine::DeviceObject>(engine::kCurrentActivityField);
  const engine::DeviceObject resolver = activity.Call<engine::DeviceObject>("getContentResolver");
  return engine::DeviceClass(kSecureSettingsClass)
      .CallStatic<std::string>("getString", resolver, kDeviceIdSetting);
}

}  // namespace plankrun::Utility
