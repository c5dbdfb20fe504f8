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
