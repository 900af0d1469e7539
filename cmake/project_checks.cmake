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

# No name is defined in two libraries (or two objects of one).
set(library_files "")
foreach(library IN LISTS quintaro_libraries)
  list(APPEND library_files $<TARGET_FILE:${library}>)
endforeach()
add_test(NAME duplicate_symbols
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-duplicate-symbols ${library_files})
set_tests_properties(duplicate_symbols PROPERTIES ENVIRONMENT "CXX=${CMAKE_CXX_COMPILER}")
