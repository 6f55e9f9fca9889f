#include "promo/ad_scroller.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace plankrun {

void AdScroller::CreateAdSpot(int nItems, const std::function<void()>& callBack) {
  if (nItems > 0 && (!itemTemplate || !PageRootT)) {
    engine::Log::Error("AdScroller on '" + Object().name +
                       "' has no entry template or content area");
    nItems = 0;
  }
  for (int i = 0; i < nItems; ++i) {
    engine::Transform& parent = PageRootT->GetTransform();
    engine::SceneObject& entry =
        GetRuntime().Instantiate(itemTemplate, engine::Vec3(0), engine::kIdentityRotation, &parent);
    entry.GetTransform().SetLocalPosition(engine::Vec3(0));
    entry.GetTransform().SetLocalScale(engine::Vec3(1));
    ItemList.emplace_back(entry);
  }
  if (callBack) callBack();
}

void AdScroller::CloseBtn() {
  Object().SetActive(false);
}

}  // namespace plankrun
