# Fails when a file of a layer includes a header of a layer above it.
# Run as: cmake -DCVM_SOURCE_DIR=<root of the tree> -P IncludeLayersTest.cmake
#
# The layers and the layers each one builds on directly, as the build links
# them; a layer may include its own folder and every layer below it. Folders
# that are no layer (tests/, bench/) may include anything.
set(kLayers platform/wdl signal platform/lice platform/os platform/vst3 platform/iplug editor plugin)
set(kBuildsOn_platform/wdl "")
set(kBuildsOn_signal platform/wdl)
set(kBuildsOn_platform/lice platform/wdl)
set(kBuildsOn_platform/os signal platform/lice)
set(kBuildsOn_platform/vst3 platform/os)
set(kBuildsOn_platform/iplug platform/vst3)
set(kBuildsOn_editor platform/iplug)
set(kBuildsOn_plugin editor)

cmake_minimum_required(VERSION 3.20)

if(NOT CVM_SOURCE_DIR)
  message(FATAL_ERROR "Give -DCVM_SOURCE_DIR=<root of the tree>")
endif()

# The folder a path lies in that is a layer, or "" for none.
function(layer_of path out)
  set(found "")
  foreach(layer ${kLayers})
    if(path MATCHES "^${layer}/")
      set(found ${layer})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every layer a layer may include: itself and all it builds on, at any depth.
function(reachable_from layer out)
  set(reached ${layer})
  set(pending ${layer})
  while(pending)
    list(POP_FRONT pending current)
    foreach(below ${kBuildsOn_${current}})
      if(NOT below IN_LIST reached)
        list(APPEND reached ${below})
        list(APPEND pending ${below})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# The tree's own top-level folders: an include into one that is no layer
# (tests/, tools/) runs upward as well.
file(GLOB top_entries RELATIVE ${CVM_SOURCE_DIR} ${CVM_SOURCE_DIR}/*)
set(in_tree_folders "")
foreach(entry ${top_entries})
  if(IS_DIRECTORY ${CVM_SOURCE_DIR}/${entry} AND NOT entry MATCHES "^(build|\\.)")
    list(APPEND in_tree_folders ${entry})
  endif()
endforeach()

set(violations 0)
foreach(layer ${kLayers})
  reachable_from(${layer} allowed)
  file(GLOB files RELATIVE ${CVM_SOURCE_DIR} ${CVM_SOURCE_DIR}/${layer}/*.h ${CVM_SOURCE_DIR}/${layer}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${CVM_SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      string(REGEX REPLACE "/.*" "" top "${header}")
      if(NOT top IN_LIST in_tree_folders)
        continue()
      endif()
      layer_of(${header} target)
      if(NOT target IN_LIST allowed)
        message(SEND_ERROR "${file} includes \"${header}\": ${layer} may include only ${allowed}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) run from a layer upward")
endif()
list(LENGTH kLayers layer_count)
message(STATUS "No include runs upward across the ${layer_count} layers")
