# Sanitized builds, each in its own build folder (scripts/dev test-sanitized makes them):
#   -DQUINTARO_SANITIZE=address   AddressSanitizer with UndefinedBehaviorSanitizer; with clang
#                                 also the coverage the libFuzzer targets need
#   -DQUINTARO_SANITIZE=thread    ThreadSanitizer
# Every executable of such a build carries the sanitizers' default options and suppressions
# (defaults.cpp), so a test run by hand reports exactly as ctest does.
set(QUINTARO_SANITIZE "" CACHE STRING "Sanitizers to build with: address (with undefined) or thread")
set_property(CACHE QUINTARO_SANITIZE PROPERTY STRINGS "" address thread)

set(QUINTARO_LIBFUZZER OFF)
if(QUINTARO_SANITIZE STREQUAL "")
  return()
elseif(QUINTARO_SANITIZE STREQUAL "address")
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(QUINTARO_LIBFUZZER ON)
  endif()
elseif(QUINTARO_SANITIZE STREQUAL "thread")
  set(sanitize_flags -fsanitize=thread)
else()
  message(FATAL_ERROR "QUINTARO_SANITIZE is \"address\" or \"thread\", not \"${QUINTARO_SANITIZE}\"")
endif()

# Optimised enough to run the suite in minutes, plain enough for exact reports.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g -DNDEBUG")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g -DNDEBUG")
add_compile_options(${sanitize_flags} -fno-omit-frame-pointer)
add_link_options(${sanitize_flags})
if(QUINTARO_LIBFUZZER)
  # Coverage for the fuzz targets in every library they reach; their own link adds libFuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Adds the default options to every executable defined so far (call once, at the end).
function(quintaro_add_sanitizer_defaults)
  set(pending ${CMAKE_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizers/defaults.cpp)
      endif()
    endforeach()
  endwhile()
endfunction()
