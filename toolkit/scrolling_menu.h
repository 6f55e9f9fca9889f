#pragma once
// A horizontal row of equal-width items paged through by dragging or by its scroll buttons.
// Display builds the items from a template on the next frame; a screen fills them from
// GetItemList() and binds GotoPreviousPage and GotoNextPage to its arrows. Page changes slide the
// row with TweenFX::Move; the dots, the selection frame and the arrows follow the selected page.
#include <functional>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"

namespace plankrun {

class ScrollingMenu : public engine::Component {
 public:
  // Set by the scene. Transforms are held through their objects so a destroyed one reads empty.
  engine::Prefab dotTemplate;                  // optional; must carry an Image
  engine::Ref<engine::SceneObject> PageRootT;  // parent of the items; moves when paging
  engine::Ref<engine::SceneObject> DotRootT;   // parent of the dots
  engine::Ref<engine::SceneObject> InputMask;  // optional; shown while the row is dragged
  engine::Ease PageEaseType = engine::Ease::OutBack;
  float PageGap = 2;
  engine::Ref<engine::SceneObject> SelectedPageFrame;  // optional
  engine::Prefab itemTemplate;                         // must carry a RectTransform
  engine::Ref<engine::SceneObject> ButtonScrollLeft;   // must carry a Button
  engine::Ref<engine::SceneObject> ButtonScrollRight;  // must carry a Button

  // Builds the menu on the next frame and opens startPage. pageSelCB hears every selection.
  void Display(int nItems, int startPage, std::function<void()> onPageSetUpAction,
               std::function<void(int)> pageSelCB);
  const std::vector<engine::Ref<engine::SceneObject>>& GetItemList() const { return ItemList_; }
  // Selects a page at once, without a slide; pageId must be a page of the menu.
  void SelectPage(int pageId);
  void GotoPreviousPage();
  void GotoNextPage();
  // Gives the selection frame back to its own parent, so it outlives the items.
  void Clean();
  void SetLock(bool isLocked) { IsLocked_ = isLocked; }

  int CurrPageId() const { return CurrPageId_; }
  int NumPages() const { return static_cast<int>(ItemList_.size()); }
  const std::vector<engine::Ref<engine::Image>>& PageDotImageList() const {
    return PageDotImageList_;
  }
  bool IsPageScrollingOn() const { return IsPageScrollingOn_; }
  float ItemW() const { return ItemW_; }
  float ScrollPanelW() const { return ScrollPanelW_; }

  void OnUpdate() override;
  void OnDisable() override;

 private:
  void GoBackToSamePage(bool snap);
  float PageOffset(int pageId) const;
  // The page root's local x at which page p rests.
  float RestX(int pageId) const;
  void SetRootX(float x);
  void ShowMask(bool shown);
  engine::Routine GoToPage(int pageId, bool immediate);
  engine::Routine CreatePanelInNextFrame(int nItems, std::function<void()> onCreationAction);
  void LayOut();

  int CurrPageId_ = 0;
  std::vector<engine::Ref<engine::Image>> PageDotImageList_;  // never cleared: see Display
  std::vector<engine::Ref<engine::SceneObject>> ItemList_;
  bool IsPageScrollingOn_ = false;
  engine::Vec3 DragOrigin{0};  // (0, 0, 0): no press recorded
  bool IsTouched = false;
  float ItemW_ = 0;
  float PageXOffset = 0;
  float ScrollPanelW_ = 0;
  engine::Ref<engine::SceneObject> SelectedPageFrameParent;  // empty: the frame was a root
  std::function<void(int)> PageSelCB;
  bool IsLocked_ = false;
  float y0_ = 0;
};

}  // namespace plankrun
