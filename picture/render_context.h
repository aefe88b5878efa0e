#pragma once
#include <QString>

#include "picture/glyph_target.h"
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

// What one render works on, handed by reference to the driver and the
// line-kind steps; the element procedures get only its GlyphTarget part.
// None of it is owned here: the program (or a test) creates each part once and
// keeps this bundle for as long as it draws, because the gate remembers
// redraws asked for during a render.
struct RenderContext : GlyphTarget {
    RenderContext(ScorePicture& pic, LabelLayer& labels, ScoreDocument& doc, const EditState& edit,
                  DrawingState& state, MidiOutput& midi, EventPump& pump, PlaybackState& playback,
                  ViewChrome& chrome)
        : GlyphTarget(pic, labels, doc, edit, state),
          Midi(midi),
          Pump(pump),
          Playback(playback),
          Chrome(chrome) {}
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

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

}  // namespace nuvelo
