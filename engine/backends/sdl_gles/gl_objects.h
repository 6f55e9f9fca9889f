#pragma once
// Creation of GL objects goes through here so the renderer can count what it makes per frame.
#include <GLES3/gl3.h>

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

}  // namespace engine::gl
