#pragma once
// The device bridge on a desktop: knows just enough of the phone runtime to hand out a device
// identifier. The secure setting "android_id" is a random 64-bit value in hex, made on first
// request and kept in the preference store, so it is stable for one install.
#include <string>

#include "engine/platform/device_bridge.h"

namespace engine {

class DesktopDeviceBackend : public DeviceBackend {
 public:
  static constexpr std::string_view kDeviceIdKey = "DeviceIdentifier";
  static constexpr std::string_view kSecureSettingsClass = "android.provider.Settings$Secure";
  static constexpr std::string_view kDeviceIdSetting = "android_id";

  DeviceValue GetStatic(std::string_view className, std::string_view field) override;
  DeviceValue CallStatic(std::string_view className, std::string_view method,
                         std::span<const DeviceValue> args) override;
  DeviceValue Call(const DeviceObject& target, std::string_view method,
                   std::span<const DeviceValue> args) override;

  // The identifier kept in the preference store, made there first when missing.
  static std::string InstallIdentifier();
};

}  // namespace engine
