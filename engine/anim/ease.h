#pragma once
// Ease curves of the tween engine: each maps the linear progress t in [0, 1] to an eased one.
// Every curve starts at 0 and ends at 1, except Punch, which shakes and settles back to 0.
#include <array>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBounce,
  OutBounce,
  InOutBounce,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  Spring,
  Punch,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

// t outside [0, 1] is clamped.
float EaseValue(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace engine
