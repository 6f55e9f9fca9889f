# The browser build (emcmake cmake): the libraries come from PLANKRUN_WEB_DEPS, built by
# scripts/build-web.sh from Debian's sources; header-only ones are Debian's own headers, reached
# through links so the compiler never sees the host's /usr/include.
set(PLANKRUN_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "web dependencies prefix")
set(web_deps ${PLANKRUN_WEB_DEPS})
set(host_headers ${CMAKE_BINARY_DIR}/web-host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(dir nlohmann glm CLI stb)
  if(NOT EXISTS ${host_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

# Config files for the header-only packages, found through <Package>_DIR.
function(plankrun_web_header_package package target)
  set(dir ${CMAKE_BINARY_DIR}/web-config/${package})
  file(WRITE ${dir}/${package}Config.cmake
       "if(NOT TARGET ${target})\n"
       "  add_library(${target} INTERFACE IMPORTED)\n"
       "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ARGN})\n"
       "endif()\n")
  set(${package}_DIR ${dir} CACHE PATH "" FORCE)
endfunction()
plankrun_web_header_package(nlohmann_json nlohmann_json::nlohmann_json ${host_headers})
plankrun_web_header_package(glm glm::glm ${host_headers})
plankrun_web_header_package(CLI11 CLI11::CLI11 ${host_headers})
set(pugixml_DIR ${web_deps}/lib/cmake/pugixml CACHE PATH "" FORCE)
set(SDL2_DIR ${web_deps}/lib/cmake/SDL2 CACHE PATH "" FORCE)
set(SQLite3_INCLUDE_DIR ${web_deps}/include CACHE PATH "" FORCE)
set(SQLite3_LIBRARY ${web_deps}/lib/libsqlite3.a CACHE FILEPATH "" FORCE)

# pkg-config sees only the web prefix: sdl2.pc and bullet.pc from their installs, and two written
# here. GLES comes with emscripten's own library; stb is headers (its JPEG decoder is compiled in
# engine/backends/web).
set(ENV{PKG_CONFIG_LIBDIR} ${web_deps}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
file(WRITE ${web_deps}/lib/pkgconfig/glesv2.pc
     "Name: glesv2\nDescription: emscripten WebGL 2\nVersion: 3.0\nLibs:\nCflags:\n")
file(WRITE ${web_deps}/lib/pkgconfig/stb.pc
     "Name: stb\nDescription: stb headers\nVersion: 0.0\nLibs:\nCflags: -I${host_headers}/stb\n")

# Wasm threads: every object is built for shared memory; the page is served cross-origin isolated.
add_compile_options(-pthread)
add_link_options(-pthread)
set(THREADS_PREFER_PTHREAD_FLAG ON)
# The game catches exceptions (bad JSON, a failed transaction): emscripten's are off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten 3.1.6's libc++ lacks C++20's <coroutine>; clang has the support, the header is ours.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-compat)
add_compile_options("SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${CMAKE_SOURCE_DIR}/cmake/web-compat/libcxx_gaps.h>")
# pkg-config's -L folders are outside emscripten's find root, so CMake passes bare -l names.
link_directories(${web_deps}/lib)
