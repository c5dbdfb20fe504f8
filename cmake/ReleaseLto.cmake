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

# Loops start on 32-byte boundaries: the gain loops are a few instructions
# long, and one that straddles a boundary of the CPU's instruction fetch can
# run at half speed, depending only on where the link happened to put it.
set(CVM_RELEASE_CODE_OPTIONS -falign-loops=32)

function(cvm_release_lto_objects target)
  if(CVM_RELEASE_LTO)
    target_compile_options(${target} PRIVATE
                           $<$<CONFIG:Release>:-flto=auto -ffat-lto-objects ${CVM_RELEASE_CODE_OPTIONS}>)
  endif()
endfunction()

function(cvm_release_lto_link target)
  if(CVM_RELEASE_LTO)
    target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-flto=auto ${CVM_RELEASE_CODE_OPTIONS}>)
  endif()
endfunction()
