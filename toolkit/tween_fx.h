#pragma once
// Small animation effects for scene objects and UI images. The tween-driven ones hand the motion
// to the engine's tween engine; the frame-driven ones compute it themselves at every step.
//
// A member returning a Routine does nothing until the caller starts it on a host component:
//   host.StartRoutine(TweenFX::Pulse(button, 1.0f, 0.15f, nullptr));
// Its first step runs inside StartRoutine; stopping the host stops the effect where it is.
// The other members send their request at once. Every callback may be empty.
//
// A tween-driven effect waits for its tween's end. When the tween stops short of it (a new tween
// on the same object and property replaces it, Tween::StopAll, or its object is destroyed), the
// routine ends at its next step without calling its completion; the object stays where the
// stopped tween left it. A fire-and-forget effect's completion is then simply never called.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class SceneObject;
class Transform;
}  // namespace engine

namespace plankrun {

using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

class TweenFX : public engine::Component {
 public:
  using Callback = std::function<void()>;
  using ObjectCallback = std::function<void(engine::SceneObject&)>;
  using IndexCallback = std::function<void(int)>;
  using ValueCallback = std::function<void(float)>;

  // ---- tween-driven effects

  // Places obj at (from, 0), tweens its local position to (to, 0), then calls onComplete(obj) at
  // the first step after the tween's end.
  static engine::Routine Move(engine::SceneObject& obj, engine::Vec2 from, engine::Vec2 to,
                              float time, engine::Ease easeType, ObjectCallback onComplete);
  // Tweens the local position by `by` in x and y; z heads for 0.
  static engine::Routine MoveBy(engine::SceneObject& obj, engine::Vec2 by, float time,
                                engine::Ease easeType, Callback onComplete);
  // Moves obj along x only, on the line of targetT's local y and z.
  static void MoveAlongXxis(engine::SceneObject& obj, const engine::Transform& targetT, float fromX,
                            float toX, float time, engine::Ease easeType, Callback onComplete);
  static void MoveAlongYxis(engine::SceneObject& obj, const engine::Transform& targetT, float fromY,
                            float toY, float time, engine::Ease easeType, Callback onComplete);
  // onComplete sees the tween's last value; right after it the scale is exactly eScale.
  static void ScaleTo(engine::SceneObject& obj, float sScale, float eScale, float time,
                      engine::Ease easeType, Callback onComplete);
  // Scales y alone; x keeps its value and z is set to 1.
  static void ScaleYTo(engine::SceneObject& obj, float sScale, float eScale, float time,
                       engine::Ease easeType, Callback onComplete);
  // Swells x and y by 6 % and back, `time` each way.
  static engine::Routine Pulse(engine::SceneObject& obj, float startScale, float time,
                               Callback onComplete);
  // numFlips card flips over `time`; midFlipAction(i) comes while the object is edge-on. With
  // toScale > 0 each flip grows the object by toScale / numFlips.
  static engine::Routine FlipImage(engine::SceneObject& obj, float time,
                                   IndexCallback midFlipAction, int numFlips, float toScale,
                                   Callback onCompleteAction);
  // A scale wave from objList[sId] outwards, one ring every 0.2 s; never waits for the tweens.
  static engine::Routine RippleScaleAnimate(bool isIn, ObjectList objList, int sId,
                                            engine::Ease easeType, bool scaleStartObj,
                                            IndexCallback onAnimComplete);
  // Tweens a free value, calling the method named callBack on targetObj's components with it.
  static void GetValue(engine::SceneObject& targetObj, float sVal, float eVal,
                       engine::Ease easeType, float dur, const std::string& callBack,
                       Callback onComplete);
  static void PunchRotation(engine::SceneObject& obj, engine::Vec3 punchAmount, float time);

  // ---- frame-driven effects

  // Reports lerp(sVal, eVal, t) once per frame, the first already one frame in; onComplete one
  // frame after the last report (exactly eVal).
  static engine::Routine SimpleValueChange(float sVal, float eVal, float dur,
                                           ValueCallback onValueUpdate, Callback onComplete);
  // A damped wobble of the y scale around its start, 4.5 swings over dur.
  static engine::Routine SinScaleY(engine::SceneObject& obj, float dur, Callback onComplete);
  // Fades the alpha of the Image on obj to alphaTo; r, g and b stay.
  static engine::Routine FadeAlpha(engine::SceneObject& obj, float alphaTo, float dur,
                                   Callback onComplete);
  // A sine fade in and out (startPerc 0) or out (0.5), or with `loop` an endless 1.8 s breathing
  // that calls nothing.
  static engine::Routine FadeAlphaInOut(engine::Image& image, float dur, bool loop, float startPerc,
                                        Callback onHalfComplete, Callback onComplete);
  // Scales x and y along base + sin(angle) * maxScale as the angle runs from sAng to eAng.
  static engine::Routine PopInPopOut(engine::Transform& objT, float dur, float sAng, float eAng,
                                     bool popInExtra, float maxScale, Callback onComplete);
  // Nudges obj out along the (normalised) axis by up to maxScale and back.
  static engine::Routine AxisPulse(engine::SceneObject& obj, engine::Vec3 axis, float maxScale,
                                   float dur, Callback onComplete);

  // Slides a row in or out one object after another, 0.1 s apart. The moves and nudges run on
  // this component, which must stay live and active for the whole animation. A move cut short
  // (see above) ends that object's part; when it is the last object's, the stack ends too.
  engine::Routine XInOutStackAnimation(ObjectList objList, std::vector<engine::Vec3> defPosList,
                                       float startXOffset, bool isPopIn, bool isFromLeft);
};

}  // namespace plankrun
