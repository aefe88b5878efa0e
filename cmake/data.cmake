# The program's data files, made at build time and laid down in NUVELO_APP_FOLDER
# beside the executables: the music font "ZELF31_.TTF" (from Bravura, by the glyph
# table in tools/font), the seven note samples (rendered with FluidSynth), the speed
# calibration and our own pictures. Building `nuvelo` builds them all.
#
# The font script runs with Debian's own python3, the one python3-fonttools
# installs into; another python3 earlier on PATH may lack fontTools.
set(NUVELO_PYTHON /usr/bin/python3 CACHE FILEPATH "python3 with fontTools (Debian's python3-fonttools)")
# The note samples name their soundfont by its own file, so that they sound the
# same whichever soundfont the machine's default General MIDI link points to.
set(NUVELO_NOTE_SAMPLE_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2 CACHE FILEPATH
    "General MIDI soundfont the note samples are rendered with (Debian's timgm6mb-soundfont)")

set(zelf31_dir ${CMAKE_SOURCE_DIR}/tools/font)
set(zelf31_script ${zelf31_dir}/make_zelf31.py)
set(zelf31_table ${zelf31_dir}/glyphs/zelf31_table.csv)
set(bravura_dir ${CMAKE_SOURCE_DIR}/third_party/bravura)
set(zelf31_header ${CMAKE_BINARY_DIR}/generated/glyphs/zelf31_codes.h)
set(zelf31_font ${NUVELO_APP_FOLDER}/ZELF31_.TTF)
# Build tools run under the sanitizers in the sanitizer build; the libraries they
# load keep some memory for good, which is no fault of ours.
set(nuvelo_tool_env ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0)

# --- glyph constants for C++ -------------------------------------------------------
# Only the target zelf31_codes runs this rule; others depend on the target.
add_custom_command(
  OUTPUT ${zelf31_header}
  COMMAND ${NUVELO_PYTHON} ${zelf31_script} header
          --table ${zelf31_table} --metadata ${bravura_dir}/metadata.json
          --source-root ${CMAKE_SOURCE_DIR} --out ${zelf31_header}
  DEPENDS ${zelf31_script} ${zelf31_table} ${bravura_dir}/metadata.json
  COMMENT "Generating glyphs/zelf31_codes.h"
  VERBATIM)
add_custom_target(zelf31_codes DEPENDS ${zelf31_header})

# --- the music font --------------------------------------------------------------
add_custom_command(
  OUTPUT ${zelf31_font}
  COMMAND ${NUVELO_PYTHON} ${zelf31_script} font
          --table ${zelf31_table} --bravura ${bravura_dir}/bravura.otf
          --metadata ${bravura_dir}/metadata.json --license ${bravura_dir}/LICENSE.txt
          --out ${zelf31_font}
  DEPENDS ${zelf31_script} ${zelf31_table} ${bravura_dir}/bravura.otf
          ${bravura_dir}/metadata.json ${bravura_dir}/LICENSE.txt
  COMMENT "Generating the music font ZELF31_.TTF"
  VERBATIM)
# The OFL travels with the derived font.
add_custom_command(
  OUTPUT ${NUVELO_APP_FOLDER}/ZELF31_OFL.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${bravura_dir}/LICENSE.txt ${NUVELO_APP_FOLDER}/ZELF31_OFL.txt
  DEPENDS ${bravura_dir}/LICENSE.txt
  VERBATIM)

# --- note samples -----------------------------------------------------------------
# One sample per scale step, octave 3 step 1 being middle C (key 60), in C major.
add_executable(nuvelo_render_samples tools/samples/render_note_samples.cpp)
target_link_libraries(nuvelo_render_samples PRIVATE PkgConfig::FLUIDSYNTH PkgConfig::SNDFILE)
set_target_properties(nuvelo_render_samples PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools AUTOMOC OFF)
set(note_samples 60:Do.Wav 62:Re.Wav 64:Mi.Wav 65:Fa.Wav 67:Sol.Wav 69:La.Wav 71:Si.Wav)
set(note_sample_files ${note_samples})
list(TRANSFORM note_sample_files REPLACE "^[0-9]+:" "${NUVELO_APP_FOLDER}/")
add_custom_command(
  OUTPUT ${note_sample_files}
  COMMAND ${nuvelo_tool_env} $<TARGET_FILE:nuvelo_render_samples>
          ${NUVELO_NOTE_SAMPLE_SOUNDFONT} ${NUVELO_APP_FOLDER} ${note_samples}
  DEPENDS nuvelo_render_samples ${NUVELO_NOTE_SAMPLE_SOUNDFONT}
  COMMENT "Rendering the note samples Do.Wav .. Si.Wav"
  VERBATIM)

# --- speed calibration -----------------------------------------------------------
add_custom_command(
  OUTPUT ${NUVELO_APP_FOLDER}/initialize.vel
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/data/initialize.vel
          ${NUVELO_APP_FOLDER}/initialize.vel
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/data/initialize.vel
  VERBATIM)

# --- check sheet of the music font -----------------------------------------------
# Every character over a staff where the drawing procedures put it, for the eye.
add_executable(zelf31_check_sheet_tool tools/font/check_sheet.cpp)
add_dependencies(zelf31_check_sheet_tool zelf31_codes)
target_include_directories(zelf31_check_sheet_tool PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(zelf31_check_sheet_tool PRIVATE Qt6::Gui)
set_target_properties(zelf31_check_sheet_tool PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools OUTPUT_NAME zelf31_check_sheet AUTOMOC OFF)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/zelf31_check_sheet.png
  COMMAND ${nuvelo_tool_env} $<TARGET_FILE:zelf31_check_sheet_tool>
          ${zelf31_font} ${CMAKE_BINARY_DIR}/zelf31_check_sheet.png
  DEPENDS zelf31_check_sheet_tool ${zelf31_font}
  COMMENT "Drawing the check sheet zelf31_check_sheet.png"
  VERBATIM)

# --- pictures --------------------------------------------------------------------
# Named after the controls that show them; drawn with the program's music font.
add_executable(nuvelo_draw_pictures tools/pictures/draw_pictures.cpp tools/pictures/palette_pictures.cpp
               tools/pictures/fmeter_pictures.cpp)
target_link_libraries(nuvelo_draw_pictures PRIVATE Qt6::Gui)
set_target_properties(nuvelo_draw_pictures PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools AUTOMOC OFF)
set(nuvelo_pictures
    Zel31.png ImgLogo.png Molvek1Image.png Attention.png
    InsImage0.png InsImage1.png InsImage2.png InsImage3.png InsImage4.png InsImage5.png
    InsImage6.png InsImage7.png InsImage10.png
    ImgSpOn.png ImgSpOff.png PedalCh.png ChLoop.png PlayCmd.png PauseCmd.png StopCmd.png
    NewImage.png LoadFile.png SaveImage.png EditorCh.png ExitImage.png ZarbAval.png
    Image1.png Image2.png CmdJpg.png
    CmdReady.png Command2.png ChSel.png ChSilent.png CmTranslate.png PlayNoteCmd.png
    StopNoteCmd.png OptQuan4.png)
# The edit palette: its 73 buttons and their lit overlays, and the OK buttons
# of the text and command tools drawn like them.
foreach(i RANGE 72)
  list(APPEND nuvelo_pictures MarkImage${i}.png MIR${i}.png)
endforeach()
list(APPEND nuvelo_pictures CmdTextF6.png CmdOkCom.png)
set(nuvelo_picture_files ${nuvelo_pictures})
list(TRANSFORM nuvelo_picture_files PREPEND ${NUVELO_APP_FOLDER}/pictures/)
add_custom_command(
  OUTPUT ${nuvelo_picture_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NUVELO_APP_FOLDER}/pictures
  COMMAND ${nuvelo_tool_env} $<TARGET_FILE:nuvelo_draw_pictures>
          ${zelf31_font} ${NUVELO_APP_FOLDER}/pictures ${nuvelo_pictures}
  DEPENDS nuvelo_draw_pictures ${zelf31_font}
  COMMENT "Drawing the pictures"
  VERBATIM)

# --- all of it, before the library ----------------------------------------------
# Every command that reads the font lives in this one target, so that no two
# targets run the font's rule at the same time.
add_custom_target(nuvelo_data ALL
  DEPENDS ${zelf31_font} ${NUVELO_APP_FOLDER}/ZELF31_OFL.txt
          ${note_sample_files} ${NUVELO_APP_FOLDER}/initialize.vel ${nuvelo_picture_files}
          ${CMAKE_BINARY_DIR}/zelf31_check_sheet.png)
add_dependencies(nuvelo_core zelf31_codes)
add_dependencies(nuvelo zelf31_codes nuvelo_data)

# Fuzz targets compile library sources directly and may include the glyph header.
function(nuvelo_fuzz_targets_need_glyph_codes)
  if(TARGET fuzz_all)
    get_property(fuzz_targets TARGET fuzz_all PROPERTY MANUALLY_ADDED_DEPENDENCIES)
    foreach(t IN LISTS fuzz_targets)
      add_dependencies(${t} zelf31_codes)
    endforeach()
  endif()
endfunction()
cmake_language(DEFER CALL nuvelo_fuzz_targets_need_glyph_codes)
