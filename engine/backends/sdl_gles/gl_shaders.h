#pragma once
// GLSL ES 3.00 sources of every pass.
namespace engine::gl_shaders {

inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColour;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColour = aColour;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColour;
uniform vec4 uBaseColour;
uniform float uUseVertexColour;
uniform vec3 uEmissive;
uniform float uSpecular;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uReflectionTint;
uniform vec3 uCameraPos;
uniform vec3 uFogColour;
uniform vec3 uFogParams;  // enabled, start, end
uniform float uOpaque;    // 1: alpha ignored and written as 1
out vec4 fragColour;
// x to the 32nd by squaring: the software rasteriser's pow is a log and an exp in every pixel.
float Pow32(float x) {
  x *= x;
  x *= x;
  x *= x;
  x *= x;
  return x * x;
}
void main() {
  vec4 base = uBaseColour * mix(vec4(1.0), vColour, uUseVertexColour);
  vec3 n = normalize(vNormal);
  vec3 toLight = -uLightDir;
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 eye = uCameraPos - vWorldPos;
  float distance = length(eye);
  vec3 toEye = eye / max(distance, 1e-6);
  vec3 halfway = normalize(toLight + toEye);
  float highlight = diffuse > 0.0 ? Pow32(max(dot(n, halfway), 0.0)) * uSpecular : 0.0;
  vec3 colour = base.rgb * (uAmbient + uLightColour * diffuse) +
                uLightColour * uReflectionTint * highlight + uEmissive;
  float fog = uFogParams.x *
              clamp((distance - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
  // Premultiplied by alpha, for the blend state every blended pass shares.
  float alpha = max(base.a, uOpaque);
  fragColour = vec4(mix(colour, uFogColour, fog) * alpha, alpha);
}
)";

// One triangle covering the screen, from gl_VertexID alone.
inline constexpr const char* kFullScreenVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's view ray at the near and far planes, in world space. Both are linear in the screen
// position, so the rasteriser interpolates them exactly and the pixels only divide: two matrix
// products a pixel make the software rasteriser's shader compile a third slower.
inline constexpr const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInvViewProj;
out vec4 vNear;
out vec4 vFar;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNear = uInvViewProj * vec4(p, -1.0, 1.0);
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 vNear;
in vec4 vFar;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uExponent;
uniform vec3 uSunDir;
uniform float uSunRadius;  // radians; 0: no sun
uniform vec3 uSunColour;
uniform float uStarDensity;
uniform float uStarBrightness;
out vec4 fragColour;
float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
  vec3 colour = mix(uHorizon, dir.y >= 0.0 ? uZenith : uGround, pow(abs(dir.y), uExponent));
  if (uStarDensity > 0.0 && dir.y > 0.0) {
    vec3 cell = floor(dir * 180.0);
    vec3 local = fract(dir * 180.0) - 0.5;
    float star = step(1.0 - uStarDensity, Hash(cell)) * (1.0 - smoothstep(0.1, 0.3, length(local)));
    colour += vec3(star * uStarBrightness * (0.5 + 0.5 * Hash(cell + 7.0)) * dir.y);
  }
  if (uSunRadius > 0.0) {
    float angle = acos(clamp(dot(dir, uSunDir), -1.0, 1.0));
    float disc = 1.0 - clamp((angle - uSunRadius) / (uSunRadius * 0.5), 0.0, 1.0);
    colour = mix(colour, uSunColour, disc);
  }
  fragColour = vec4(colour, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
  vec3 p = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
  vCorner = aCorner;
  vColour = aColour;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
in vec4 vColour;
uniform float uAdditive;  // 1: light added; 0: blended by alpha
out vec4 fragColour;
void main() {
  float alpha = vColour.a * (1.0 - smoothstep(0.3, 0.5, length(vCorner)));
  // Premultiplied: an additive particle is one that covers nothing (alpha 0).
  fragColour = vec4(vColour.rgb * alpha, alpha * (1.0 - uAdditive));
}
)";

// The bloom's two passes, one program so that the software rasteriser compiles it once for the
// small targets both draw into (the branch is on a uniform: each pass runs only its side).
// The bright pass keeps what is brighter than the threshold, at an eighth of the size: sixteen
// bilinear taps, each the mean of four texels, so every scene texel of the 8x8 block counts once.
// The rows are a loop bounded by a uniform and each row's four fetches are written out: sixteen
// inlined fetches make the shader's compile the slowest thing of a cold start, and one fetch
// looped sixteen times runs a quarter slower than four looped four times.
// The blur pass then makes each texel of the small target the mean of its four diagonal
// neighbours, which the composite's one bilinear tap spreads into a tent about four texels wide.
// Four bilinear taps of the unblurred target at the same offsets give the same picture, at four
// times the cost in every pixel of the screen.
inline constexpr const char* kBloomFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uSource;
uniform bool uBlur;
uniform vec2 uTexel;  // one scene texel
uniform float uThreshold;
uniform int uTapsPerSide;  // 4
out vec4 fragColour;
void main() {
  vec3 c;
  if (uBlur) {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uSource, 0) - 1;
    c = texelFetch(uSource, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).rgb;
    c += texelFetch(uSource, clamp(p + ivec2(1, -1), ivec2(0), last), 0).rgb;
    c += texelFetch(uSource, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).rgb;
    c += texelFetch(uSource, clamp(p + ivec2(1, 1), ivec2(0), last), 0).rgb;
    c *= 0.25;
  } else {
    c = vec3(0.0);
    for (int y = 0; y < uTapsPerSide; ++y) {
      vec2 row = vUv + uTexel * vec2(0.0, float(y * 2 - 3));
      c += textureLod(uSource, row + uTexel * vec2(-3.0, 0.0), 0.0).rgb;
      c += textureLod(uSource, row + uTexel * vec2(-1.0, 0.0), 0.0).rgb;
      c += textureLod(uSource, row + uTexel * vec2(1.0, 0.0), 0.0).rgb;
      c += textureLod(uSource, row + uTexel * vec2(3.0, 0.0), 0.0).rgb;
    }
    c *= 0.0625;
    float brightest = max(max(c.r, c.g), c.b);
    c *= max(brightest - uThreshold, 0.0) / max(brightest, 1e-4);
  }
  fragColour = vec4(c, 1.0);
}
)";

// The final copy to the screen: the scene texel as it is, the blurred bloom added from one
// bilinear tap, then grading (exposure, tint and contrast as one scale and offset, then
// saturation) and the vignette.
inline constexpr const char* kCompositeFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;  // 0: no bloom
uniform vec3 uGradeScale;
uniform float uGradeOffset;
uniform float uSaturation;
uniform float uVignette;
out vec4 fragColour;
void main() {
  vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
  c += textureLod(uBloom, vUv, 0.0).rgb * uBloomIntensity;
  c = c * uGradeScale + uGradeOffset;
  c = mix(vec3(dot(c, vec3(0.2126, 0.7152, 0.0722))), c, uSaturation);
  float d = distance(vUv, vec2(0.5)) * 1.4142136;
  c *= 1.0 - uVignette * smoothstep(0.3, 1.0, d);
  fragColour = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

inline constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
// Premultiplied by alpha, for the blend state every blended pass shares (gl::BlendPremultiplied).
void main() {
  vec4 c = textureLod(uTexture, vUv, 0.0) * vColour;
  fragColour = vec4(c.rgb * c.a, c.a);
}
)";

}  // namespace engine::gl_shaders
