#pragma once
// Scene singletons are found, not created: the first active component of type T in the loaded
// scenes, cached until the cached object dies. NonMonoSingleton is a plain object made on first use
// and kept for the life of the process.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/runtime.h"

namespace plankrun {

template <class T>
class Singleton : public engine::Component {
 public:
  // May be null: callers that need the object test it.
  static T* Instance() {
    if (!cache_) cache_ = engine::Runtime::Current().FindFirstActive<T>();
    return cache_.Get();
  }

 protected:
  Singleton() = default;

 private:
  static inline engine::Ref<T> cache_;
};

template <class T>
class NonMonoSingleton {
 public:
  static T& Instance() {
    if (!instance_) instance_.reset(new T());
    return *instance_;
  }

 protected:
  NonMonoSingleton() = default;

 private:
  static inline std::unique_ptr<T> instance_;
};

}  // namespace plankrun
