// Real frames under the offscreen driver, checked by pixel statistics.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/post_process_volume.h"
#include "tests/engine/render/gl_test.h"

namespace {

using engine::Vec3;
using engine::Vec4;
using render_testing::Picture;
using render_testing::Rgb;

class RenderSmokeTest : public render_testing::GlTest {
 protected:
  void BuildScene() {
    engine::Renderer& renderer = InstallGl();
    auto sky = std::make_shared<engine::SkyboxMaterial>();
    sky->zenithColour = Vec3(0.05f, 0.20f, 0.60f);
    sky->horizonColour = Vec3(0.80f, 0.85f, 0.90f);
    sky->groundColour = Vec3(0.30f, 0.28f, 0.25f);
    sky->sunDirection = Vec3(0.5f, 0.3f, -1.0f);  // behind the camera: keeps the gradient clean
    sky->starDensity = 0.0f;
    renderer.Settings().skybox = sky;
    renderer.Settings().ambientColour = Vec3(0.25f);

    auto& camObject = Rt().CreateObject("camera");
    camObject.tag = engine::Camera::kMainCameraTag;
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.GetTransform().SetPosition(Vec3(0, 3, -12));
    cam.LookAt(Vec3(0, 1, 0));

    auto& sun = Rt().CreateObject("sun");
    sun.GetTransform().SetRotation(
        glm::quatLookAtLH(glm::normalize(Vec3(-0.3f, -0.8f, 0.5f)), Vec3(0, 1, 0)));
    light = &sun.AddComponent<engine::Light>();

    auto& ground = Rt().CreateObject("ground").AddComponent<engine::MeshRenderer>();
    ground.mesh = engine::Mesh::Plane(engine::Vec2(40.0f));
    ground.material.baseColour = Vec4(0.4f, 0.4f, 0.4f, 1.0f);

    auto box = engine::Mesh::Box(Vec3(1.5f));
    for (float x : {-2.5f, 0.0f, 2.5f}) {
      auto& object = Rt().CreateObject("box");
      object.GetTransform().SetPosition(Vec3(x, 0.75f, 0));
      auto& mr = object.AddComponent<engine::MeshRenderer>();
      mr.mesh = box;
      mr.material.baseColour = Vec4(0.85f, 0.15f, 0.10f, 1.0f);
      if (x == 0.0f) centreBox = &mr;
    }

    auto& sparks = Rt().CreateObject("sparks");
    sparks.GetTransform().SetPosition(Vec3(3.5f, 2.5f, 0));
    auto& fx = sparks.AddComponent<engine::ParticleEffect>();
    fx.emissionRate = 60.0f;
    fx.startColour = Vec4(1.0f, 0.9f, 0.3f, 1.0f);
    fx.additive = true;

    profile = std::make_shared<engine::VolumeProfile>();
    profile->bloom = {true, 0.7f, 0.8f};
    profile->colourGrading = {true, 0.2f, 1.1f, 1.2f, Vec3(1.0f, 0.95f, 0.9f)};
    profile->vignette = {true, 0.25f};
    volume = &Rt().CreateObject("volume");
    volume->AddComponent<engine::PostProcessVolume>().profile = profile;
  }

  engine::Renderer& Renderer() { return *engine::Renderer::Of(Rt()); }

  engine::Light* light = nullptr;
  engine::MeshRenderer* centreBox = nullptr;
  engine::SceneObject* volume = nullptr;
  std::shared_ptr<engine::VolumeProfile> profile;
};

// Blue against red, independent of overall brightness (the vignette darkens the top).
double Blueness(const Rgb& c) {
  return (c.b - c.r) / (c.b + c.r + 1.0);
}

TEST_F(RenderSmokeTest, SkyGradientLitBoxesAndPostProcessing) {
  BuildScene();
  const Picture shot = Shoot(5);
  ASSERT_EQ(shot.rgba.size(), static_cast<std::size_t>(shot.width) * shot.height * 4);
  const engine::RenderStats stats = Renderer().Stats();
  EXPECT_TRUE(stats.postProcessed);
  EXPECT_EQ(stats.meshesDrawn, 4);
  EXPECT_GT(stats.particlesDrawn, 0);
  EXPECT_EQ(stats.glObjectsCreated, 0) << "steady frames must reuse their GL objects";

  // The top of the picture is sky, bluer towards the zenith, band by band.
  double above = 2.0;
  for (double y : {0.02, 0.09, 0.16, 0.23}) {
    const Rgb band = shot.Mean(0.35, y, 0.65, y + 0.04);
    SCOPED_TRACE(y);
    EXPECT_GT(band.b, band.r);
    EXPECT_LT(Blueness(band), above - 0.02);
    above = Blueness(band);
  }

  // The middle is the red box, lit: turning the light off darkens it.
  const Rgb lit = shot.Mean(0.47, 0.55, 0.53, 0.6);
  EXPECT_GT(lit.r, 2.0 * lit.g);
  EXPECT_GT(lit.r, 2.0 * lit.b);
  light->intensity = 0.0f;
  const Rgb unlit = Shoot().Mean(0.47, 0.55, 0.53, 0.6);
  EXPECT_LT(unlit.r, 0.7 * lit.r);
  light->intensity = 1.0f;

  // A disabled mesh renderer is not drawn (a broken spike).
  centreBox->SetEnabled(false);
  const Rgb behindBox = Shoot().Mean(0.47, 0.55, 0.53, 0.6);
  EXPECT_LT(behindBox.r, 2.0 * behindBox.g);
  EXPECT_EQ(Renderer().Stats().meshesDrawn, 3);
  centreBox->SetEnabled(true);

  // Without an active volume the scene goes straight to the screen and looks different.
  volume->SetActive(false);
  const Picture plain = Shoot();
  EXPECT_FALSE(Renderer().Stats().postProcessed);
  EXPECT_GT(plain.MeanAbsDifference(shot), 3.0);

  // A profile edited at run time shows on the next frame.
  volume->SetActive(true);
  const Picture graded = Shoot();
  profile->colourGrading.saturation = 0.0f;
  const Rgb grey = Shoot().Mean(0.35, 0.02, 0.65, 0.06);
  EXPECT_NEAR(grey.r, grey.b, 3.0);
  EXPECT_GT(graded.MeanAbsDifference(plain), 3.0);

  const char* keep = std::getenv("PLANKRUN_RENDER_SCREENSHOT");
  const std::filesystem::path path = keep ? keep : TempDir() / "render-test.png";
  profile->colourGrading.saturation = 1.2f;
  Shoot(1);
  Win().PumpEvents();
  RunFrames(1);
  ASSERT_TRUE(Win().SaveScreenshot(path.string()));
  Win().SwapBuffers();
  std::ifstream png(path, std::ios::binary);
  char magic[4] = {};
  png.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// The backend holds one set of buffers per mesh: an edit refills them, another mesh gets its own,
// and the buffers of a mesh that is gone are deleted.
TEST_F(RenderSmokeTest, BuffersFollowTheMeshesTheyWereMadeFor) {
  BuildScene();
  Shoot(2);
  auto& backend = static_cast<engine::GlRenderBackend&>(Renderer().Backend());
  EXPECT_EQ(backend.UploadedMeshCount(), 2u) << "the ground, and the box the three share";

  centreBox->mesh->SetColour(Vec4(0.1f, 0.2f, 0.9f, 1.0f));
  centreBox->mesh->MarkChanged();
  centreBox->material.vertexColours = true;
  centreBox->material.baseColour = Vec4(1.0f);
  const Rgb edited = Shoot().Mean(0.47, 0.55, 0.53, 0.6);
  EXPECT_GT(edited.b, edited.r) << "the edit reached the GPU";
  EXPECT_EQ(Renderer().Stats().glObjectsCreated, 0);
  EXPECT_EQ(backend.UploadedMeshCount(), 2u);

  engine::MeshRenderer& other = *centreBox;
  other.mesh = engine::Mesh::Box(Vec3(1.0f));
  Shoot();
  EXPECT_EQ(backend.UploadedMeshCount(), 3u);
  EXPECT_GT(Renderer().Stats().glObjectsCreated, 0);

  std::weak_ptr<engine::Mesh> dropped = other.mesh;
  other.mesh = nullptr;
  ASSERT_TRUE(dropped.expired());
  Shoot();
  EXPECT_EQ(backend.UploadedMeshCount(), 2u);
}

// A mesh wholly outside the view is not drawn; one whose bounds reach into it is, wherever its
// origin lies, and the bounds follow an edit of its vertices.
TEST_F(RenderSmokeTest, MeshesOutsideTheViewAreLeftOut) {
  BuildScene();
  Shoot(1);
  ASSERT_EQ(Renderer().Stats().meshesDrawn, 4);
  const auto shifted = [](Vec3 by) {
    auto mesh = engine::Mesh::Box(Vec3(1.0f));
    for (engine::MeshVertex& v : mesh->vertices) v.position += by;
    return mesh;
  };
  struct Case {
    const char* what;
    Vec3 position;
    float scale;
    engine::MeshPtr mesh;
    bool drawn;
  };
  const Case cases[] = {
      {"behind the camera", Vec3(0, 3, -20), 1.0f, engine::Mesh::Box(), false},
      {"far to the side", Vec3(100, 1, 0), 1.0f, engine::Mesh::Box(), false},
      {"above the view", Vec3(0, 60, 0), 1.0f, engine::Mesh::Box(), false},
      {"past the far plane", Vec3(0, 1, 5000), 1.0f, engine::Mesh::Box(), false},
      {"origin aside, scaled over the view", Vec3(30, 1, 0), 80.0f, engine::Mesh::Box(), true},
      {"origin aside, vertices in view", Vec3(-30, 1, 0), 1.0f, shifted(Vec3(30, 0, 0)), true},
      {"origin in view, vertices aside", Vec3(0, 1, 0), 1.0f, shifted(Vec3(0, 0, -40)), false},
      {"half across the edge of the view", Vec3(4.2f, 1, 0), 1.0f, engine::Mesh::Box(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& object = Rt().CreateObject("probe");
    object.GetTransform().SetPosition(c.position);
    object.GetTransform().SetLocalScale(Vec3(c.scale));
    object.AddComponent<engine::MeshRenderer>().mesh = c.mesh;
    Shoot(1);
    EXPECT_EQ(Renderer().Stats().meshesDrawn, c.drawn ? 5 : 4);
    Rt().Destroy(object);
    Shoot(1);
  }

  // Moving the vertices out of the view, as an edit tells the renderer, takes the mesh out.
  auto& object = Rt().CreateObject("edited");
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.mesh = engine::Mesh::Box();
  Shoot(1);
  EXPECT_EQ(Renderer().Stats().meshesDrawn, 5);
  for (engine::MeshVertex& v : renderer.mesh->vertices) v.position.x += 200.0f;
  renderer.mesh->MarkChanged();
  Shoot(1);
  EXPECT_EQ(Renderer().Stats().meshesDrawn, 4);
}

// Paints the UI's part: a plain quad bottom-left and a textured one top-right.
class QuadOverlay : public engine::OverlayProvider {
 public:
  engine::Texture texture{2, 2, std::vector<std::uint8_t>(16, 255)};
  bool broken = false;
  const engine::OverlayDrawList& BuildOverlay(int width, int height) override {
    list.Clear();
    Quad(0, 0, 60, 60, {0, 200, 0, 255}, nullptr);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Quad(w - 60, h - 60, w, h, {255, 255, 255, 255}, &texture);
    if (broken) list.batches.push_back({nullptr, 0, 1000});
    return list;
  }

 private:
  void Quad(float x0, float y0, float x1, float y1, std::array<std::uint8_t, 4> c,
            const engine::Texture* tex) {
    const auto base = static_cast<std::uint32_t>(list.vertices.size());
    const auto first = static_cast<std::uint32_t>(list.indices.size());
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
      list.vertices.push_back({x, y, 0.5f, 0.5f, c[0], c[1], c[2], c[3]});
    list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.batches.push_back({tex, first, 6});
  }
  engine::OverlayDrawList list;
};

TEST_F(RenderSmokeTest, OverlayDrawsOverTheSceneAndRefusesBadLists) {
  BuildScene();
  QuadOverlay overlay;
  Renderer().SetOverlayProvider(&overlay);
  auto texel = [](const Picture& p, int x, int yFromTop) {
    const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(yFromTop) * p.width + x) * 4];
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  Picture shot = Shoot(2);
  EXPECT_EQ(texel(shot, 30, shot.height - 30), (std::array<int, 3>{0, 200, 0}));
  EXPECT_EQ(texel(shot, shot.width - 30, 30), (std::array<int, 3>{255, 255, 255}));

  // A texture whose pixels change is uploaded again.
  overlay.texture.SetPixels(
      2, 2, {255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255});
  shot = Shoot();
  EXPECT_EQ(texel(shot, shot.width - 30, 30), (std::array<int, 3>{255, 0, 255}));

  overlay.broken = true;
  shot = Shoot();
  EXPECT_TRUE(log.Contains("Overlay list refers past"));
  EXPECT_NE(texel(shot, 30, shot.height - 30), (std::array<int, 3>{0, 200, 0}));
  Renderer().SetOverlayProvider(nullptr);
}

// The boot's splash draws only the UI; the frame after it compiles the scene's programs, so the
// first scene frame (the main menu's) creates nothing but its meshes' buffers.
TEST_F(RenderSmokeTest, AFrameOfOnlyTheUiIsFollowedByOneThatReadiesTheScenePrograms) {
  engine::Renderer& renderer = InstallGl();
  QuadOverlay overlay;
  renderer.SetOverlayProvider(&overlay);
  const Picture first = Shoot();
  const Picture second = Shoot();
  EXPECT_EQ(second.rgba, first.rgba) << "the programs' first draws leave nothing on the screen";
  EXPECT_GT(renderer.Stats().glObjectsCreated, 0);
  Shoot();
  EXPECT_EQ(renderer.Stats().glObjectsCreated, 0);

  renderer.Settings().skybox = std::make_shared<engine::SkyboxMaterial>();
  auto& camObject = Rt().CreateObject("camera");
  camObject.tag = engine::Camera::kMainCameraTag;
  camObject.AddComponent<engine::Camera>().GetTransform().SetPosition(Vec3(0, 2, -6));
  auto& box = Rt().CreateObject("box").AddComponent<engine::MeshRenderer>();
  box.mesh = engine::Mesh::Box(Vec3(1.0f));
  Shoot();
  EXPECT_EQ(renderer.Stats().meshesDrawn, 1);
  EXPECT_EQ(renderer.Stats().glObjectsCreated, 3) << "the box's vertex array and two buffers only";
  renderer.SetOverlayProvider(nullptr);
}

}  // namespace
