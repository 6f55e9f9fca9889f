#pragma once
// Calls into the phone runtime's classes by name: read a static field, call a static method or a
// method on an object the device handed back. For example the device identifier:
//
//   DeviceObject activity = DeviceClass(kGameActivityClass).GetStatic<DeviceObject>(
//       kCurrentActivityField);
//   DeviceObject resolver = activity.Call<DeviceObject>("getContentResolver");
//   std::string id = DeviceClass("android.provider.Settings$Secure")
//                        .CallStatic<std::string>("getString", resolver, "android_id");
//
// A phone build installs a backend that talks to its runtime; elsewhere a desktop stand-in
// answers. Unknown classes, fields or methods give an empty value and an error line.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

inline constexpr std::string_view kGameActivityClass = "org.plankrun.app.GameActivity";
inline constexpr std::string_view kCurrentActivityField = "currentActivity";

// An object living on the device side, known here by a handle; 0 is null.
class DeviceObject {
 public:
  DeviceObject() = default;
  explicit DeviceObject(std::uint64_t handle) : handle_(handle) {}
  std::uint64_t Handle() const { return handle_; }
  bool IsNull() const { return handle_ == 0; }
  bool operator==(const DeviceObject&) const = default;

  template <class R, class... Args>
  R Call(std::string_view method, Args&&... args) const;

 private:
  std::uint64_t handle_ = 0;
};

using DeviceValue =
    std::variant<std::monostate, bool, std::int64_t, double, std::string, DeviceObject>;

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual DeviceValue GetStatic(std::string_view className, std::string_view field) = 0;
  virtual DeviceValue CallStatic(std::string_view className, std::string_view method,
                                 std::span<const DeviceValue> args) = 0;
  virtual DeviceValue Call(const DeviceObject& target, std::string_view method,
                           std::span<const DeviceValue> args) = 0;
};

// The backend in use: the desktop stand-in until one is installed. Null reinstalls the stand-in.
DeviceBackend& Device();
void InstallDeviceBackend(std::unique_ptr<DeviceBackend> backend);

class DeviceClass {
 public:
  explicit DeviceClass(std::string_view name) : name_(name) {}
  const std::string& Name() const { return name_; }

  template <class R>
  R GetStatic(std::string_view field) const;
  template <class R, class... Args>
  R CallStatic(std::string_view method, Args&&... args) const;

 private:
  std::string name_;
};

namespace device_detail {

template <class A>
DeviceValue ToValue(A&& arg) {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, DeviceObject>)
    return DeviceValue(arg);
  else if constexpr (std::is_integral_v<T>)
    return DeviceValue(static_cast<std::int64_t>(arg));
  else if constexpr (std::is_floating_point_v<T>)
    return DeviceValue(static_cast<double>(arg));
  else
    return DeviceValue(std::string(std::string_view(arg)));
}

// Logs when the device answered with another type than asked for.
void ReportMismatch(std::string_view what);

template <class R>
R FromValue(const DeviceValue& value, std::string_view what) {
  if (std::holds_alternative<std::monostate>(value)) return R{};
  if constexpr (std::is_same_v<R, bool> || std::is_same_v<R, std::string> ||
                std::is_same_v<R, DeviceObject> || std::is_same_v<R, double>) {
    if (const R* v = std::get_if<R>(&value)) return *v;
  } else if constexpr (std::is_integral_v<R>) {
    if (const auto* v = std::get_if<std::int64_t>(&value)) return static_cast<R>(*v);
  } else {
    static_assert(std::is_void_v<R>,
                  "the device bridge returns bool, integers, double, "
                  "std::string or DeviceObject");
  }
  ReportMismatch(what);
  return R{};
}

template <class... Args>
std::vector<DeviceValue> ToValues(Args&&... args) {
  std::vector<DeviceValue> values;
  values.reserve(sizeof...(Args));
  (values.push_back(ToValue(std::forward<Args>(args))), ...);
  return values;
}

}  // namespace device_detail

template <class R, class... Args>
R DeviceObject::Call(std::string_view method, Args&&... args) const {
  const auto values = device_detail::ToValues(std::forward<Args>(args)...);
  return device_detail::FromValue<R>(Device().Call(*this, method, values), method);
}

template <class R>
R DeviceClass::GetStatic(std::string_view field) const {
  return device_detail::FromValue<R>(Device().GetStatic(name_, field), field);
}

template <class R, class... Args>
R DeviceClass::CallStatic(std::string_view method, Args&&... args) const {
  const auto values = device_detail::ToValues(std::forward<Args>(args)...);
  return device_detail::FromValue<R>(Device().CallStatic(name_, method, values), method);
}

}  // namespace engine
