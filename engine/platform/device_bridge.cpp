#include "engine/platform/device_bridge.h"

#include "engine/core/log.h"
#include "engine/platform/desktop_device_backend.h"

namespace engine {
namespace {

std::unique_ptr<DeviceBackend>& Installed() {
  static std::unique_ptr<DeviceBackend> backend = std::make_unique<DesktopDeviceBackend>();
  return backend;
}

}  // namespace

DeviceBackend& Device() {
  return *Installed();
}

void InstallDeviceBackend(std::unique_ptr<DeviceBackend> backend) {
  Installed() = backend ? std::move(backend) : std::make_unique<DesktopDeviceBackend>();
}

namespace device_detail {
void ReportMismatch(std::string_view what) {
  Log::Error("Device bridge: " + std::string(what) + " answered with an unexpected type");
}
}  // namespace device_detail

}  // namespace engine
