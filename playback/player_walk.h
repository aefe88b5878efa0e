#pragma once
#include <QByteArray>
#include <array>

#include "playback/player_jumps.h"

namespace nuvelo {

struct SoundContext;
struct EditState;
struct DrawingState;
struct ViewChrome;
class LabelLayer;
class RenderGate;

// What the score player works on besides the sound: the selection, the edit
// mode and the cursor; where the renderer drew each line and at what scale
// (the cursor bar follows them); the window's geometry and the play-range
// bars; the label layer with the cursor bar. None of it is owned here.
struct PlayerContext {
    SoundContext& Sound;
    const EditState& Edit;
    // LineX, LineY, ScreenZoom, ViewScale; every playback also sets LineWidth
    // and moves DrawX on, where an element appended at the end is placed.
    DrawingState& Drawing;
    // FormHeight, PicWidth, VScrollStartMess, VScrollEndMess.
    const ViewChrome& Chrome;
    LabelLayer& Labels;
    // The renderer's gate; null where nothing renders. A playback does not
    // start while a render runs.
    const RenderGate* Gate = nullptr;
};

// The state of one playback that the walk keeps from line to line; the
// shared part (measure counting, the play range's end, the line being played)
// is in PlayerState.
struct WalkState {
    // Index of the line the walk is at.
    int PlayIndex = 3;
    // First index whose lines are executed and sounded: 4, or the selection's first.
    int PlayStartIndex = 4;
    // The start bar as the set-up read it, and the end bar as last read.
    int RangeStartMeasure = 1;
    int RangeEndMeasure = 0;
    // Highest index the line steps follow each other to without a checkpoint.
    int PassEndIndex = 0;

    QByteArray CurrentLine;
    // Columns 8-9 of the line, read at the start of the step (tuplet marks).
    QByteArray LineMark;
    // The meter of the rhythm line, read once: for the measure length and the count-in.
    QByteArray MeterNumeratorText;
    QByteArray MeterDenominatorText;
    // Line steps left of a running tuplet of 3, 5, 7 and 9 (TupletLeft3 .. TupletLeft9).
    std::array<int, 4> TupletLeft{};

    // The note parameter block handed to PlayNote: columns 1, 2 and 3-5 as
    // numbers, the accidental and beam columns 6-7 with a blank, columns 8-9.
    int NoteStep = 0;
    int NoteOctave = 0;
    int NoteDur = 0;
    QByteArray NoteText;
    QByteArray NoteMark;

    JumpState Jumps;
};

// How the walk ended.
enum class WalkEnd {
    // The score, the selection or the range has been played, or Stop.
    Close,
    // The start bar was moved: the set-up starts again at its restart point.
    Restart,
};

// The walk: cycles of line steps from PlayIndex on. Each step executes the
// tempo, rhythm, key-signature and octave-shift lines and the tuplet marks of
// its line, sounds a note or rest line in range through PlayNote and counts it
// into the measure, executes the instrument and transposition command lines,
// moves the cursor bar and scrolls the picture to it, and polls for Pause and
// Stop. Lines outside the index range are counted silently. Checkpoints let
// pending events run and end a cycle at Stop or at the end of the range.
WalkEnd WalkScore(PlayerContext& c, WalkState& w);

}  // namespace nuvelo
