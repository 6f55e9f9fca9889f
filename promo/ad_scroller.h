#pragma once
// The list of promoted games: makes its entries from a template, under its content area.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/prefab.h"
#include "engine/core/scene_object.h"

namespace plankrun {

class AdScroller : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> ItemList;
  // The content area: entries become children of its transform.
  engine::Ref<engine::SceneObject> PageRootT;

  // The template of one entry; it carries an AdSpot.
  void SetItemTemplate(engine::Prefab itemTemplate) {
    this->itemTemplate = std::move(itemTemplate);
  }

  // Appends nItems entries (none are ever removed), then calls callBack if it is set.
  void CreateAdSpot(int nItems, const std::function<void()>& callBack);
  // Bound to the list's close button.
  void CloseBtn();

 private:
  engine::Prefab itemTemplate;
};

}  // namespace plankrun
