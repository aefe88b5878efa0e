#pragma once

namespace nuvelo {

struct PlayerState;
struct ScoreDocument;

// Column 7 of a note or rest line: how the note drawing joins the note to its
// neighbours. Blank: its own flag. "C" starts a group, "e" and the digits join
// it with a connection code, "c" closes it.
inline constexpr int BeamMarkerColumn = 7;

// What the beaming pass leaves behind for the player and the layout.
struct AutoBeamResult {
    // 32nds in a measure as the last rhythm line gives it; 1000000 when the
    // score has no meter.
    int MeasureLength = 0;
    // 32nds filled in the measure after the last step.
    int MeasurePos = 0;
};

// Recomputes the beam markers of the whole score from its meters and
// durations: pads every element line shorter than 9 bytes with blanks, clears
// column 7 of timed lines (not text lines, not trills) and writes the markers
// of the groups it finds. Nothing else of the score changes: no undo snapshot,
// no redraw, ScoreModified untouched. Every content is accepted.
AutoBeamResult AutoBeam(ScoreDocument& doc);

// The same, leaving MeasureLength and MeasurePos in the player's state, which
// the pen's sound reads before the next layout recomputes them.
void AutoBeam(ScoreDocument& doc, PlayerState& player);

}  // namespace nuvelo
