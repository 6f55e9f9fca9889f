// Cameras, volumes, probes and settings behave the same headless; nothing needs a GPU.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/renderer.h"
#include "tests/support/headless.h"

namespace {

using engine::Camera;
using engine::Renderer;
using engine::Vec2;
using engine::Vec3;

class RenderComponentsTest : public testing_support::HeadlessTest {
 protected:
  Renderer& Install() { return Rt().AddSubsystem(std::make_unique<Renderer>()); }
};

TEST_F(RenderComponentsTest, MainCameraPrefersTheTagAndFollowsEnabling) {
  EXPECT_EQ(Camera::Main(), nullptr);
  auto& first = Rt().CreateObject("first").AddComponent<Camera>();
  auto& tagged = Rt().CreateObject("main");
  tagged.tag = Camera::kMainCameraTag;
  auto& main = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &main);
  main.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &first);
  first.Object().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  Rt().Destroy(tagged);
  RunFrames(1);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderComponentsTest, CameraLooksAlongForwardWithRightOnTheRight) {
  engine::Screen::SetSize(540, 960);
  auto& cam = Rt().CreateObject("cam").AddComponent<Camera>();
  cam.GetTransform().SetPosition(Vec3(0, 2, -10));
  cam.LookAt(Vec3(0, 2, 0));
  EXPECT_NEAR(glm::distance(cam.GetTransform().Forward(), Vec3(0, 0, 1)), 0.0f, 1e-5f);

  const engine::CameraRay centre = cam.ScreenPointToRay(Vec2(270, 480));
  EXPECT_NEAR(glm::distance(centre.direction, Vec3(0, 0, 1)), 0.0f, 1e-4f);

  const Vec3 right = cam.WorldToScreenPoint(Vec3(1, 2, 0));
  const Vec3 above = cam.WorldToScreenPoint(Vec3(0, 3, 0));
  const Vec3 behind = cam.WorldToScreenPoint(Vec3(0, 2, -20));
  EXPECT_GT(right.x, 270.0f);
  EXPECT_GT(above.y, 480.0f);
  EXPECT_NEAR(right.z, 10.0f, 1e-3f);
  EXPECT_LT(behind.z, 0.0f);

  // A pixel's ray passes back through the world point that landed on it.
  const Vec3 point(1.5f, 0.5f, 4.0f);
  const Vec3 pixel = cam.WorldToScreenPoint(point);
  const engine::CameraRay ray = cam.ScreenPointToRay(Vec2(pixel));
  const Vec3 toPoint = point - ray.origin;
  EXPECT_NEAR(glm::length(glm::cross(ray.direction, toPoint)), 0.0f, 1e-3f);
}

TEST_F(RenderComponentsTest, ActiveVolumeFollowsActivationAndPriority) {
  Renderer& renderer = Install();
  auto profile = std::make_shared<engine::VolumeProfile>();
  auto& global = Rt().CreateObject("global").AddComponent<engine::PostProcessVolume>();
  global.profile = profile;
  EXPECT_EQ(renderer.ActiveVolume(), &global);

  auto& graphics = Rt().CreateObject("graphics");
  auto& high = graphics.AddComponent<engine::PostProcessVolume>();
  high.priority = 1;
  EXPECT_EQ(renderer.ActiveVolume(), &global) << "a volume without a profile applies nothing";
  high.profile = profile;
  EXPECT_EQ(renderer.ActiveVolume(), &high);
  graphics.SetActive(false);
  EXPECT_EQ(renderer.ActiveVolume(), &global);
  global.SetEnabled(false);
  EXPECT_EQ(renderer.ActiveVolume(), nullptr);
}

TEST_F(RenderComponentsTest, ReflectionProbeTakesAmbientFromTheSky) {
  Renderer& renderer = Install();
  auto sky = std::make_shared<engine::SkyboxMaterial>();
  sky->zenithColour = Vec3(1, 0, 0);
  sky->horizonColour = Vec3(1, 0, 0);
  sky->groundColour = Vec3(0, 0, 1);
  sky->sunSize = 0.0f;
  renderer.Settings().skybox = sky;
  auto& probe = Rt().CreateObject("probe").AddComponent<engine::ReflectionProbe>();
  const Vec3 redSky = renderer.Settings().ambientColour;
  EXPECT_TRUE(probe.HasRendered());
  EXPECT_GT(redSky.r, redSky.b) << "the sky above outweighs the ground";
  EXPECT_NEAR(renderer.Settings().reflectionTint.r, 1.0f, 1e-3f);

  sky->zenithColour = sky->horizonColour = Vec3(0, 1, 0);
  probe.RenderProbe();
  EXPECT_GT(renderer.Settings().ambientColour.g, renderer.Settings().ambientColour.r);
}

TEST_F(RenderComponentsTest, EverythingRunsWithoutARendererAndHeadlessDrawsNothing) {
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "null renderer" : "no renderer");
    Renderer* renderer = installed ? &Install() : nullptr;
    engine::RenderSettings::Current().skybox = std::make_shared<engine::SkyboxMaterial>();
    auto& root = Rt().CreateObject("scene");
    root.AddComponent<Camera>();
    root.AddComponent<engine::Light>();
    auto& mr = root.AddComponent<engine::MeshRenderer>();
    mr.mesh = engine::Mesh::Box();
    root.AddComponent<engine::ReflectionProbe>().RenderProbe();
    root.AddComponent<engine::PostProcessVolume>().profile =
        std::make_shared<engine::VolumeProfile>();
    RunFrames(3);
    mr.SetEnabled(false);
    Rt().Destroy(root);
    RunFrames(1);
    if (renderer) {
      EXPECT_TRUE(renderer->Headless());
      EXPECT_EQ(renderer->Stats().drawCalls, 0);
      EXPECT_EQ(renderer->Stats().glObjectsCreated, 0);
    }
  }
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
