#pragma once
// Stacks the children of its object top-down, centred, each at its own height, so entries added
// at run time line up without further code.
#include "engine/core/component.h"

namespace plankrun {

class EntryColumn : public engine::Component {
 public:
  float spacing = 0;
  void OnLateUpdate() override;
};

}  // namespace plankrun
