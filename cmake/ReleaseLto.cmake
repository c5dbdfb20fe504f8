# Release builds optimise the module across files: a block's road runs
# through the adapter, the kit and the plug-in, and the module sheds what
# nothing calls. Our layers' objects are compiled for that link and stay fat,
# so that tests and benchmarks link them as plain objects; the SDK's library
# is compiled as it comes.
include(CheckIPOSupported)
check_ipo_supported(RESULT CVM_RELEASE_LTO LANGUAGES CXX)
if(CVM_SANITIZE)
  set(CVM_RELEASE_LTO OFF)
endif()

function(cvm_release_lto_objects target)
  if(CVM_RELEASE_LTO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-flto=auto -ffat-lto-objects>)
  endif()
endfunction()

function(cvm_release_lto_link target)
  if(CVM_RELEASE_LTO)
    target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-flto=auto>)
  endif()
endfunction()
