#pragma once
// A node of a scene: name, tag, layer, active flag, one transform and a list of components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/message.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Runtime;

class SceneObject : public Lifetime {
 public:
  ~SceneObject() override;

  std::string name;
  std::string tag;  ///< compared as an exact string

  bool CompareTag(std::string_view t) const { return tag == t; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);  ///< 0..31; anything else is refused with an error line
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }
  /// Whether the object (through its root) is kept across scene loads.
  bool SurvivesLoads() const;

  Transform& GetTransform() const { return *transform_; }
  template <class T>
  T* GetTransformAs() const {
    return dynamic_cast<T*>(transform_.get());
  }
  Runtime& GetRuntime() const { return *runtime_; }

  /// Adds a component; outside a scene build its OnCreate (and OnEnable) run at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    ref.hooks_ = T::template HooksOf<T>();
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if constexpr (std::is_final_v<T>) {
        // Nothing derives from a final class: its exact type answers without a cast.
        if (IsExactly<T>(*c)) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Searches this object and its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
      if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_.get(); t; t = t->Parent())
      if (auto* c = t->Object().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Calls the named method on every component of this object that answers to it.
  /// Returns how many components received it.
  int SendMessage(std::string_view method, const MessageArg& arg = {});

 private:
  // Dependent on C, so the type is complete when it is asked; clang checks typeid eagerly.
  template <class T, class C>
  static bool IsExactly(const C& c) {
    return typeid(c) == typeid(T);
  }
  friend class Runtime;
  friend class Transform;
  SceneObject(Runtime& runtime, std::unique_ptr<Transform> transform);
  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged();
  void PropagateActive(bool parentActive);

  Runtime* runtime_;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  bool survivor_ = false;
};

}  // namespace engine
