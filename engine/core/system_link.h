#pragma once
// A component's place in a system that lists the enabled ones (the renderer, the physics world):
// Join on enable, Leave on disable and destroy. Leave takes it out of the system it joined, and
// both may be called again without harm.

namespace engine {

template <class System>
class SystemLink {
 public:
  template <class C>
  void Join(System* system, C& component) {
    Leave(component);
    system_ = system;
    if (system_) system_->Add(component);
  }

  System* Get() const { return system_; }

  template <class C>
  void Leave(C& component) {
    if (system_) system_->Remove(component);
    system_ = nullptr;
  }

 private:
  System* system_ = nullptr;
};

}  // namespace engine
