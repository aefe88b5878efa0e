#pragma once
#include <QString>

#include "picture/render_gate.h"

namespace nuvelo {

class ScorePicture;
class LabelLayer;
struct ScoreDocument;
struct EditState;
struct DrawingState;
struct MidiOutput;
class EventPump;
struct PlaybackState;
struct PlaybackHost;
struct ViewChrome;

// What one render works on, handed by reference to the driver, the line-kind
// steps and every element procedure. None of it is owned here: the program
// (or a test) creates each part once and keeps this bundle for as long as it
// draws, because the gate remembers redraws asked for during a render.
struct RenderContext {
    RenderContext(ScorePicture& pic, LabelLayer& labels, ScoreDocument& doc, const EditState& edit,
                  DrawingState& state, MidiOutput& midi, EventPump& pump, PlaybackState& playback,
                  ViewChrome& chrome)
        : Pic(pic),
          Labels(labels),
          Doc(doc),
          Edit(edit),
          State(state),
          Midi(midi),
          Pump(pump),
          Playback(playback),
          Chrome(chrome) {}
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // The score picture Form1.Pic and its labels L(i) and MeasLabel(n).
    ScorePicture& Pic;
    LabelLayer& Labels;
    // ScoreLines, ScoreLineCount, TextFontName. The render writes the lines
    // after the last used one (they become blank).
    ScoreDocument& Doc;
    // EditorMode (1 edit view, else plain view) and CursorIndex.
    const EditState& Edit;
    DrawingState& State;
    // Channel set-up at each pass start, all notes off at each pass end.
    MidiOutput& Midi;
    // View mode lets pending events run once per score line.
    EventPump& Pump;
    // FileTempo and ShownTempo; ProgramTable and InstrumentIndex.
    PlaybackState& Playback;
    // The window geometry around the picture, the picture's size and the view size.
    ViewChrome& Chrome;
    // The sound controls that command lines set (instrument, transposition);
    // not owned, null where nothing shows them (tools, most tests).
    PlaybackHost* Host = nullptr;
    // The edition's text font, which a command line's empty "FON=" puts back.
    QString DefaultTextFont;
    // Plain view lets pending events run between score lines once this many
    // milliseconds have passed since they last ran (0: before every line).
    // A few milliseconds keep the window as responsive as a run per line,
    // without a pass of the event loop for each of 2048 lines.
    int EventSliceMs = DefaultEventSliceMs;
    static constexpr int DefaultEventSliceMs = 4;

    RenderGate Gate;
};

// 1 is edit view (every element its own label); anything else is plain view.
bool InEditView(const RenderContext& rc);

}  // namespace nuvelo
