# plankrun_module(NAME SOURCES a.cpp ... PUBLIC dep ... PRIVATE dep ...)
#
# Declares the library for the folder it is called from. Includes stay rooted at the repository
# top ("engine/core/log.h"), but each library sees only what it may: its own folder (sub-folders
# such as detail/ included), and the headers directly in the folders of the libraries it links.
# That is done with include roots generated under the build folder, holding links to the headers.
# A library without sources is header-only.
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
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${public_root})
    target_link_libraries(${name} INTERFACE ${M_PUBLIC})
  endif()
endfunction()
