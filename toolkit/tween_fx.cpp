#include "toolkit/tween_fx.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "toolkit/tween_fx_steps.h"

namespace plankrun {

using engine::Ease;
using engine::Ref;
using engine::Routine;
using engine::SceneObject;
using engine::Tween;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kPulseGrowth = 1.06f;
constexpr float kRippleCentreTime = 0.5f;
constexpr float kRippleRingTime = 0.3f;
constexpr double kRippleRingGap = 0.2;
constexpr float kRippleCentreBoost = 1.1f;

// Set before the request, cleared by its completion; each run of an effect has its own.
using Flag = std::shared_ptr<bool>;

std::function<void()> Clears(const Flag& flag) {
  return [flag] { *flag = false; };
}

// Whether a routine waits on: its tween has not cleared the flag yet and is still running. One
// that stopped short of its end (replaced by a new tween on the same property, stopped, its
// object destroyed) never will, so the flag left set then ends the effect without its completion.
bool Waiting(const Flag& flag, const engine::TweenHandle& tween) {
  return *flag && tween.IsActive();
}

Routine MoveRun(Ref<SceneObject> obj, Vec2 from, Vec2 to, float time, Ease easeType,
                TweenFX::ObjectCallback onComplete) {
  Flag waitForAnimOver = std::make_shared<bool>(true);
  if (!obj) co_return fx::ReportMissing("Move");
  obj->GetTransform().SetLocalPosition({from.x, from.y, 0});
  const engine::TweenHandle tween = Tween::MoveLocal(*obj, {to.x, to.y, 0}, time)
                                        .Ease(easeType)
                                        .OnComplete(Clears(waitForAnimOver));
  while (Waiting(waitForAnimOver, tween)) co_await engine::NextFrame();
  if (*waitForAnimOver) co_return;
  if (!obj) co_return fx::ReportMissing("Move");
  if (onComplete) onComplete(*obj);
}

Routine MoveByRun(Ref<SceneObject> obj, Vec2 by, float time, Ease easeType,
                  TweenFX::Callback onComplete) {
  Flag waitForAnimOver = std::make_shared<bool>(true);
  if (!obj) co_return fx::ReportMissing("MoveBy");
  const Vec3 p = obj->GetTransform().LocalPosition();
  const engine::TweenHandle tween = Tween::MoveLocal(*obj, {p.x + by.x, p.y + by.y, 0}, time)
                                        .Ease(easeType)
                                        .OnComplete(Clears(waitForAnimOver));
  while (Waiting(waitForAnimOver, tween)) co_await engine::NextFrame();
  if (*waitForAnimOver) co_return;
  if (onComplete) onComplete();
}

Routine PulseRun(Ref<SceneObject> obj, float startScale, float time, TweenFX::Callback onComplete) {
  Flag waitForAnimOver = std::make_shared<bool>(true);
  if (!obj) co_return fx::ReportMissing("Pulse");
  obj->GetTransform().SetLocalScale({startScale, startScale, 1});
  const float peak = kPulseGrowth * startScale;
  engine::TweenHandle tween = Tween::ScaleLocal(*obj, {peak, peak, 0}, time, engine::kAxesXY)
                                  .Ease(Ease::Linear)
                                  .OnComplete(Clears(waitForAnimOver));
  while (Waiting(waitForAnimOver, tween)) co_await engine::NextFrame();
  if (*waitForAnimOver) co_return;
  if (!obj) co_return fx::ReportMissing("Pulse");
  *waitForAnimOver = true;
  tween = Tween::ScaleLocal(*obj, {startScale, startScale, 0}, time, engine::kAxesXY)
              .Ease(Ease::Linear)
              .OnComplete(Clears(waitForAnimOver));
  while (Waiting(waitForAnimOver, tween)) co_await engine::NextFrame();
  if (*waitForAnimOver) co_return;
  if (onComplete) onComplete();
}

// The state one flip run shares with the callbacks of its tweens.
struct FlipState {
  bool waitForAnimOver = false;
  float defScale = 1;
  float dScale = 0;
  float tarScale = 0;
  float flipTime = 0;
  engine::TweenHandle half;  // the half flip running now
};

Routine FlipImageRun(Ref<SceneObject> obj, float time, TweenFX::IndexCallback midFlipAction,
                     int numFlips, float toScale, TweenFX::Callback onCompleteAction) {
  if (numFlips <= 0) {
    if (onCompleteAction) onCompleteAction();
    co_return;
  }
  if (!obj) co_return fx::ReportMissing("FlipImage");
  const bool grows = toScale > 0;
  auto state = std::make_shared<FlipState>();
  state->defScale = obj->GetTransform().LocalScale().x;
  state->dScale = toScale / static_cast<float>(numFlips) * 0.5f;
  state->tarScale = grows ? state->dScale : state->defScale;
  state->flipTime = time / static_cast<float>(numFlips);
  for (int i = 0; i < numFlips; ++i) {
    if (!obj) co_return fx::ReportMissing("FlipImage");
    state->waitForAnimOver = true;
    const float foldY = grows ? state->tarScale : state->defScale;
    state->half =
        Tween::ScaleLocal(*obj, {0, foldY, 0}, state->flipTime * 0.5f, engine::kAxesXY)
            .Ease(Ease::Linear)
            .OnComplete([obj, state, grows, i, midFlipAction] {
              // Edge-on: the moment to swap the picture.
              if (midFlipAction) midFlipAction(i);
              if (!obj) return;
              const float open = grows ? state->tarScale + state->dScale : state->defScale;
              state->half =
                  Tween::ScaleLocal(*obj, {open, open, 0}, state->flipTime * 0.5f, engine::kAxesXY)
                      .Ease(Ease::Linear)
                      .OnComplete([state] { state->waitForAnimOver = false; });
            });
    // A half flip stopped short (replaced, stopped, its object gone) ends the flips here.
    while (state->waitForAnimOver && state->half.IsActive()) co_await engine::NextFrame();
    if (state->waitForAnimOver) co_return;
    if (grows) state->tarScale += 2 * state->dScale;
  }
  if (onCompleteAction) onCompleteAction();
}

TweenFX::Callback ReportsIndex(const TweenFX::IndexCallback& onAnimComplete, int index) {
  return [onAnimComplete, index] {
    if (onAnimComplete) onAnimComplete(index);
  };
}

Routine RippleRun(bool isIn, ObjectList objList, int sId, Ease easeType, bool scaleStartObj,
                  TweenFX::IndexCallback onAnimComplete) {
  const int n = static_cast<int>(objList.size());
  if (sId < 0 || sId >= n) {
    engine::Log::Error("RippleScaleAnimate: start index " + std::to_string(sId) +
                       " is outside a list of " + std::to_string(n));
    co_return;
  }
  const float sScale = isIn ? 0.0f : 1.0f;
  const float eScale = isIn ? 1.0f : 0.0f;
  const float b = scaleStartObj ? kRippleCentreBoost : 1.0f;
  if (isIn)
    for (const Ref<SceneObject>& o : objList)
      if (o) o->GetTransform().SetLocalScale(Vec3(0));
  if (!objList[sId]) co_return fx::ReportMissing("RippleScaleAnimate");
  TweenFX::ScaleTo(*objList[sId], b * sScale, b * eScale, kRippleCentreTime, easeType,
                   ReportsIndex(onAnimComplete, sId));
  co_await engine::Seconds{kRippleRingGap};
  for (int i = 1; i < n; ++i) {
    bool any = false;
    for (const int index : {sId - i, sId + i}) {
      if (index < 0 || index >= n) continue;
      any = true;
      SceneObject* o = objList[index].Get();
      if (!o) co_return fx::ReportMissing("RippleScaleAnimate");
      const float from = isIn ? sScale : o->GetTransform().LocalScale().x;
      TweenFX::ScaleTo(*o, from, eScale, kRippleRingTime, easeType,
                       ReportsIndex(onAnimComplete, index));
    }
    if (!any) co_return;
    co_await engine::Seconds{kRippleRingGap};
  }
}

}  // namespace

Routine TweenFX::Move(SceneObject& obj, Vec2 from, Vec2 to, float time, Ease easeType,
                      ObjectCallback onComplete) {
  return MoveRun(obj, from, to, time, easeType, std::move(onComplete));
}

Routine TweenFX::MoveBy(SceneObject& obj, Vec2 by, float time, Ease easeType, Callback onComplete) {
  return MoveByRun(obj, by, time, easeType, std::move(onComplete));
}

void TweenFX::MoveAlongXxis(SceneObject& obj, const engine::Transform& targetT, float fromX,
                            float toX, float time, Ease easeType, Callback onComplete) {
  const Vec3 t = targetT.LocalPosition();
  obj.GetTransform().SetLocalPosition({fromX, t.y, t.z});
  Tween::MoveLocal(obj, {toX, t.y, t.z}, time).Ease(easeType).OnComplete(std::move(onComplete));
}

void TweenFX::MoveAlongYxis(SceneObject& obj, const engine::Transform& targetT, float fromY,
                            float toY, float time, Ease easeType, Callback onComplete) {
  const Vec3 t = targetT.LocalPosition();
  obj.GetTransform().SetLocalPosition({t.x, fromY, t.z});
  Tween::MoveLocal(obj, {t.x, toY, t.z}, time).Ease(easeType).OnComplete(std::move(onComplete));
}

void TweenFX::ScaleTo(SceneObject& obj, float sScale, float eScale, float time, Ease easeType,
                      Callback onComplete) {
  obj.GetTransform().SetLocalScale(Vec3(sScale));
  Tween::ScaleLocal(obj, Vec3(eScale), time)
      .Ease(easeType)
      .OnComplete([target = Ref<SceneObject>(obj), eScale, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        if (target) target->GetTransform().SetLocalScale(Vec3(eScale));
      });
}

void TweenFX::ScaleYTo(SceneObject& obj, float sScale, float eScale, float time, Ease easeType,
                       Callback onComplete) {
  const float x = obj.GetTransform().LocalScale().x;
  obj.GetTransform().SetLocalScale({x, sScale, 1});
  Tween::ScaleLocal(obj, {0, eScale, 0}, time, engine::kAxisY)
      .Ease(easeType)
      .OnComplete(std::move(onComplete));
}

Routine TweenFX::Pulse(SceneObject& obj, float startScale, float time, Callback onComplete) {
  return PulseRun(obj, startScale, time, std::move(onComplete));
}

Routine TweenFX::FlipImage(SceneObject& obj, float time, IndexCallback midFlipAction, int numFlips,
                           float toScale, Callback onCompleteAction) {
  return FlipImageRun(obj, time, std::move(midFlipAction), numFlips, toScale,
                      std::move(onCompleteAction));
}

Routine TweenFX::RippleScaleAnimate(bool isIn, ObjectList objList, int sId, Ease easeType,
                                    bool scaleStartObj, IndexCallback onAnimComplete) {
  return RippleRun(isIn, std::move(objList), sId, easeType, scaleStartObj,
                   std::move(onAnimComplete));
}

void TweenFX::GetValue(SceneObject& targetObj, float sVal, float eVal, Ease easeType, float dur,
                       const std::string& callBack, Callback onComplete) {
  Tween::Value(targetObj, sVal, eVal, dur, callBack)
      .Ease(easeType)
      .OnComplete(std::move(onComplete));
}

void TweenFX::PunchRotation(SceneObject& obj, Vec3 punchAmount, float time) {
  Tween::PunchRotation(obj, punchAmount, time);
}

}  // namespace plankrun
