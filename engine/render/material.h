#pragma once
// How a mesh renderer shades its mesh: lit by the scene's light and ambient, fogged by distance.
#include <string>

#include "engine/core/math.h"
#include "engine/core/texture.h"
#include "engine/render/shader.h"

namespace engine {

struct Material {
  Vec4 baseColour{1.0f};       // alpha is used only when transparent
  bool vertexColours = false;  // multiply by the mesh's vertex colours
  Vec3 emissive{0.0f};         // added after lighting; glows through bloom
  float specular = 0.2f;       // highlight strength, tinted by the reflection probe
  bool transparent = false;    // alpha-blended, drawn after opaque geometry, far to near
  std::string shader{kStandardShader};
  TexturePtr mainTexture;  // the shader property "_MainTex"; the standard shader does not sample it
};

}  // namespace engine
