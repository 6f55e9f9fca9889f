#pragma once
// The transform of a UI object: a rectangle placed by anchors in its parent's rectangle.
//
// Anchors are fractions of the parent rectangle (0 = left/bottom, 1 = right/top). The pivot is the
// fraction of this rectangle that sits at the local position. anchoredPosition is the pivot's
// offset from the anchor reference point (the anchors blended by the pivot), and sizeDelta is the
// size beyond the distance between the anchors. Units are those of the canvas (reference pixels).
//
// The local position stays the source of truth, so moving the object with SetPosition or
// SetLocalPosition (or a tween) is read back through AnchoredPosition() and GetWorldCorners().
// Changing anchors, pivot or size keeps the anchored position of this object and of every UI
// descendant, as a layout reader expects when a parent grows.
#include <array>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

/// A rectangle in local units: (x, y) is its bottom-left corner relative to the pivot.
struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Transform {
 public:
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  Vec2 AnchoredPosition() const;

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 p);
  /// Sets sizeDelta so the rectangle gets this size with the current anchors.
  void SetSize(Vec2 size);
  /// Stretches over the whole parent rectangle.
  void Stretch();

  Vec2 Size() const;
  RectF Rect() const;
  /// Screen pixels on a screen-space canvas, origin at the bottom-left:
  /// bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  /// Whether a world point lies inside the (possibly rotated) rectangle.
  bool ContainsWorldPoint(Vec2 p) const;

 private:
  RectF ParentRect() const;
  Vec2 AnchorReference() const;
  template <class F>
  void ChangeRect(F&& change);

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 sizeDelta_{100.0f};
};

}  // namespace engine
