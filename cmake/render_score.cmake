# Development tool: plays a ".zel" score headless through the offline
# synthesiser into a WAV file (render-score SCORE.zel OUT.wav [--speed N]
# [--instrument I] [--count-in]), to hear or analyse the player's sound without
# a sound card.
add_executable(render_score ${CMAKE_SOURCE_DIR}/tools/render_score/render_score.cpp)
target_link_libraries(render_score PRIVATE nuvelo)
set_target_properties(render_score PROPERTIES OUTPUT_NAME render-score)

add_test(NAME render_score.usage COMMAND render_score)
set_tests_properties(render_score.usage PROPERTIES WILL_FAIL TRUE)
add_test(NAME render_score.unreadable_score
         COMMAND render_score ${CMAKE_BINARY_DIR}/no-such-score.zel ${CMAKE_BINARY_DIR}/render_score_none.wav)
set_tests_properties(render_score.unreadable_score PROPERTIES
    PASS_REGULAR_EXPRESSION "Can't open File")
# Through the synthesiser: needs the General MIDI soundfont.
add_test(NAME render_score.fixture
         COMMAND render_score ${CMAKE_SOURCE_DIR}/tests/fixtures/score_signed_persian_title.zel
                 ${CMAKE_BINARY_DIR}/render_score_fixture.wav --speed 120 --count-in)
set_tests_properties(render_score.fixture PROPERTIES
    LABELS audio
    ENVIRONMENT "NUVELO_APP_DIR=${CMAKE_BINARY_DIR}"
    PASS_REGULAR_EXPRESSION "render_score_fixture\\.wav: [0-9.]+ s at speed 120")
