#include "engine/ui/rect_transform.h"

#include <cmath>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct SavedPosition {
  RectTransform* rect;
  Vec2 anchored;
};

// UI descendants, depth first; a plain Transform in between is not placed by our rectangle.
void CollectPositions(const Transform& t, std::vector<SavedPosition>& out) {
  for (Transform* child : t.Children()) {
    auto* rt = dynamic_cast<RectTransform*>(child);
    if (!rt) continue;
    out.push_back({rt, rt->AnchoredPosition()});
    CollectPositions(*rt, out);
  }
}

}  // namespace

RectF RectTransform::ParentRect() const {
  if (auto* parent = dynamic_cast<const RectTransform*>(Parent())) return parent->Rect();
  return {};
}

Vec2 RectTransform::Size() const {
  const RectF parent = ParentRect();
  return parent.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

RectF RectTransform::Rect() const {
  const Vec2 size = Size();
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
  const RectF parent = ParentRect();
  const Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.Min() + parent.Size() * anchor;
}

Vec2 RectTransform::AnchoredPosition() const {
  return Vec2(LocalPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  SetLocalPosition(Vec3(AnchorReference() + p, LocalPosition().z));
}

template <class F>
void RectTransform::ChangeRect(F&& change) {
  const Vec2 own = AnchoredPosition();
  std::vector<SavedPosition> saved;
  CollectPositions(*this, saved);
  change();
  // Rectangles follow from anchors and sizes alone, so every saved position can be re-placed
  // in any order. SetLocalPosition also bumps the versions the UI uses to notice the change.
  SetAnchoredPosition(own);
  for (const SavedPosition& s : saved) s.rect->SetAnchoredPosition(s.anchored);
}

void RectTransform::SetAnchorMin(Vec2 v) {
  ChangeRect([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
  ChangeRect([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  ChangeRect([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(Vec2 v) {
  ChangeRect([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
  ChangeRect([&] { sizeDelta_ = v; });
}

void RectTransform::SetSize(Vec2 size) {
  const RectF parent = ParentRect();
  SetSizeDelta(size - parent.Size() * (anchorMax_ - anchorMin_));
}

void RectTransform::Stretch() {
  ChangeRect([&] {
    anchorMin_ = Vec2(0);
    anchorMax_ = Vec2(1);
    sizeDelta_ = Vec2(0);
  });
  SetAnchoredPosition(Vec2(0));
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  const RectF r = Rect();
  return {TransformPoint(Vec3(r.x, r.y, 0)), TransformPoint(Vec3(r.x, r.y + r.height, 0)),
          TransformPoint(Vec3(r.x + r.width, r.y + r.height, 0)),
          TransformPoint(Vec3(r.x + r.width, r.y, 0))};
}

bool RectTransform::ContainsWorldPoint(Vec2 p) const {
  const auto c = GetWorldCorners();
  // Inside a convex quad: on the same side of all four edges (either winding).
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a(c[static_cast<std::size_t>(i)]);
    const Vec2 b(c[static_cast<std::size_t>((i + 1) % 4)]);
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross > 0) ++positive;
    if (cross < 0) ++negative;
  }
  const Vec2 d1 = Vec2(c[2]) - Vec2(c[0]);
  const Vec2 d2 = Vec2(c[3]) - Vec2(c[1]);
  const float area = 0.5f * std::abs(d1.x * d2.y - d1.y * d2.x);
  return area > 0 && (positive == 0 || negative == 0);
}

}  // namespace engine
