#include "engine/anim/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace engine;

namespace {

struct EaseCase {
  Ease ease;
  float atEnd;                    // f(1)
  std::optional<float> midpoint;  // f(0.5) where the curve has a known one
};

TEST(EaseTest, EveryCurveStartsAndEndsWhereItShould) {
  const float half2 = 0.25f, half3 = 0.125f, half4 = 0.0625f, half5 = 0.03125f;
  const EaseCase cases[] = {
      {Ease::Linear, 1, 0.5f},
      {Ease::InQuad, 1, half2},
      {Ease::OutQuad, 1, 1 - half2},
      {Ease::InOutQuad, 1, 0.5f},
      {Ease::InCubic, 1, half3},
      {Ease::OutCubic, 1, 1 - half3},
      {Ease::InOutCubic, 1, 0.5f},
      {Ease::InQuart, 1, half4},
      {Ease::OutQuart, 1, 1 - half4},
      {Ease::InOutQuart, 1, 0.5f},
      {Ease::InQuint, 1, half5},
      {Ease::OutQuint, 1, 1 - half5},
      {Ease::InOutQuint, 1, 0.5f},
      {Ease::InSine, 1, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 1, std::sqrt(0.5f)},
      {Ease::InOutSine, 1, 0.5f},
      {Ease::InExpo, 1, 1.0f / 32},
      {Ease::OutExpo, 1, 1 - 1.0f / 32},
      {Ease::InOutExpo, 1, 0.5f},
      {Ease::InCirc, 1, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, 1, std::sqrt(0.75f)},
      {Ease::InOutCirc, 1, 0.5f},
      {Ease::InBounce, 1, 1 - 0.765625f},
      {Ease::OutBounce, 1, 0.765625f},
      {Ease::InOutBounce, 1, 0.5f},
      {Ease::InBack, 1, std::nullopt},
      {Ease::OutBack, 1, std::nullopt},
      {Ease::InOutBack, 1, 0.5f},
      {Ease::InElastic, 1, std::nullopt},
      {Ease::OutElastic, 1, std::nullopt},
      {Ease::InOutElastic, 1, 0.5f},
      {Ease::Spring, 1, std::nullopt},
      {Ease::Punch, 0, std::nullopt},
  };
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kEaseCount));
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    EXPECT_NEAR(EaseValue(c.ease, 0), 0, 1e-6f);
    EXPECT_NEAR(EaseValue(c.ease, 1), c.atEnd, 1e-6f);
    if (c.midpoint) {
      EXPECT_NEAR(EaseValue(c.ease, 0.5f), *c.midpoint, 1e-4f);
    }
    // Outside the run the curve holds its ends.
    EXPECT_EQ(EaseValue(c.ease, -3), EaseValue(c.ease, 0));
    EXPECT_EQ(EaseValue(c.ease, 7), EaseValue(c.ease, 1));
  }
}

TEST(EaseTest, OvershootingCurvesOvershootAndPunchShakes) {
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);   // pulls back first
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1);  // passes the end
  EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1);
  EXPECT_GT(EaseValue(Ease::Spring, 0.6f), 1);
  // The punch swings both ways and dies down.
  float lowest = 0, highest = 0, late = 0;
  for (int i = 1; i < 100; ++i) {
    const float v = EaseValue(Ease::Punch, i / 100.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    if (i > 80) late = std::max(late, std::abs(v));
  }
  EXPECT_GT(highest, 0.5f);
  EXPECT_LT(lowest, -0.1f);
  EXPECT_LT(late, 0.01f);
}

}  // namespace
