# midi_log: prints the MIDI import log of a file, to set beside other tools'
# dumps of the same file.
add_executable(midi_log ${CMAKE_SOURCE_DIR}/tools/midi_log/main.cpp)
target_link_libraries(midi_log PRIVATE nuvelo)

add_test(NAME midi_log.unreadable_file
         COMMAND midi_log ${CMAKE_BINARY_DIR}/no-such-file.mid)
set_tests_properties(midi_log.unreadable_file PROPERTIES
    PASS_REGULAR_EXPRESSION "^\\[ERROR\\] Cannot read file: .*no-such-file\\.mid")
