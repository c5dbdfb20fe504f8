# Every include is written from the root of the tree ("platform/iplug/IControl.h"),
# but no target searches the root: a layer's headers are reached through a
# folder of its own in the build tree that links to that layer's folders only.
# A target sees its own folder and, through what it links, the layers below it,
# so an include that runs upward does not compile. PRIVATE headers get a
# folder apart from those the target's users see.
function(cvm_layer_headers target scope)
  set(view ${CMAKE_BINARY_DIR}/layers/${target}/${scope})
  foreach(path ${ARGN})
    get_filename_component(parent ${view}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${view})
endfunction()

# A layer: every .cpp of the calling folder as one library of the given kind,
# its headers seen through cvm_layer_headers, our warnings, and the Release
# link's code options. The module is linked from the OBJECT layers' objects
# (collected in the global property CVM_MODULE_OBJECTS); a STATIC layer
# reaches it as an archive through what links it.
#   cvm_add_layer(<target> STATIC|OBJECT [LINKS <targets>...])
function(cvm_add_layer target kind)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} ${kind} ${sources})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  cvm_layer_headers(${target} PUBLIC ${folder})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  target_compile_options(${target} PRIVATE ${CVM_WARNINGS})
  cvm_release_lto_objects(${target})
  if(kind STREQUAL "OBJECT")
    set_property(GLOBAL APPEND PROPERTY CVM_MODULE_OBJECTS $<TARGET_OBJECTS:${target}>)
  endif()
endfunction()
