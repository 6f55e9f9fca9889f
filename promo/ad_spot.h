#pragma once
// One entry of the promotion list: references to its picture, tap target and name.
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace plankrun {

class AdSpot : public engine::Component {
 public:
  engine::Ref<engine::Image> AdImg;
  engine::Ref<engine::Button> AdBttn;
  engine::Ref<engine::TextLabel> AdText;
};

}  // namespace plankrun
