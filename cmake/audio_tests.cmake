# The end-to-end sound checks render through the synthesiser; the label lets
# them run on their own (ctest -L audio) or be left out (ctest -LE audio).
# Test names are known only once ctest has listed each test program, so the
# label is set by a script that ctest reads after the discovered tests.
set(NUVELO_AUDIO_TESTS
    MidiRenderPitchTest.KoronAndSoriChannelsSoundAQuarterToneAway
    ScorePlayerAudioTest.AScorePlaysItsQuarterTonesInTimeAndEndsSilent
    TransportAudioTest.QuarterTonesInTuneAndOnTimeAcrossATempoChange
    TransportAudioTest.TheRepeatedMeasurePlaysTwice)

set(audio_label_script ${CMAKE_BINARY_DIR}/audio_test_labels.cmake)
file(WRITE ${audio_label_script} "")
foreach(test_name IN LISTS NUVELO_AUDIO_TESTS)
  file(APPEND ${audio_label_script} "set_tests_properties(${test_name} PROPERTIES LABELS audio)\n")
endforeach()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
               CALL set_property DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${audio_label_script})
