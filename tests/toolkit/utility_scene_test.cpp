#include "toolkit/utility_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/desktop_device_backend.h"
#include "engine/render/camera.h"
#include "tests/support/headless.h"
#include "toolkit/utility_device.h"

namespace {

namespace U = plankrun::Utility;
using engine::SceneObject;
using engine::Transform;

struct Marker : engine::Component {};

struct DestroyRecorder : engine::Component {
  std::vector<std::string>* order = nullptr;
  void OnDestroy() override { order->push_back(Object().name); }
};

class UtilityScene : public testing_support::HeadlessTest {
 protected:
  SceneObject& Make(const std::string& name, SceneObject* parent = nullptr, std::string tag = {}) {
    SceneObject& o = Rt().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o.tag = std::move(tag);
    return o;
  }
};

TEST_F(UtilityScene, SetActiveRecursivelySetsEveryObjectDepthFirst) {
  SceneObject& root = Make("root");
  SceneObject& child = Make("child", &root);
  SceneObject& grandchild = Make("grandchild", &child);
  SceneObject& sibling = Make("sibling", &root);
  grandchild.SetActive(false);

  U::SetActiveRecursively(root, false);
  for (SceneObject* o : {&root, &child, &grandchild, &sibling}) EXPECT_FALSE(o->ActiveSelf());
  U::SetActiveRecursively(child, true);
  EXPECT_TRUE(child.ActiveSelf() && grandchild.ActiveSelf());
  EXPECT_FALSE(root.ActiveSelf() || sibling.ActiveSelf());
}

TEST_F(UtilityScene, ChildSearches) {
  SceneObject& root = Make("root", nullptr, "Player");
  SceneObject& first = Make("first", &root, "Other");
  SceneObject& deep = Make("deep", &first, "Trigger");
  SceneObject& second = Make("second", &root, "Trigger");
  Make("third", &root, "Trigger");
  Transform& r = root.GetTransform();

  struct TagCase {
    const char* tag;
    Transform* expected;
  };
  const TagCase cases[] = {{"Trigger", &second.GetTransform()},  // the grandchild is not examined
                           {"Other", &first.GetTransform()},
                           {"Player", nullptr},  // nor the parent itself
                           {"trigger", nullptr}};
  for (const TagCase& c : cases) EXPECT_EQ(U::GetChildObjectWithTag(r, c.tag), c.expected) << c.tag;

  Transform* found = nullptr;
  EXPECT_FALSE(U::GetChildObjectWithComponent<Marker>(r, found));
  EXPECT_EQ(found, nullptr);

  deep.AddComponent<Marker>();
  second.AddComponent<Marker>();
  deep.SetActive(false);  // inactive carriers count
  ASSERT_TRUE(U::GetChildObjectWithComponent<Marker>(r, found));
  EXPECT_EQ(found, &deep.GetTransform());  // pre-order: first's subtree before second

  root.AddComponent<Marker>();
  ASSERT_TRUE(U::GetChildObjectWithComponent<Marker>(r, found));
  EXPECT_EQ(found, &r);
}

TEST_F(UtilityScene, DestroyAllChildrenGoesFromTheLastChild) {
  U::DestroyAllChildren(nullptr);  // a missing root: nothing happens

  std::vector<std::string> order;
  SceneObject& root = Make("root");
  for (const char* name : {"a", "b", "c"})
    Make(name, &root).AddComponent<DestroyRecorder>().order = &order;
  SceneObject& a = root.GetTransform().Child(0)->Object();
  Make("a1", &a).AddComponent<DestroyRecorder>().order = &order;  // goes with its parent

  U::DestroyAllChildren(&root.GetTransform());
  RunFrames(1);
  EXPECT_EQ(root.GetTransform().ChildCount(), 0);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], "c");
  EXPECT_EQ(order[1], "b");
  EXPECT_TRUE(root.IsAlive());

  SceneObject& lone = Make("lone");
  U::DestroyObject(lone);
  RunFrames(1);
  EXPECT_EQ(Rt().FindByName("lone"), nullptr);
}

TEST_F(UtilityScene, ResourcesByPath) {
  auto& resources = engine::Resources::Of(Rt());
  auto texture = std::make_shared<engine::Texture>(2, 2, std::vector<std::uint8_t>(16, 255));
  auto material = std::make_shared<engine::Material>();
  auto sprite = engine::Sprite::Create(texture);
  resources.Add("Textures/Wood", texture);
  resources.Add("Materials/Sky", material);
  resources.Add("Sprites/Apple", sprite);

  EXPECT_EQ(U::LoadMaterial("Materials/Sky"), material);
  EXPECT_EQ(U::LoadSprite("Sprites/Apple"), sprite);
  EXPECT_EQ(U::LoadMaterial("Textures/Wood"), nullptr);  // a path holds assets by type
  EXPECT_EQ(U::LoadSprite("Sprites/Pear"), nullptr);

  auto made = U::CreateMaterial("Standard", "Textures/Wood");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, material);
  EXPECT_EQ(made->shader, "Standard");
  EXPECT_EQ(made->mainTexture, texture);
  EXPECT_EQ(U::CreateMaterial("Standard", "Textures/None")->mainTexture, nullptr);
  EXPECT_THROW(U::CreateMaterial("NoSuchShader", "Textures/Wood"), std::invalid_argument);

  resources.Add<engine::Material>("Materials/Sky", nullptr);
  EXPECT_EQ(U::LoadMaterial("Materials/Sky"), nullptr);

  int width = 5, height = 7;
  EXPECT_FALSE(U::GetImageSize(texture.get(), width, height));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST_F(UtilityScene, DeviceIdentifierComesThroughTheBridge) {
  const std::string id = U::DeviceUniqueIdentifier();
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(id, engine::DesktopDeviceBackend::InstallIdentifier());
  EXPECT_EQ(U::DeviceUniqueIdentifier(), id);
  EXPECT_TRUE(log.Errors().empty());
}

class UtilityTouch : public UtilityScene {
 protected:
  UtilityTouch() {
    Rt().AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    input = &Rt().AddSubsystem(std::make_unique<engine::InputSystem>());
    SceneObject& camera = Make("Camera", nullptr, engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>();
    camera.GetTransform().SetPosition({0, 0, -10});  // looks along +z at the origin
  }

  SceneObject& Box(const std::string& name, engine::Vec3 position, SceneObject* parent = nullptr) {
    SceneObject& o = Make(name, parent);
    o.GetTransform().SetPosition(position);
    o.AddComponent<engine::BoxCollider>();
    return o;
  }

  // Runs a frame, then sets that frame's pointer as the input system would have.
  void Pointer(bool down, engine::Vec2 at) {
    RunFrames(1);
    engine::InputState& state = input->MutableState();
    state.pointerDown = down;
    state.pointerHeld = true;
    state.pointerPosition = at;
  }

  engine::InputSystem* input;
  const engine::Vec2 centre{540, 960};
  const engine::Vec2 corner{10, 10};
};

TEST_F(UtilityTouch, OnlyTheNearestOwnColliderInTheFrameThePointerGoesDown) {
  SceneObject& front = Box("front", {0, 0, 0});
  SceneObject& back = Box("back", {0, 0, 5});
  SceneObject& holder = Make("holder");
  Box("child", {0, 0, -3}, &holder);  // in front of everything, but a child's collider
  RunFrames(1);                       // let the world take the colliders

  Pointer(true, centre);
  EXPECT_FALSE(U::ObjectTouched(front));  // the child's box is nearer
  EXPECT_FALSE(U::ObjectTouched(holder));
  holder.SetActive(false);
  Pointer(true, centre);
  EXPECT_TRUE(U::ObjectTouched(front));
  EXPECT_FALSE(U::ObjectTouched(back));

  Pointer(false, centre);  // held, not just pressed
  EXPECT_FALSE(U::ObjectTouched(front));
  Pointer(true, corner);  // pressed beside it
  EXPECT_FALSE(U::ObjectTouched(front));
}

}  // namespace
