# Fails when a source folder includes a folder above it. The folders in order,
# lowest first; each may include only itself and those before it.
#
#   cmake -DSOURCE_DIR=<repository root> -P tools/layers/check_layers.cmake
#
# Reads the #include "folder/..." lines of every .h and .cpp of each folder and
# names each file and include that breaks the order.
set(NUVELO_LAYERS platform score picture glyphs playback render edit keys transcribe forms app)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(broken 0)
set(rank 0)
foreach(layer IN LISTS NUVELO_LAYERS)
  set(rank_of_${layer} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

foreach(layer IN LISTS NUVELO_LAYERS)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${layer})
    message(SEND_ERROR "folder ${layer}/ of the layer order does not exist")
    math(EXPR broken "${broken} + 1")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
      string(REGEX REPLACE "/.*" "" folder "${path}")
      if(NOT DEFINED rank_of_${folder})
        continue()
      endif()
      if(rank_of_${folder} GREATER rank_of_${layer})
        message(SEND_ERROR "${source}: #include \"${path}\": ${layer}/ may not include ${folder}/, which stands above it")
        math(EXPR broken "${broken} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken GREATER 0)
  message(FATAL_ERROR "${broken} include(s) against the layer order: ${NUVELO_LAYERS}")
endif()
message(STATUS "Every include keeps the layer order: ${NUVELO_LAYERS}")
