#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/post_process_volume.h"

namespace engine {

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<NullRenderBackend>();
}

Renderer::~Renderer() = default;

Renderer* Renderer::Of(const Runtime& runtime) {
  return runtime.GetSubsystem<Renderer>();
}

bool Renderer::LooksUpdated(const Runtime& runtime) {
  const Renderer* renderer = Of(runtime);
  return !renderer || renderer->UpdatesLooks();
}

RenderSettings& RenderSettings::Current() {
  if (Runtime::HasCurrent())
    if (Renderer* r = Renderer::Of(Runtime::Current())) return r->Settings();
  static RenderSettings standIn;
  return standIn;
}

const PostProcessVolume* Renderer::ActiveVolume() const {
  const PostProcessVolume* best = nullptr;
  for (const PostProcessVolume* v : volumes_)
    if (v->profile && (!best || v->priority >= best->priority)) best = v;
  return best;
}

void Renderer::Draw() {
  if (!backend_->Draws()) {
    stats_ = {};
    return;
  }
  frame_.Clear();
  frame_.settings = &settings_;
  GatherView();
  if (frame_.view.hasCamera) {
    GatherMeshes();
    GatherParticles();
  }
  if (const PostProcessVolume* v = ActiveVolume()) frame_.postProcess = v->profile.get();
  if (overlay_) frame_.overlay = &overlay_->BuildOverlay(frame_.view.width, frame_.view.height);
  backend_->Render(frame_, stats_);
}

void Renderer::GatherView() {
  FrameView& view = frame_.view;
  view.width = Screen::Width();
  view.height = Screen::Height();
  Camera* camera = Camera::Main();
  if (!camera) return;
  const Transform& t = camera->GetTransform();
  view.hasCamera = true;
  view.view = camera->ViewMatrix();
  view.projection =
      camera->ProjectionMatrix(static_cast<float>(view.width) / std::max(view.height, 1));
  view.cameraPosition = t.Position();
  view.cameraRight = t.Right();
  view.cameraUp = t.Up();
  view.clearToSky = camera->clearFlags == CameraClear::Skybox && settings_.skybox != nullptr;
  view.clearColour = camera->backgroundColour;

  if (!lights_.empty()) {
    const Light& light = *lights_.front();
    const Vec3 dir = light.Direction();
    frame_.light.present = true;
    frame_.light.direction = glm::dot(dir, dir) > 0.0f ? glm::normalize(dir) : Vec3(0, -1, 0);
    frame_.light.colour = light.colour * std::max(light.intensity, 0.0f);
  }
}

namespace {

// The six planes of what the camera sees, each facing inwards with unit normal (xyz) and offset.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& viewProj) {
    const auto row = [&](int i) {
      return Vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]);
    };
    const Vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
      planes[axis * 2] = w + row(axis);
      planes[axis * 2 + 1] = w - row(axis);
    }
    for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-12f);
  }
  bool Misses(Vec3 centre, float radius) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
    return false;
  }
};

}  // namespace

// A mesh wholly outside the view is left out: the driver would transform all of its vertices
// only to clip every triangle away.
void Renderer::GatherMeshes() {
  const Vec3 eye = frame_.view.cameraPosition;
  const Vec3 forward = Camera::Main()->GetTransform().Forward();
  const Frustum frustum(frame_.view.projection * frame_.view.view);
  for (const MeshRenderer* r : meshRenderers_) {
    if (!r->mesh || r->mesh->indices.empty()) continue;
    const Mat4& model = r->GetTransform().LocalToWorld();
    const Mesh::Bounds& local = r->mesh->BoundingSphere();
    const float scale = std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])),
                                            glm::dot(Vec3(model[1]), Vec3(model[1])),
                                            glm::dot(Vec3(model[2]), Vec3(model[2]))}));
    if (frustum.Misses(Vec3(model * Vec4(local.centre, 1.0f)), local.radius * scale)) continue;
    const float depth = glm::dot(Vec3(model[3]) - eye, forward);
    MeshDraw draw{r->mesh.get(), &r->material, model, depth};
    (r->material.transparent ? frame_.transparent : frame_.opaque).push_back(draw);
  }
  // Opaque meshes nearest first, so the depth test spares the shading of what they hide; equal
  // depths keep their order. An insertion sort: std::stable_sort takes a scratch buffer from the
  // heap every frame, and the renderers come roughly in track order, near to sorted already.
  std::vector<MeshDraw>& opaque = frame_.opaque;
  for (std::size_t i = 1; i < opaque.size(); ++i) {
    const MeshDraw draw = opaque[i];
    std::size_t j = i;
    for (; j > 0 && draw.viewDepth < opaque[j - 1].viewDepth; --j) opaque[j] = opaque[j - 1];
    opaque[j] = draw;
  }
  // Transparent ones farthest first, to blend over what lies behind them.
  std::sort(frame_.transparent.begin(), frame_.transparent.end(),
            [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
}

void Renderer::GatherParticles() {
  for (const ParticleEffect* p : particles_) {
    if (p->AliveCount() == 0) continue;
    ParticleBatch batch;
    batch.first = static_cast<std::uint32_t>(frame_.particles.size());
    p->AppendInstances(frame_.particles);
    batch.count = static_cast<std::uint32_t>(frame_.particles.size()) - batch.first;
    batch.additive = p->additive;
    frame_.particleBatches.push_back(batch);
  }
}

}  // namespace engine
