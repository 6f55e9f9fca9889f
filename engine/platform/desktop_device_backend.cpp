#include "engine/platform/desktop_device_backend.h"

#include <cstdio>
#include <random>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"

namespace engine {
namespace {

// Handles of the two objects the stand-in knows.
constexpr std::uint64_t kActivityHandle = 1;
constexpr std::uint64_t kContentResolverHandle = 2;
constexpr int kIdentifierHexDigits = 16;

DeviceValue Unknown(std::string what) {
  Log::Error("Device bridge: unknown " + what);
  return {};
}

std::string RandomIdentifier() {
  std::random_device device;
  const std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) | device();
  char text[kIdentifierHexDigits + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::string DesktopDeviceBackend::InstallIdentifier() {
  PreferenceStore& prefs = Prefs();
  std::string id = prefs.GetString(kDeviceIdKey);
  if (id.empty()) {
    id = RandomIdentifier();
    prefs.SetString(kDeviceIdKey, id);
  }
  return id;
}

DeviceValue DesktopDeviceBackend::GetStatic(std::string_view className, std::string_view field) {
  if (className == kGameActivityClass && field == kCurrentActivityField)
    return DeviceObject(kActivityHandle);
  return Unknown("static field " + std::string(className) + "." + std::string(field));
}

DeviceValue DesktopDeviceBackend::CallStatic(std::string_view className, std::string_view method,
                                             std::span<const DeviceValue> args) {
  if (className == kSecureSettingsClass && method == "getString") {
    const auto* resolver = args.size() == 2 ? std::get_if<DeviceObject>(&args[0]) : nullptr;
    const auto* name = args.size() == 2 ? std::get_if<std::string>(&args[1]) : nullptr;
    if (!resolver || resolver->Handle() != kContentResolverHandle || !name)
      return Unknown("arguments to " + std::string(className) + ".getString");
    if (*name == kDeviceIdSetting) return InstallIdentifier();
    return Unknown("secure setting " + *name);
  }
  return Unknown("static method " + std::string(className) + "." + std::string(method));
}

DeviceValue DesktopDeviceBackend::Call(const DeviceObject& target, std::string_view method,
                                       std::span<const DeviceValue> args) {
  if (target.Handle() == kActivityHandle && method == "getContentResolver" && args.empty())
    return DeviceObject(kContentResolverHandle);
  return Unknown("method " + std::string(method) + " on object " + std::to_string(target.Handle()));
}

}  // namespace engine
