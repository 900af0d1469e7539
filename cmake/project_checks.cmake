# Checks over the whole project, after every folder has been added.

# The project's static libraries, in every folder.
function(quintaro_static_libraries directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    quintaro_static_libraries(${subdirectory} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
quintaro_static_libraries(${CMAKE_SOURCE_DIR} quintaro_libraries)

# Includes keep to the layers: checked before any library compiles, again whenever a
# source changes, so a violation fails the build.
set(layer_sources "")
foreach(layer IN LISTS QUINTARO_LAYERS)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${layer}/*.cpp ${CMAKE_SOURCE_DIR}/${layer}/*.h ${CMAKE_SOURCE_DIR}/${layer}/*.c)
  list(APPEND layer_sources ${sources})
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DSTAMP=${CMAKE_BINARY_DIR}/layers.checked
          -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  DEPENDS ${layer_sources} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking that includes keep to the layers")
add_custom_target(layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
foreach(library IN LISTS quintaro_libraries)
  add_dependencies(${library} layer_check)
endforeach()

# No name is defined in two libraries (or two objects of one).
set(library_files "")
foreach(library IN LISTS quintaro_libraries)
  list(APPEND library_files $<TARGET_FILE:${library}>)
endforeach()
add_test(NAME duplicate_symbols
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-duplicate-symbols ${library_files})
set_tests_properties(duplicate_symbols PROPERTIES ENVIRONMENT "CXX=${CMAKE_CXX_COMPILER}")

# Every text the programs translate has a Polish row in the dictionary they ship with.
add_test(NAME polish_dictionary COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-translations ${CMAKE_SOURCE_DIR})
