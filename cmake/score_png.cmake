# Development tool: the score picture of a ".zel" file as PNG images.
add_executable(score_png ${CMAKE_SOURCE_DIR}/tools/score_png/score_png.cpp
                         ${CMAKE_SOURCE_DIR}/tools/score_png/draw_score.cpp
                         ${CMAKE_SOURCE_DIR}/tools/score_png/draw_score.h)
target_link_libraries(score_png PRIVATE nuvelo)
