#include "engine/backends/sdl_gles/gl_objects.h"

#include <vector>

namespace engine::gl {
namespace {

long g_created = 0;

GLuint CompileShader(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  ++g_created;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error =
      std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

long CreatedCount() {
  return g_created;
}

GLuint NewBuffer() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  ++g_created;
  return name;
}

GLuint NewVertexArray() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  ++g_created;
  return name;
}

GLuint NewTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  ++g_created;
  return name;
}

GLuint NewFramebuffer() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  ++g_created;
  return name;
}

GLuint NewRenderbuffer() {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  ++g_created;
  return name;
}

GLuint NewProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  ++g_created;
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string("link: ") + log.data();
  glDeleteProgram(program);
  return 0;
}

GLuint NewRenderTexture() {
  GLuint tex = NewTexture();
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

void BlendAsCopy() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
}

void BlendPremultiplied() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void VertexAttribute(GLuint index, GLint size, GLenum type, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, type == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                        reinterpret_cast<void*>(offset));
}

}  // namespace engine::gl
