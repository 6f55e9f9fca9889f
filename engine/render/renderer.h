#pragma once
// The renderer subsystem: keeps the enabled render components, gathers a frame from them at the
// draw step and hands it to its backend (GL, or null when headless).
#include <memory>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/render/overlay.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_settings.h"

namespace engine {

class Runtime;
class MeshRenderer;
class Light;
class ParticleEffect;
class PostProcessVolume;

class Renderer : public Subsystem {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend = nullptr);  // nullptr: null backend
  ~Renderer() override;

  // The renderer installed in a runtime; nullptr when there is none.
  static Renderer* Of(const Runtime& runtime);

  RenderSettings& Settings() { return settings_; }
  const RenderSettings& Settings() const { return settings_; }
  // The UI's overlay, drawn over the scene; nullptr for none. Not owned.
  void SetOverlayProvider(OverlayProvider* provider) { overlay_ = provider; }
  OverlayProvider* GetOverlayProvider() const { return overlay_; }
  bool Headless() const { return !backend_->Draws(); }
  // Off: a renderer that draws nothing lets what is only there to be seen stand still (particle
  // effects, a camera's framing, a character's pose): a headless game, where nothing reads them.
  // On by default, so a scene runs the same with or without a GPU.
  void SetUpdateUndrawnLooks(bool on) { updateUndrawnLooks_ = on; }
  bool UpdatesLooks() const { return !Headless() || updateUndrawnLooks_; }
  // Whether the runtime's renderer (if any) updates looks.
  static bool LooksUpdated(const Runtime& runtime);
  RenderBackend& Backend() const { return *backend_; }
  // Figures of the last drawn frame.
  const RenderStats& Stats() const { return stats_; }

  void Draw() override;

  // Called by the components from OnEnable / OnDisable.
  void Add(MeshRenderer& r) { meshRenderers_.push_back(&r); }
  void Remove(MeshRenderer& r) { std::erase(meshRenderers_, &r); }
  void Add(Light& l) { lights_.push_back(&l); }
  void Remove(Light& l) { std::erase(lights_, &l); }
  void Add(ParticleEffect& p) { particles_.push_back(&p); }
  void Remove(ParticleEffect& p) { std::erase(particles_, &p); }
  void Add(PostProcessVolume& v) { volumes_.push_back(&v); }
  void Remove(PostProcessVolume& v) { std::erase(volumes_, &v); }
  // The volume whose profile applies this frame, or nullptr.
  const PostProcessVolume* ActiveVolume() const;

 private:
  void GatherView();
  void GatherMeshes();
  void GatherParticles();

  std::unique_ptr<RenderBackend> backend_;
  RenderSettings settings_;
  OverlayProvider* overlay_ = nullptr;
  bool updateUndrawnLooks_ = true;
  RenderStats stats_;
  FrameData frame_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<Light*> lights_;
  std::vector<ParticleEffect*> particles_;
  std::vector<PostProcessVolume*> volumes_;
};

}  // namespace engine
