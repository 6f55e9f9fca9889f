// The floor for start-up and memory: SDL2 opens a window with an OpenGL ES 3.0 context made as
// the game's window makes it, clears, swaps and waits for the GPU, then prints the monotonic
// clock as `plankrun --report-first-frame` does. With `--programs N` it first draws a triangle
// with each of N small shader programs, each its own (the software driver compiles a vertex
// variant, a fragment variant and a set-up routine for every program it draws with), which is the
// least a frame that draws anything with N programs can cost.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

GLuint Compile(GLenum type, const std::string& source) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

// Program `index` scales its colour by its own constant, so no two are the same shader.
bool DrawWithProgram(int index) {
  const std::string k = std::to_string(index + 1) + ".0";
  const GLuint vs = Compile(GL_VERTEX_SHADER,
                            "#version 300 es\nlayout(location = 0) in vec3 p;\nuniform mat4 m;\n"
                            "out vec3 q;\nvoid main() { q = p * " +
                                k + "; gl_Position = m * vec4(p, 1.0); }\n");
  const GLuint fs = Compile(GL_FRAGMENT_SHADER,
                            "#version 300 es\nprecision mediump float;\nin vec3 q;\n"
                            "uniform vec4 c;\nout vec4 o;\n"
                            "void main() { o = c * vec4(q, 1.0) / " +
                                k + "; }\n");
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) return false;
  glUseProgram(program);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(glGetUniformLocation(program, "m"), 1, GL_FALSE, identity);
  glUniform4f(glGetUniformLocation(program, "c"), 0.9f, 0.8f, 0.7f, 1.0f);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int programs = 0;
  if (argc == 3 && std::strcmp(argv[1], "--programs") == 0) programs = std::atoi(argv[2]);
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                        960, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context || SDL_GL_MakeCurrent(window, context) != 0) return 1;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (programs > 0) {
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const float triangle[] = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (int i = 0; i < programs; ++i)
      if (!DrawWithProgram(i)) return 1;
  }
  SDL_GL_SwapWindow(window);
  glFinish();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  std::printf("first_frame_ns %lld\n", static_cast<long long>(ns.count()));
  std::fflush(stdout);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
