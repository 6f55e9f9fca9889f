// The effects of TweenFX that compute their motion themselves, one write per frame.
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "toolkit/tween_fx.h"
#include "toolkit/tween_fx_steps.h"

namespace plankrun {

using engine::Ease;
using engine::Ref;
using engine::Routine;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using fx::Advance;
using fx::Lerp;
using fx::ReportMissing;
using fx::SinDegrees;

namespace {

constexpr float kSinScaleEndAngle = -1620;  // four and a half swings, the first one down
constexpr float kSinScaleAmplitude = 0.3f;
constexpr float kSinScaleFalloff = 0.33f;
constexpr float kBreathStartAngle = 270;  // alpha 0, on the way up
constexpr float kBreathDegreesPerSecond = 200;
constexpr float kStackMoveTime = 0.4f;
constexpr double kStackGap = 0.1;
constexpr float kStackNudge = 50;
constexpr float kStackNudgeTime = 0.1f;

Routine SimpleValueChangeRun(float sVal, float eVal, float dur,
                             TweenFX::ValueCallback onValueUpdate, TweenFX::Callback onComplete) {
  if (!onValueUpdate) {
    engine::Log::Error("SimpleValueChange needs a value callback");
    co_return;
  }
  float t = 0;
  do {
    t = Advance(t, dur);
    onValueUpdate(Lerp(sVal, eVal, t));
    co_await engine::NextFrame();
  } while (t < 1);
  if (onComplete) onComplete();
}

Routine SinScaleYRun(Ref<SceneObject> obj, float dur, TweenFX::Callback onComplete) {
  if (!obj) co_return ReportMissing("SinScaleY");
  const Vec3 start = obj->GetTransform().LocalScale();
  const float startScale = start.y;
  const float xScale = start.x;
  float t = 0;
  while (t < 1) {
    if (!obj) co_return ReportMissing("SinScaleY");
    t = Advance(t, dur);
    const float a = SinDegrees(Lerp(0, kSinScaleEndAngle, t));
    const float amplitude = Lerp(kSinScaleAmplitude, 0, std::pow(t, kSinScaleFalloff));
    obj->GetTransform().SetLocalScale({xScale, startScale + a * amplitude, 1});
    co_await engine::NextFrame();
  }
  if (onComplete) onComplete();
}

Routine FadeAlphaRun(Ref<engine::Image> image, float alphaTo, float dur,
                     TweenFX::Callback onComplete) {
  if (!image) {
    engine::Log::Error("FadeAlpha: the object carries no image");
    co_return;
  }
  const Vec4 startClr = image->color;
  const Vec4 endClr(startClr.r, startClr.g, startClr.b, alphaTo);
  float t = 0;
  for (;;) {
    if (!image) co_return ReportMissing("FadeAlpha");
    image->color = Lerp(startClr, endClr, t);
    t = Advance(t, dur);
    if (t > 1) {
      image->color = endClr;
      if (onComplete) onComplete();
      co_return;
    }
    co_await engine::NextFrame();
  }
}

Routine FadeAlphaInOutRun(Ref<engine::Image> image, float dur, bool loop, float startPerc,
                          TweenFX::Callback onHalfComplete, TweenFX::Callback onComplete) {
  if (!image) co_return ReportMissing("FadeAlphaInOut");
  const Vec4 clr = image->color;
  auto write = [&image, clr](float alpha) { image->color = Vec4(clr.r, clr.g, clr.b, alpha); };
  if (loop) {
    float ang = kBreathStartAngle;
    for (;;) {
      if (!image) co_return ReportMissing("FadeAlphaInOut");
      ang += engine::Time::Delta() * kBreathDegreesPerSecond;
      if (ang > 360) ang -= 360;
      write(0.5f + 0.5f * SinDegrees(ang));
      co_await engine::NextFrame();
    }
  }
  const float sAng = startPerc * 180;
  const float eAng = 180;
  bool toPlayHalfwayCallBack = true;
  float t = 0;
  while (t < 1) {
    if (!image) co_return ReportMissing("FadeAlphaInOut");
    t = Advance(t, dur);
    if (toPlayHalfwayCallBack && t > 0.5f && onHalfComplete) {
      onHalfComplete();
      toPlayHalfwayCallBack = false;
    }
    write(SinDegrees(Lerp(sAng, eAng, t)));
    co_await engine::NextFrame();
  }
  if (!image) co_return ReportMissing("FadeAlphaInOut");
  write(0);
  if (onComplete) onComplete();
}

Routine PopInPopOutRun(Ref<SceneObject> obj, float dur, float sAng, float eAng, bool popInExtra,
                       float maxScale, TweenFX::Callback onComplete) {
  if (!obj) co_return ReportMissing("PopInPopOut");
  const float startScale = obj->GetTransform().LocalScale().x;
  const float base = popInExtra ? startScale : 0.0f;
  const float endScale = base + SinDegrees(eAng) * maxScale;
  float t = 0;
  for (;;) {
    if (!obj) co_return ReportMissing("PopInPopOut");
    const float s = base + SinDegrees(Lerp(sAng, eAng, t)) * maxScale;
    obj->GetTransform().SetLocalScale({s, s, 1});
    t = Advance(t, dur);
    if (t > 1) {
      obj->GetTransform().SetLocalScale({endScale, endScale, 1});
      if (onComplete) onComplete();
      co_return;
    }
    co_await engine::NextFrame();
  }
}

Routine AxisPulseRun(Ref<SceneObject> obj, Vec3 axis, float maxScale, float dur,
                     TweenFX::Callback onComplete) {
  if (!obj) co_return ReportMissing("AxisPulse");
  const Vec3 baseLocalPos = obj->GetTransform().LocalPosition();
  const float length = glm::length(axis);
  const Vec3 direction = length > 0 ? axis / length : Vec3(0);
  float t = 0;
  do {
    if (!obj) co_return ReportMissing("AxisPulse");
    t = Advance(t, dur);
    obj->GetTransform().SetLocalPosition(baseLocalPos +
                                         direction * SinDegrees(Lerp(0, 180, t)) * maxScale);
    co_await engine::NextFrame();
  } while (t < 1);
  if (onComplete) onComplete();
}

// What the stack animation shares with the arrival callbacks and nudges it started.
struct StackState {
  bool waitForAnimOver = true;
  bool isPopIn = false;
  Ref<SceneObject> last;  // objList[eId]
  Vec3 nudge{0};
};

// One object's move in the stack. Should its tween be cut short (replaced, stopped), the object
// never arrives: when it is the last one, the stack stops waiting for it.
Routine StackMove(std::shared_ptr<StackState> state, SceneObject& obj, Vec2 from, Vec2 to,
                  TweenFX::ObjectCallback arrived) {
  bool reached = false;
  Routine move = TweenFX::Move(obj, from, to, kStackMoveTime, Ease::Linear, [&](SceneObject& o) {
    reached = true;
    arrived(o);
  });
  co_await move;  // `reached` and the callback live in this frame for as long as the move does
  if (!reached && state->last == &obj) state->waitForAnimOver = false;
}

Routine StackRun(Ref<TweenFX> fx, ObjectList objList, std::vector<Vec3> defPosList,
                 float startXOffset, bool isPopIn, bool isFromLeft) {
  const int n = static_cast<int>(objList.size());
  if (n == 0 || defPosList.size() < objList.size()) {
    engine::Log::Error("XInOutStackAnimation needs objects and a resting position for each");
    co_return;
  }
  const Vec3 dV(startXOffset, 0, 0);
  // The offset on the side the row comes in from or goes out to.
  const Vec3 away = isFromLeft ? -dV : dV;
  const bool lastFirst = isPopIn == isFromLeft;
  const int first = lastFirst ? n - 1 : 0;
  const int incr = lastFirst ? -1 : 1;
  const int eId = lastFirst ? 0 : n - 1;

  auto state = std::make_shared<StackState>();
  state->isPopIn = isPopIn;
  state->last = objList[eId];
  state->nudge = Vec3(isFromLeft ? -1.0f : 1.0f, 0, 0);

  std::vector<Vec3> targets(objList.size());
  for (int i = 0; i < n; ++i) {
    if (!objList[i]) co_return ReportMissing("XInOutStackAnimation");
    const Vec3 start = isPopIn ? defPosList[i] + away : defPosList[i];
    targets[i] = isPopIn ? defPosList[i] : defPosList[i] + away;
    objList[i]->GetTransform().SetLocalPosition(start);
  }

  auto arrived = [fx, state](SceneObject& obj) {
    const bool isLast = state->last == &obj;
    if (!state->isPopIn) {
      if (isLast) state->waitForAnimOver = false;
      return;
    }
    if (!fx) return ReportMissing("XInOutStackAnimation");
    fx->StartRoutine(
        TweenFX::AxisPulse(obj, state->nudge, kStackNudge, kStackNudgeTime, [state, isLast] {
          if (isLast) state->waitForAnimOver = false;
        }));
  };

  for (int i = first;; i += incr) {
    if (!fx) co_return ReportMissing("XInOutStackAnimation");
    SceneObject* obj = objList[i].Get();
    if (!obj) co_return ReportMissing("XInOutStackAnimation");
    const Vec3 from = obj->GetTransform().LocalPosition();
    fx->StartRoutine(StackMove(state, *obj, Vec2(from), Vec2(targets[i]), arrived));
    if (i == eId) break;
    co_await engine::Seconds{kStackGap};
  }
  while (state->waitForAnimOver) co_await engine::NextFrame();
}

}  // namespace

Routine TweenFX::SimpleValueChange(float sVal, float eVal, float dur, ValueCallback onValueUpdate,
                                   Callback onComplete) {
  return SimpleValueChangeRun(sVal, eVal, dur, std::move(onValueUpdate), std::move(onComplete));
}

Routine TweenFX::SinScaleY(SceneObject& obj, float dur, Callback onComplete) {
  return SinScaleYRun(obj, dur, std::move(onComplete));
}

Routine TweenFX::FadeAlpha(SceneObject& obj, float alphaTo, float dur, Callback onComplete) {
  return FadeAlphaRun(obj.GetComponent<engine::Image>(), alphaTo, dur, std::move(onComplete));
}

Routine TweenFX::FadeAlphaInOut(engine::Image& image, float dur, bool loop, float startPerc,
                                Callback onHalfComplete, Callback onComplete) {
  return FadeAlphaInOutRun(image, dur, loop, startPerc, std::move(onHalfComplete),
                           std::move(onComplete));
}

Routine TweenFX::PopInPopOut(engine::Transform& objT, float dur, float sAng, float eAng,
                             bool popInExtra, float maxScale, Callback onComplete) {
  return PopInPopOutRun(objT.Object(), dur, sAng, eAng, popInExtra, maxScale,
                        std::move(onComplete));
}

Routine TweenFX::AxisPulse(SceneObject& obj, Vec3 axis, float maxScale, float dur,
                           Callback onComplete) {
  return AxisPulseRun(obj, axis, maxScale, dur, std::move(onComplete));
}

Routine TweenFX::XInOutStackAnimation(ObjectList objList, std::vector<Vec3> defPosList,
                                      float startXOffset, bool isPopIn, bool isFromLeft) {
  return StackRun(Ref<TweenFX>(*this), std::move(objList), std::move(defPosList), startXOffset,
                  isPopIn, isFromLeft);
}

}  // namespace plankrun
