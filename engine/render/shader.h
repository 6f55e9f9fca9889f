#pragma once
// The shaders the renderer draws meshes with, known by name. A material names its shader.
#include <algorithm>
#include <array>
#include <string_view>

namespace engine {

// Lit by the scene's light and ambient, fogged by distance: what every mesh is drawn with today.
inline constexpr std::string_view kStandardShader = "Standard";
inline constexpr std::array<std::string_view, 1> kShaderNames = {kStandardShader};

inline bool ShaderExists(std::string_view name) {
  return std::find(kShaderNames.begin(), kShaderNames.end(), name) != kShaderNames.end();
}

}  // namespace engine
