#include "toolkit/utility_scene.h"

#include <stdexcept>
#include <vector>

#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"

namespace plankrun::Utility {

void SetActiveRecursively(engine::SceneObject& rootObj, bool active) {
  rootObj.SetActive(active);
  // A copy: an enable or disable hook may change the children while we walk them.
  const std::vector<engine::Transform*> children = rootObj.GetTransform().Children();
  for (engine::Transform* child : children) SetActiveRecursively(child->Object(), active);
}

engine::Transform* GetChildObjectWithTag(engine::Transform& parent, std::string_view tag) {
  for (engine::Transform* child : parent.Children())
    if (child->Object().CompareTag(tag)) return child;
  return nullptr;
}

void DestroyObject(engine::SceneObject& obj) {
  obj.GetRuntime().Destroy(obj);
}

void DestroyAllChildren(engine::Transform* root) {
  if (!root) return;
  engine::Runtime& runtime = root->Object().GetRuntime();
  for (int i = root->ChildCount() - 1; i >= 0; --i) runtime.Destroy(root->Children()[i]->Object());
}

bool ObjectTouched(const engine::SceneObject& obj) {
  if (!engine::Input::GetPointerDown()) return false;
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return false;
  const engine::CameraRay ray = camera->ScreenPointToRay(engine::Input::PointerPosition());
  const auto hit = engine::Physics::Raycast(engine::Ray{ray.origin, ray.direction});
  return hit && hit->collider && &hit->collider->Object() == &obj;
}

std::shared_ptr<engine::Material> CreateMaterial(std::string_view shaderStr,
                                                 std::string_view texturePath) {
  if (!engine::ShaderExists(shaderStr))
    throw std::invalid_argument("CreateMaterial: no shader named \"" + std::string(shaderStr) +
                                "\"");
  auto material = std::make_shared<engine::Material>();
  material->shader = std::string(shaderStr);
  material->mainTexture =
      engine::Resources::Of(engine::Runtime::Current()).Load<engine::Texture>(texturePath);
  return material;
}

std::shared_ptr<engine::Material> LoadMaterial(std::string_view path) {
  return engine::Resources::Of(engine::Runtime::Current()).Load<engine::Material>(path);
}

engine::SpritePtr LoadSprite(std::string_view path) {
  return engine::Resources::Of(engine::Runtime::Current()).Load<engine::Sprite>(path);
}

bool GetImageSize(const engine::Texture* /*asset*/, int& width, int& height) {
  width = 0;
  height = 0;
  return false;
}

}  // namespace plankrun::Utility
