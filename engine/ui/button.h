#pragma once
// A clickable control. A click is a press and a release over the same control (see
// EventSystem); it reaches OnPointerClick of every component on the object, and the button's
// OnPointerClick calls the onClick listeners while it is interactable. A button needs a graphic
// with raycastTarget on its object (an Image, possibly transparent) to be hit.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;

class ClickEvent {
 public:
  using Listener = std::function<void()>;
  /// Listeners added by code; RemoveAllListeners takes them all away.
  int AddListener(Listener listener);
  /// Bindings made by the scene, which RemoveAllListeners leaves alone.
  int AddPersistentListener(Listener listener);
  void RemoveListener(int id);
  void RemoveAllListeners();
  /// Persistent bindings first, then code listeners, each in the order they were added.
  void Invoke();
  int ListenerCount() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    int id;
    bool persistent;
    Listener listener;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

class Button : public Component {
 public:
  ClickEvent onClick;
  bool interactable = true;
  Vec4 normalColor{1};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Tinted by state; the first graphic on the object when left empty.
  Ref<Graphic> targetGraphic;

  bool IsPressed() const;

  void OnCreate() override;
  void OnLateUpdate() override;
  void OnPointerClick() override;
};

}  // namespace engine
