# -DSTRANDIX_SANITIZE=ON: every target is built with AddressSanitizer (which
# brings LeakSanitizer on Linux) and UndefinedBehaviorSanitizer, and every
# program carries the default options of SanitizerDefaults.cpp.in, so that
# the tests, and the programs the tests start, fail on a leak or on undefined
# behaviour without any environment to set.
if(NOT STRANDIX_SANITIZE)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  message(FATAL_ERROR "STRANDIX_SANITIZE needs GCC or Clang, not ${CMAKE_CXX_COMPILER_ID}")
endif()

set(STRANDIX_SANITIZER_FLAGS -fsanitize=address,undefined)
# -O1, as the sanitizers' own documentation advises: the checks stay exact and
# the build takes a fraction of the time the release flags would.
add_compile_options(${STRANDIX_SANITIZER_FLAGS} -fno-omit-frame-pointer -g -O1)
add_link_options(${STRANDIX_SANITIZER_FLAGS})

set(STRANDIX_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp.in
               ${CMAKE_BINARY_DIR}/sanitizer/SanitizerDefaults.cpp @ONLY)

# Adds the default options to every executable under DIR (call it once all
# targets exist).
function(strandix_sanitize_executables dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/sanitizer/SanitizerDefaults.cpp)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    strandix_sanitize_executables(${subdir})
  endforeach()
endfunction()
