#include "toolkit/scrolling_menu.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "toolkit/tween_fx.h"

namespace plankrun {

using engine::Ref;
using engine::Routine;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kPageChangeDrag = 60;  // pixels: a longer drag turns the page
constexpr float kSnapDrag = 10;        // pixels: a shorter one snaps back without a slide
constexpr float kMaskDrag = 3;         // pixels: past this the drag keeps taps off the items
constexpr float kSlideNudgeSpeed = 1000;
constexpr float kSlideTime = 0.5f;
constexpr Vec4 kDotSelected{1, 1, 1, 1};
constexpr Vec4 kDotOther{0.6f, 0.6f, 0.6f, 1};

void SetInteractable(const Ref<SceneObject>& obj, bool interactable) {
  if (!obj) return;
  if (auto* button = obj->GetComponent<engine::Button>()) button->interactable = interactable;
}

}  // namespace

void ScrollingMenu::Display(int nItems, int startPage, std::function<void()> onPageSetUpAction,
                            std::function<void(int)> pageSelCB) {
  if (SelectedPageFrame) {
    engine::Transform* parent = SelectedPageFrame->GetTransform().Parent();
    SelectedPageFrameParent = parent ? Ref<SceneObject>(parent->Object()) : nullptr;
  }
  // A second Display builds a second set of dots after the first; the selection colours them by
  // their place in the list, so callers rebuild on a fresh menu.
  StartRoutine(CreatePanelInNextFrame(
      nItems, [this, startPage, onPageSetUpAction = std::move(onPageSetUpAction)] {
        CurrPageId_ = startPage;
        if (PageSelCB) PageSelCB(startPage);
        StartRoutine(GoToPage(CurrPageId_, true));
        if (onPageSetUpAction) onPageSetUpAction();
      }));
  PageSelCB = std::move(pageSelCB);
  IsLocked_ = false;
}

Routine ScrollingMenu::CreatePanelInNextFrame(int nItems, std::function<void()> onCreationAction) {
  co_await engine::NextFrame();
  if (!PageRootT || !DotRootT) {
    engine::Log::Error("ScrollingMenu '" + Object().name + "' has no page root or dot root");
    co_return;
  }
  engine::Runtime& rt = GetRuntime();
  for (int i = 0; i < nItems; ++i) {
    SceneObject& item = rt.Instantiate(itemTemplate);
    engine::Transform& t = item.GetTransform();
    t.SetParent(&PageRootT->GetTransform(), false);
    t.SetLocalPosition(Vec3(0));
    t.SetLocalScale(Vec3(1));
    if (dotTemplate) {
      SceneObject& dot = rt.Instantiate(dotTemplate);
      dot.GetTransform().SetParent(&DotRootT->GetTransform(), false);
      PageDotImageList_.emplace_back(dot.GetComponent<engine::Image>());
    }
  }
  auto* panel = Object().GetTransformAs<engine::RectTransform>();
  if (!panel) {
    engine::Log::Error("ScrollingMenu '" + Object().name + "' needs a rect");
    co_return;
  }
  ScrollPanelW_ = panel->Size().x;
  PageXOffset = ScrollPanelW_ * 0.5f;
  ItemList_.clear();
  for (engine::Transform* child : PageRootT->GetTransform().Children())
    ItemList_.emplace_back(child->Object());
  if (ItemList_.empty()) {
    engine::Log::Error("ScrollingMenu '" + Object().name + "' built no item");
    co_return;
  }
  auto* firstRect = ItemList_.front()->GetTransformAs<engine::RectTransform>();
  if (!firstRect) {
    engine::Log::Error("ScrollingMenu '" + Object().name + "': its items need a rect");
    co_return;
  }
  ItemW_ = firstRect->SizeDelta().x;
  y0_ = firstRect->LocalPosition().y;
  LayOut();
  DragOrigin = Vec3(engine::Input::PointerPosition(), 0);
  IsTouched = false;
  ShowMask(false);
  if (onCreationAction) onCreationAction();
}

void ScrollingMenu::LayOut() {
  for (std::size_t i = 0; i < ItemList_.size(); ++i)
    if (ItemList_[i])
      ItemList_[i]->GetTransform().SetLocalPosition(
          {ItemW_ * 0.5f + static_cast<float>(i) * (ItemW_ + PageGap), y0_, 0});
}

float ScrollingMenu::PageOffset(int pageId) const {
  if (pageId == 0) return PageGap - PageXOffset;
  if (pageId == NumPages() - 1) return ScrollPanelW_ * 0.5f - ItemW_ - PageGap;
  return -ItemW_ * 0.5f;
}

float ScrollingMenu::RestX(int pageId) const {
  return PageOffset(pageId) - (ItemW_ + PageGap) * static_cast<float>(pageId);
}

void ScrollingMenu::SetRootX(float x) {
  if (!PageRootT) return;
  engine::Transform& t = PageRootT->GetTransform();
  Vec3 p = t.LocalPosition();
  p.x = x;
  t.SetLocalPosition(p);
}

void ScrollingMenu::ShowMask(bool shown) {
  if (InputMask) InputMask->SetActive(shown);
}

void ScrollingMenu::OnUpdate() {
  if (IsPageScrollingOn_ || IsLocked_) return;
  const Vec2 pointer = engine::Input::PointerPosition();
  if (engine::Input::GetPointerDown()) {
    DragOrigin = Vec3(pointer, 0);
    IsTouched = true;
    ShowMask(false);
  }
  // The release does not ask whether the press was seen here: the first one after a build is
  // measured from where the pointer was at the build.
  if (engine::Input::GetPointerUp() && DragOrigin != Vec3(0)) {
    const float d = pointer.x - DragOrigin.x;
    int target = CurrPageId_;
    bool immediate = false;
    if (std::abs(d) > kPageChangeDrag)
      target = d > 0 ? CurrPageId_ - 1 : CurrPageId_ + 1;
    else
      immediate = std::abs(d) < kSnapDrag;
    StartRoutine(GoToPage(target, immediate));
    DragOrigin = Vec3(0);
    IsTouched = false;
  }
  if (IsTouched && engine::Input::GetPointer() && DragOrigin != Vec3(0)) {
    const float d = pointer.x - DragOrigin.x;
    SetRootX(RestX(CurrPageId_) + d);
    if (std::abs(d) > kMaskDrag) ShowMask(true);
  }
}

Routine ScrollingMenu::GoToPage(int pageId, bool immediate) {
  if (NumPages() == 0) {
    engine::Log::Error("ScrollingMenu '" + Object().name + "': no page to go to before the build");
    co_return;
  }
  const int p = std::clamp(pageId, 0, NumPages() - 1);
  const float x = RestX(p);
  if (immediate) {
    SetRootX(x);
    SelectPage(p);
  } else if (!IsPageScrollingOn_ && PageRootT) {
    IsPageScrollingOn_ = true;
    // A first step towards the target, so the row is seen to move on the frame of the release.
    const float nudge = kSlideNudgeSpeed * engine::Time::Delta();
    const float rootX = PageRootT->GetTransform().LocalPosition().x;
    SetRootX(x > rootX ? rootX + nudge : rootX - nudge);
    const Vec3 from = PageRootT->GetTransform().LocalPosition();
    auto slideOver = std::make_shared<bool>(false);
    // Awaited rather than polled: a slide whose tween another slide replaces ends without its
    // completion, and this page is then not selected.
    Routine slide = TweenFX::Move(*PageRootT, Vec2(from), {x, from.y}, kSlideTime, PageEaseType,
                                  [slideOver](SceneObject&) { *slideOver = true; });
    co_await slide;
    if (*slideOver) SelectPage(p);
  }
  // A slide asked for during another one is dropped, yet it still hands input back here.
  IsPageScrollingOn_ = false;
  ShowMask(false);
}

void ScrollingMenu::SelectPage(int pageId) {
  if (pageId < 0 || pageId >= NumPages()) {
    engine::Log::Error("ScrollingMenu '" + Object().name + "': no page " + std::to_string(pageId));
    return;
  }
  for (std::size_t i = 0; i < PageDotImageList_.size(); ++i)
    if (PageDotImageList_[i])
      PageDotImageList_[i]->color = static_cast<int>(i) == pageId ? kDotSelected : kDotOther;
  SetRootX(RestX(pageId));
  CurrPageId_ = pageId;
  if (PageSelCB) PageSelCB(pageId);
  if (SelectedPageFrame && ItemList_[pageId]) {
    engine::Transform& item = ItemList_[pageId]->GetTransform();
    engine::Transform& frame = SelectedPageFrame->GetTransform();
    frame.SetParent(&item, true);
    frame.SetPosition(item.Position());
  }
  SetInteractable(ButtonScrollLeft, pageId > 0);
  SetInteractable(ButtonScrollRight, pageId < NumPages() - 1);
}

void ScrollingMenu::GotoPreviousPage() {
  StartRoutine(GoToPage(CurrPageId_ - 1, false));
}

void ScrollingMenu::GotoNextPage() {
  StartRoutine(GoToPage(CurrPageId_ + 1, false));
}

void ScrollingMenu::GoBackToSamePage(bool snap) {
  StartRoutine(GoToPage(CurrPageId_, snap));
}

void ScrollingMenu::Clean() {
  if (!SelectedPageFrame) return;
  engine::Transform* parent =
      SelectedPageFrameParent ? &SelectedPageFrameParent->GetTransform() : nullptr;
  SelectedPageFrame->GetTransform().SetParent(parent, true);
}

void ScrollingMenu::OnDisable() {
  if (!PageRootT) return;
  const std::vector<engine::Transform*> children = PageRootT->GetTransform().Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    GetRuntime().DestroyImmediate((*it)->Object());
}

}  // namespace plankrun
