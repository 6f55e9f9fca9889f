# plankrun_module(NAME SOURCES a.cpp ... PUBLIC dep ... PRIVATE dep ...)
#
# Declares the library for the folder it is called from. Includes stay rooted at the repository
# top ("engine/core/log.h"), but each library sees only what it may: its own folder (sub-folders
# such as detail/ included), and the headers directly in the folders of the libraries it links.
# That is done with include roots generated under the build folder, holding links to the headers.
# A library without sources is header-only.
#
# The library's files start from one precompiled header of the standard, JSON and glm headers
# most of them include (target plankrun_module_pch): that parse was most of a file's compile time.
# The header is used only where the predefined macros match, so every module defines _REENTRANT,
# which SDL's flags add to the modules that use it (a no-op with glibc). GCC 12 misreads inlined
# string copies through the header at -O3 as overflowing or out of bounds, as in the test binaries
# (known false positives; ASan checks the real thing).
option(PLANKRUN_PCH "Compile the modules from a shared precompiled header" ON)
if(PLANKRUN_PCH)
  find_package(nlohmann_json REQUIRED)
  find_package(glm REQUIRED)
  add_library(plankrun_module_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/module_pch.cpp)
  target_link_libraries(plankrun_module_pch PRIVATE nlohmann_json::nlohmann_json glm::glm)
  target_compile_definitions(plankrun_module_pch PRIVATE _REENTRANT)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(PLANKRUN_PCH_OPTIONS -Wno-stringop-overflow -Wno-array-bounds)
  endif()
  target_compile_options(plankrun_module_pch PRIVATE ${PLANKRUN_PCH_OPTIONS})
  target_precompile_headers(plankrun_module_pch PRIVATE
    <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstring> <functional> <map>
    <memory> <optional> <string> <string_view> <utility> <vector>
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp>
    <glm/gtc/type_ptr.hpp>)
endif()

# A target's files compiled from that header (the modules', and the benchmarks').
function(plankrun_module_pch name)
  if(PLANKRUN_PCH)
    target_precompile_headers(${name} REUSE_FROM plankrun_module_pch)
    target_compile_definitions(${name} PRIVATE _REENTRANT)
    target_compile_options(${name} PRIVATE ${PLANKRUN_PCH_OPTIONS})
  endif()
endfunction()

function(plankrun_module name)
  cmake_parse_arguments(M "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(public_root ${CMAKE_BINARY_DIR}/include/${name})
  set(private_root ${CMAKE_BINARY_DIR}/include-private/${name})

  # Rebuilt on every configure, so a header that was removed or moved does not linger.
  file(REMOVE_RECURSE ${public_root} ${private_root})
  file(MAKE_DIRECTORY ${public_root}/${rel})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${public_root}/${rel}/${file} SYMBOLIC)
  endforeach()
  get_filename_component(parent ${private_root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${private_root}/${rel} SYMBOLIC)

  if(M_SOURCES)
    add_library(${name} STATIC ${M_SOURCES})
    target_include_directories(${name} PRIVATE ${private_root} INTERFACE ${public_root})
    target_link_libraries(${name} PUBLIC ${M_PUBLIC} PRIVATE ${M_PRIVATE})
    plankrun_module_pch(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${public_root})
    target_link_libraries(${name} INTERFACE ${M_PUBLIC})
  endif()
endfunction()
