#include "engine/anim/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Overshoot of the back curves (about 10 % past the end) and its in-out widening.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// Elastic: period of the wobble for the one-sided and the in-out forms.
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// Bounce: the four parabolic hops of the out curve.
constexpr float kBounceGain = 7.5625f;
constexpr float kBounceSpan = 2.75f;

// Punch: a shake that decays by 2^-10 over the run, one cycle every 0.3 of it.
constexpr float kPunchDecay = 10.0f;
constexpr float kPunchPeriod = 0.3f;

// Spring: a wobble whose frequency rises while it settles on the end.
constexpr float kSpringBaseFrequency = 0.2f;
constexpr float kSpringFrequencyGain = 2.5f;
constexpr float kSpringDamping = 2.2f;
constexpr float kSpringOvershoot = 1.2f;

float OutBounce(float t) {
  if (t < 1.0f / kBounceSpan) return kBounceGain * t * t;
  if (t < 2.0f / kBounceSpan) {
    t -= 1.5f / kBounceSpan;
    return kBounceGain * t * t + 0.75f;
  }
  if (t < 2.5f / kBounceSpan) {
    t -= 2.25f / kBounceSpan;
    return kBounceGain * t * t + 0.9375f;
  }
  t -= 2.625f / kBounceSpan;
  return kBounceGain * t * t + 0.984375f;
}

float InPow(float t, float n) {
  return std::pow(t, n);
}
float OutPow(float t, float n) {
  return 1.0f - std::pow(1.0f - t, n);
}
float InOutPow(float t, float n) {
  return t < 0.5f ? std::pow(2.0f, n - 1.0f) * std::pow(t, n)
                  : 1.0f - std::pow(-2.0f * t + 2.0f, n) / 2.0f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
      return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t == 0.0f || t == 1.0f) return t;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::InBack: {
      const float c = kBackOvershoot;
      return (c + 1.0f) * t * t * t - c * t * t;
    }
    case Ease::OutBack: {
      const float c = kBackOvershoot;
      const float u = t - 1.0f;
      return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
    }
    case Ease::InOutBack: {
      const float c = kBackInOutOvershoot;
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) /
                       2.0f;
    }
    case Ease::InElastic:
      if (t == 0.0f || t == 1.0f) return t;
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
      if (t == 0.0f || t == 1.0f) return t;
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticPeriod) + 1.0f;
    case Ease::InOutElastic:
      if (t == 0.0f || t == 1.0f) return t;
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                          std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod)) /
                            2.0f
                      : (std::pow(2.0f, -20.0f * t + 10.0f) *
                         std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod)) /
                                2.0f +
                            1.0f;
    case Ease::Spring: {
      const float wobble =
          std::sin(t * kPi * (kSpringBaseFrequency + kSpringFrequencyGain * t * t * t)) *
          std::pow(1.0f - t, kSpringDamping);
      return (wobble + t) * (1.0f + kSpringOvershoot * (1.0f - t));
    }
    case Ease::Punch:
      if (t == 0.0f || t == 1.0f) return 0.0f;
      return std::pow(2.0f, -kPunchDecay * t) * std::sin(t * 2.0f * kPi / kPunchPeriod);
  }
  return t;
}

std::string_view EaseName(Ease ease) {
  static constexpr std::array<std::string_view, kEaseCount> kNames = {
      "Linear",       "InQuad",  "OutQuad",  "InOutQuad",  "InCubic",   "OutCubic",
      "InOutCubic",   "InQuart", "OutQuart", "InOutQuart", "InQuint",   "OutQuint",
      "InOutQuint",   "InSine",  "OutSine",  "InOutSine",  "InExpo",    "OutExpo",
      "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InBounce",  "OutBounce",
      "InOutBounce",  "InBack",  "OutBack",  "InOutBack",  "InElastic", "OutElastic",
      "InOutElastic", "Spring",  "Punch"};
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[static_cast<std::size_t>(i)] : "Unknown";
}

}  // namespace engine
