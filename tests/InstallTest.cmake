# Fails unless `cmake --install` puts the whole built bundle, file for file,
# where hosts look: into the install dir under the prefix, or into the
# absolute install dir. Installs under a staging
# folder (DESTDIR), so that nothing reaches the machine's own plug-in folders.
# Run as: cmake -DCVM_BUILD_DIR=<build tree> -DCVM_BUNDLE_DIR=<built bundle>
#               -DCVM_VST3_INSTALL_DIR=<the build's install dir> -DCVM_STAGE_DIR=<scratch folder>
#               -P InstallTest.cmake
cmake_minimum_required(VERSION 3.20)

foreach(var CVM_BUILD_DIR CVM_BUNDLE_DIR CVM_VST3_INSTALL_DIR CVM_STAGE_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "Give -D${var}=...")
  endif()
endforeach()

set(prefix /opt/cvm-install-test)
file(REMOVE_RECURSE ${CVM_STAGE_DIR})
set(ENV{DESTDIR} ${CVM_STAGE_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${CVM_BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

if(IS_ABSOLUTE ${CVM_VST3_INSTALL_DIR})
  set(folder ${CVM_VST3_INSTALL_DIR})
else()
  set(folder ${prefix}/${CVM_VST3_INSTALL_DIR})
endif()
get_filename_component(bundle_name ${CVM_BUNDLE_DIR} NAME)
set(installed ${CVM_STAGE_DIR}${folder}/${bundle_name})

file(GLOB_RECURSE built_files RELATIVE ${CVM_BUNDLE_DIR} ${CVM_BUNDLE_DIR}/*)
file(GLOB_RECURSE installed_files RELATIVE ${installed} ${installed}/*)
list(SORT built_files)
list(SORT installed_files)
if(NOT built_files)
  message(FATAL_ERROR "The built bundle ${CVM_BUNDLE_DIR} holds no file")
endif()
if(NOT built_files STREQUAL installed_files)
  message(FATAL_ERROR "Installed ${installed} holds\n  ${installed_files}\nwhere the build has\n  ${built_files}")
endif()
foreach(path ${built_files})
  file(SHA256 ${CVM_BUNDLE_DIR}/${path} built_hash)
  file(SHA256 ${installed}/${path} installed_hash)
  if(NOT built_hash STREQUAL installed_hash)
    message(FATAL_ERROR "Installed ${path} differs from the built one")
  endif()
endforeach()

file(REMOVE_RECURSE ${CVM_STAGE_DIR})
