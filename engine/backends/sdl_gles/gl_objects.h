#pragma once
// Creation of GL objects goes through here so the renderer can count what it makes per frame.
#include <GLES3/gl3.h>

#include <cstddef>
#include <string>

namespace engine::gl {

// Every object made through these since the program started.
long CreatedCount();

GLuint NewBuffer();
GLuint NewVertexArray();
GLuint NewTexture();
GLuint NewFramebuffer();
GLuint NewRenderbuffer();
// Compiles and links; 0 (and the compiler's log in error) on failure.
GLuint NewProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// An RGBA8 texture with linear filtering, clamped at the edges; no storage yet.
GLuint NewRenderTexture();

// Blending that writes the source as it is (one times the source, zero times what was there), for
// the passes that cover their target: the sky and the post-processing passes. Left unblended, with
// no depth test either, the software rasteriser builds each of their fragment programs twice
// (a second copy for whole tiles), which is most of what their compile costs at a cold start.
void BlendAsCopy();

// Blending of premultiplied colours (one times the source, one minus its alpha times what was
// there), the one state every blended pass uses: the software rasteriser compiles a fragment
// program for each blend state it meets, and one factor for colour and alpha alike compiles in
// about an eighth fewer instructions than separate ones. An additive colour is a premultiplied
// one of alpha 0.
void BlendPremultiplied();

// Enables attribute `index` of the bound vertex array and points it at `offset` in the bound
// array buffer: floats as they are, other types as normalised integers.
void VertexAttribute(GLuint index, GLint size, GLenum type, GLsizei stride, std::size_t offset);

}  // namespace engine::gl
