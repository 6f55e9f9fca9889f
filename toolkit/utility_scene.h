#pragma once
// Utility: the scene hierarchy, touches on objects, and the game's registered resources.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/texture.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/sprite.h"

namespace plankrun::Utility {

// The root first, then each child's object in child order, depth first.
void SetActiveRecursively(engine::SceneObject& rootObj, bool active);

// The first direct child whose tag equals `tag`; null when none does.
engine::Transform* GetChildObjectWithTag(engine::Transform& parent, std::string_view tag);

// Pre-order search of `parent` and its descendants for a carrier of a T, inactive ones included.
// Leaves `objWithComponent` alone and returns false when there is none.
template <class T>
bool GetChildObjectWithComponent(engine::Transform& parent, engine::Transform*& objWithComponent) {
  if (parent.Object().GetComponent<T>()) {
    objWithComponent = &parent;
    return true;
  }
  for (engine::Transform* child : parent.Children())
    if (GetChildObjectWithComponent<T>(*child, objWithComponent)) return true;
  return false;
}

// Destroys at the end of the frame, as every destroy during play does.
void DestroyObject(engine::SceneObject& obj);
// Destroys every child's object, last child first; nothing for a null root.
void DestroyAllChildren(engine::Transform* root);

// True in the frame the primary pointer goes down when the nearest hit of a ray from the main
// camera through the pointer is a collider of `obj` itself (not of a child).
bool ObjectTouched(const engine::SceneObject& obj);

// A new material of the named shader whose main texture is the registered texture at
// `texturePath` (none when there is none). Throws std::invalid_argument for an unknown shader.
std::shared_ptr<engine::Material> CreateMaterial(std::string_view shaderStr,
                                                 std::string_view texturePath);
// The registered asset at `path`, or null.
std::shared_ptr<engine::Material> LoadMaterial(std::string_view path);
engine::SpritePtr LoadSprite(std::string_view path);

// Always sets both sizes to 0 and returns false.
bool GetImageSize(const engine::Texture* asset, int& width, int& height);

}  // namespace plankrun::Utility
