# Fails when a source file includes a folder above its own layer, or an outside codec
# library's header outside the platform layer (the layers above reach files only through
# platform/). Run with -DSOURCE_DIR=<top> -DSTAMP=<file touched on success>.
#
# Each rule: folder, then the project folders its files may include.
set(rules
  "platform/qt|platform"
  "platform|platform"
  "engine|platform engine"
  "services|platform engine services"
  "dialogs|platform engine services dialogs"
  "filmroll|platform engine services dialogs filmroll"
  "editor|platform engine services dialogs filmroll editor"
  "rawfront|platform engine services dialogs filmroll rawfront"
  "tools|platform engine services tools")
set(project_folders platform engine services dialogs filmroll editor rawfront tools)
# Outside libraries that only the platform layer (and our stand-in tools) may use directly.
set(codec_headers
  "^(jpeglib|jerror|jconfig|jmorecfg|turbojpeg|png|pngconf|tiff|tiffio|tiffconf|gif_lib|openjpeg|ft2build|zlib|zconf)\\.h$"
  "^(Imf|Imath|OpenEXR/|freetype|openssl/)")
set(codec_folders platform tools)

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE " " ";" allowed "${allowed}")
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.c)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
    # platform/qt is a layer of its own: the platform's other files never see it.
    if(folder STREQUAL "platform" AND relative MATCHES "^platform/qt/")
      continue()
    endif()
    list(FIND codec_folders "${folder}" codec_index)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
      string(REGEX MATCH "^[a-z_]+/" top "${header}")
      string(REGEX REPLACE "/$" "" top "${top}")
      if(top)
        list(FIND project_folders "${top}" is_project)
        list(FIND allowed "${top}" is_allowed)
        if(is_project GREATER -1 AND is_allowed EQUAL -1)
          list(JOIN allowed ", " shown)
          list(APPEND faults "${relative}: includes ${header} (${folder}/ may use only ${shown})")
        endif()
        if(folder STREQUAL "platform" AND header MATCHES "^platform/qt/")
          list(APPEND faults "${relative}: includes ${header} (only platform/qt uses Qt)")
        endif()
      endif()
      if(codec_index EQUAL -1)
        foreach(pattern IN LISTS codec_headers)
          if(header MATCHES "${pattern}")
            list(APPEND faults "${relative}: includes <${header}> (outside libraries are reached through platform/)")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that cross the layers:\n  ${text}")
endif()
file(TOUCH ${STAMP})
