#pragma once
// The services every scene reaches (ads, the ad canvas, analytics, promotion) live on one object,
// and the scene fader on another; both are built once per process and survive every scene load.
#include "engine/core/runtime.h"

namespace plankrun {

inline constexpr const char* kServicesName = "Services";

// Builds the services object with each service's components and returns it.
engine::SceneObject& BuildServices(engine::Runtime& rt);
// The services and the scene fader, built on the first call and found afterwards. The boot scene
// calls it; so does the app first when the game starts at another scene.
engine::SceneObject& EnsureServices(engine::Runtime& rt);

}  // namespace plankrun
