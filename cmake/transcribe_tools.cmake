# analyse_wave: runs the transcription window's wave analysis on a file and
# prints the notes it finds with their times.
add_executable(analyse_wave ${CMAKE_SOURCE_DIR}/tools/analyse_wave/main.cpp)
target_link_libraries(analyse_wave PRIVATE nuvelo)

add_test(NAME analyse_wave.unreadable_file
         COMMAND analyse_wave ${CMAKE_BINARY_DIR}/no-such-file.wav)
set_tests_properties(analyse_wave.unreadable_file PROPERTIES
    PASS_REGULAR_EXPRESSION "^\\[ERROR\\] Cannot read file: .*no-such-file\\.wav")
add_test(NAME analyse_wave.bad_option
         COMMAND analyse_wave ${CMAKE_BINARY_DIR}/no-such-file.wav --mode 13)
set_tests_properties(analyse_wave.bad_option PROPERTIES WILL_FAIL TRUE)

# render_melodies: plays the check melodies through the offline synthesiser
# into the 8-bit recordings the transcription tests and benchmark read.
add_executable(render_melodies ${CMAKE_SOURCE_DIR}/tools/render_melodies/main.cpp)
target_link_libraries(render_melodies PRIVATE nuvelo)
set_target_properties(render_melodies PROPERTIES OUTPUT_NAME render-melodies)

add_test(NAME render_melodies.usage COMMAND render_melodies)
set_tests_properties(render_melodies.usage PROPERTIES WILL_FAIL TRUE)
add_test(NAME render_melodies.no_such_melody
         COMMAND render_melodies ${CMAKE_SOURCE_DIR}/tests/fixtures/transcription ${CMAKE_BINARY_DIR}/render_melodies_none
                 --melody no_such_melody)
set_tests_properties(render_melodies.no_such_melody PROPERTIES
    PASS_REGULAR_EXPRESSION "no such melody or voice")
