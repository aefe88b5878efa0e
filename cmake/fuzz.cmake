# Coverage-guided fuzz targets (libFuzzer, so clang only). Each fuzz/<name>_fuzz.cpp
# names the few library sources it needs in a line "// fuzz-sources: a.cpp b.cpp",
# so the fuzz build compiles only the code under test.
option(NUVELO_FUZZ "Build the fuzz targets (needs clang)" OFF)
set(NUVELO_FUZZ_SECONDS 15 CACHE STRING "How long each fuzz target runs under ctest")

if(NUVELO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "NUVELO_FUZZ needs clang++")
  endif()
  file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  add_custom_target(fuzz_all)
  foreach(target_source IN LISTS fuzz_targets)
    get_filename_component(name ${target_source} NAME_WE)
    file(STRINGS ${target_source} source_line REGEX "^// fuzz-sources:")
    string(REGEX REPLACE "^// fuzz-sources:[ ]*" "" source_line "${source_line}")
    separate_arguments(extra_sources UNIX_COMMAND "${source_line}")
    list(TRANSFORM extra_sources PREPEND ${CMAKE_SOURCE_DIR}/)
    add_executable(${name} EXCLUDE_FROM_ALL ${target_source} ${extra_sources})
    add_dependencies(fuzz_all ${name})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE Qt6::Core Qt6::Gui)
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME fuzz.${name}
             COMMAND ${name} -max_total_time=${NUVELO_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1
                     ${corpus} ${CMAKE_SOURCE_DIR}/tests/fixtures)
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endif()
