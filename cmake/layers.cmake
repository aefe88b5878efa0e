# The layers of the source folders: a folder includes only those below it, in
# the order written in tools/layers/check_layers.cmake. The check runs with the
# tests and names each file and include that breaks the order.
add_test(NAME layers.include_order
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                 -P ${CMAKE_SOURCE_DIR}/tools/layers/check_layers.cmake)

# The core library links Qt Core and Gui only: no widgets, no Qt sound.
get_target_property(nuvelo_core_links nuvelo_core LINK_LIBRARIES)
foreach(lib IN LISTS nuvelo_core_links)
  if(lib MATCHES "Widgets|Multimedia")
    message(FATAL_ERROR "nuvelo_core links ${lib}; the core links Qt Core and Gui only")
  endif()
endforeach()
