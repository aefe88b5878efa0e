# Coverage-guided fuzz targets (libFuzzer, so clang only). Each fuzz/<name>_fuzz.cpp
# names the few library sources it needs in a line "// fuzz-sources: a.cpp b.cpp",
# so the fuzz build compiles only the code under test, and its starting inputs in
# a line "// fuzz-seeds: fuzz/seeds/x/*": files of the kind it reads, so that
# fuzzing starts in the reader's main paths and its inputs stay near real sizes.
# A line "// fuzz-check-sources: c.cpp" names code the target only uses to check
# what the code under test wrote (a loader reading an import's output back): it
# keeps the sanitizers and the edge counters but not comparison tracing, which
# steers inputs only through code they reach directly, and which cost such a
# target over half its speed. That code is fuzzed with tracing by its own target.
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
    file(STRINGS ${target_source} check_line REGEX "^// fuzz-check-sources:")
    string(REGEX REPLACE "^// fuzz-check-sources:[ ]*" "" check_line "${check_line}")
    separate_arguments(check_sources UNIX_COMMAND "${check_line}")
    if(check_sources)
      list(TRANSFORM check_sources PREPEND ${CMAKE_SOURCE_DIR}/)
      add_library(${name}_checks OBJECT EXCLUDE_FROM_ALL ${check_sources})
      target_include_directories(${name}_checks PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
      target_compile_options(${name}_checks PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                             -fno-sanitize-recover=undefined -fno-sanitize-coverage=trace-cmp)
      target_link_libraries(${name}_checks PRIVATE Qt6::Core Qt6::Gui)
      target_sources(${name} PRIVATE $<TARGET_OBJECTS:${name}_checks>)
    endif()
    file(STRINGS ${target_source} seed_line REGEX "^// fuzz-seeds:")
    string(REGEX REPLACE "^// fuzz-seeds:[ ]*" "" seed_line "${seed_line}")
    separate_arguments(seed_globs UNIX_COMMAND "${seed_line}")
    if(NOT seed_globs)
      message(FATAL_ERROR "${target_source} names no seeds (// fuzz-seeds:)")
    endif()
    list(TRANSFORM seed_globs PREPEND ${CMAKE_SOURCE_DIR}/)
    file(GLOB seed_files CONFIGURE_DEPENDS ${seed_globs})
    set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
    file(REMOVE_RECURSE ${seeds})
    file(COPY ${seed_files} DESTINATION ${seeds})
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    add_test(NAME fuzz.${name}
             COMMAND ${name} -max_total_time=${NUVELO_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1
                     ${corpus} ${seeds})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endif()
