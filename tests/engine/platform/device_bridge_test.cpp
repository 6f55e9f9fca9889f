#include "engine/platform/device_bridge.h"

#include <gtest/gtest.h>

#include <cctype>

#include "engine/platform/desktop_device_backend.h"
#include "engine/storage/preference_store.h"
#include "tests/support/headless.h"

namespace {

using engine::DeviceClass;
using engine::DeviceObject;

// The three steps a caller takes to read the device identifier through the bridge.
std::string ReadDeviceIdentifier() {
  const DeviceObject activity = DeviceClass(engine::kGameActivityClass)
                                    .GetStatic<DeviceObject>(engine::kCurrentActivityField);
  const DeviceObject resolver = activity.Call<DeviceObject>("getContentResolver");
  return DeviceClass("android.provider.Settings$Secure")
      .CallStatic<std::string>("getString", resolver, "android_id");
}

class DeviceBridgeTest : public testing_support::HeadlessTest {
 protected:
  DeviceBridgeTest() { OpenStore(); }
  ~DeviceBridgeTest() override { engine::PreferenceStore::Install(nullptr); }
  void OpenStore() {
    engine::PreferenceStore::Install(engine::PreferenceStore::Open(TempDir() / "prefs.sqlite"));
  }
};

TEST_F(DeviceBridgeTest, DeviceIdentifierIsStableForOneInstall) {
  const std::string id = ReadDeviceIdentifier();
  ASSERT_EQ(id.size(), 16u);
  for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << id;
  EXPECT_EQ(ReadDeviceIdentifier(), id);

  // A restart: the store is opened again from its file and a fresh stand-in answers.
  OpenStore();
  engine::InstallDeviceBackend(std::make_unique<engine::DesktopDeviceBackend>());
  EXPECT_EQ(ReadDeviceIdentifier(), id);

  // Another install has its own.
  engine::PreferenceStore::Install(engine::PreferenceStore::OpenInMemory());
  EXPECT_NE(ReadDeviceIdentifier(), id);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DeviceBridgeTest, UnknownNamesGiveEmptyAndAnErrorLine) {
  const DeviceObject activity = DeviceClass(engine::kGameActivityClass)
                                    .GetStatic<DeviceObject>(engine::kCurrentActivityField);
  const DeviceObject resolver = activity.Call<DeviceObject>("getContentResolver");
  const DeviceClass secure("android.provider.Settings$Secure");
  struct Case {
    const char* name;
    std::function<bool()> emptyResult;
  };
  const Case cases[] = {
      {"unknown class",
       [] { return DeviceClass("no.such.Class").GetStatic<DeviceObject>("x").IsNull(); }},
      {"unknown static field",
       [] {
         return DeviceClass(engine::kGameActivityClass).GetStatic<DeviceObject>("nope").IsNull();
       }},
      {"unknown method", [&] { return activity.Call<DeviceObject>("getWindow").IsNull(); }},
      {"method on a null object",
       [] { return DeviceObject().Call<DeviceObject>("getContentResolver").IsNull(); }},
      {"unknown setting",
       [&] {
         return secure.CallStatic<std::string>("getString", resolver, "bluetooth_name").empty();
       }},
      {"missing argument",
       [&] { return secure.CallStatic<std::string>("getString", resolver).empty(); }},
      {"argument of the wrong kind",
       [&] { return secure.CallStatic<std::string>("getString", 7, "android_id").empty(); }},
      {"asking for the wrong type",
       [&] { return secure.CallStatic<int>("getString", resolver, "android_id") == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    EXPECT_TRUE(c.emptyResult());
    EXPECT_EQ(log.Errors().size(), 1u);
  }
}

}  // namespace
