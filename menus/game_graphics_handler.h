#pragma once
// Applies the "HighGraphics" setting: the graphics volume object is active exactly while it is on.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"

namespace plankrun {

class GameGraphicsHandler : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> graphicsVolume;

  void OnCreate() override { GraphicsSetter(); }
  // Reads "HighGraphics": 0 turns the volume on; 1, or any other value, turns it off.
  void GraphicsSetter();
};

}  // namespace plankrun
