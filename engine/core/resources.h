#pragma once
// Assets the game registers under a path ("Materials/Sky", "Sprites/Apple") so that code can
// load them by name, as from a folder of built-in resources. A path holds at most one asset of
// each type; the assets are shared, so a loaded one is the registered one.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/core/subsystem.h"

namespace engine {

class Runtime;

class Resources : public Subsystem {
 public:
  // The runtime's registry, added on first use (main thread).
  static Resources& Of(Runtime& runtime);

  // Replaces what the path held of this type; a null asset removes it.
  template <class T>
  void Add(std::string path, std::shared_ptr<T> asset) {
    Key key{std::type_index(typeid(T)), std::move(path)};
    if (asset)
      assets_[std::move(key)] = std::move(asset);
    else
      assets_.erase(key);
  }

  // Null when the path holds nothing of this type.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) const {
    const auto it = assets_.find(Key{std::type_index(typeid(T)), std::string(path)});
    return it == assets_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  void Clear() { assets_.clear(); }

 private:
  using Key = std::pair<std::type_index, std::string>;
  std::map<Key, std::shared_ptr<void>> assets_;
};

}  // namespace engine
