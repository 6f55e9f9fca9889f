#pragma once
// A template object: a function that builds a hierarchy and returns its root. Instantiate runs it
// with the lifecycle calls deferred until it returns, as for a scene build.
#include <functional>
#include <string>

namespace engine {

class Runtime;
class SceneObject;

struct Prefab {
  std::string name;
  std::function<SceneObject&(Runtime&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
