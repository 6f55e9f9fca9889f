#pragma once
// A clip of the animation controller: a duration, whether it loops, a function that poses the
// animated object at a time, and events that call a named method at a time of the clip.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/message.h"

namespace engine {

class SceneObject;

struct AnimationEvent {
  float time = 0;      // seconds into the clip
  std::string method;  // sent by name to the components of the animator's object
  MessageArg arg;
};

struct AnimationClip {
  std::string name;
  float duration = 1;
  bool loop = false;
  // Poses `root` (the animator's object) at `t` seconds into the clip, 0 <= t <= duration.
  std::function<void(SceneObject& root, float t)> sample;
  std::vector<AnimationEvent> events;

  AnimationClip& AddEvent(float time, std::string method, MessageArg arg = {}) {
    events.push_back({time, std::move(method), std::move(arg)});
    return *this;
  }
};

}  // namespace engine
