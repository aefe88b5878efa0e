# The end-to-end sound checks render through the synthesiser; the label lets
# them run on their own (ctest -L audio) or be left out (ctest -LE audio).
# Test names are known only once ctest has listed each test program, so the
# label is set by a script that ctest reads after the discovered tests.
# Each runs once per soundfont of tests/support/sound_check.cpp.
set(NUVELO_AUDIO_TESTS
    MidiRenderPitchTest.KoronAndSoriChannelsSoundAQuarterToneAway
    ScorePlayerAudioTest.AScorePlaysItsQuarterTonesInTimeAndEndsSilent
    TransportAudioTest.QuarterTonesInTuneAndOnTimeAcrossATempoChange
    TransportAudioTest.TheRepeatedMeasurePlaysTwice)
set(NUVELO_AUDIO_SOUNDFONTS TimGM6mb FluidR3_GM)

set(audio_label_script ${CMAKE_BINARY_DIR}/audio_test_labels.cmake)
file(WRITE ${audio_label_script} "")
foreach(test_name IN LISTS NUVELO_AUDIO_TESTS)
  foreach(font IN LISTS NUVELO_AUDIO_SOUNDFONTS)
    file(APPEND ${audio_label_script}
         "set_tests_properties(Soundfonts/${test_name}/${font} PROPERTIES LABELS audio)\n")
  endforeach()
endforeach()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
               CALL set_property DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${audio_label_script})
