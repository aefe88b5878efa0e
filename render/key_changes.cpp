#include "render/key_changes.h"

#include "score/score_document.h"
#include "glyphs/accidentals.h"
#include "playback/playback_state.h"
#include "picture/drawing_state.h"
#include "render/measures.h"
#include "picture/render_context.h"

namespace nuvelo {

namespace {

// Columns of a key-change line "ALL" + step digit + letter.
constexpr int KeyChangeStepColumn = 4;
constexpr int KeyChangeLetterColumn = 5;

// The octave that puts each step's accidental where a treble key signature
// has it: Do..Sol in the upper octave, La and Si in the lower.
int KeySignatureOctave(int step) { return step <= 5 ? 4 : 3; }

void RecordBar(DrawingState& s) {
    s.LastStepWidth = s.DrawX - s.LastBarX;
    s.LastBarX = s.DrawX;
}

}  // namespace

void DrawKeyChange(RenderContext& rc) {
    DrawingState& s = rc.State;
    const QByteArray& line = s.LineBuf;
    const int step = RoundHalfEven(ReadLenientNumber(Columns(line, KeyChangeStepColumn, KeyChangeStepColumn)));
    if (step < 1 || step > 7) {
        // "ALL8N" and the octave lines have their own steps; other digits mean nothing.
        return;
    }
    const char letter = Column(line, KeyChangeLetterColumn);
    // The sign sits partly in the room of the element before it: 1.3 k in all.
    s.DrawX -= 1.3 * s.NoteSpacing;
    DrawAccidental(rc, step, KeySignatureOctave(step), QByteArray(1, letter));
    s.KeySig[step] = letter;
    s.DrawX += 1.1 * s.NoteSpacing;
}

void DrawMeasureRepeat(RenderContext& rc, int measures) {
    DrawingState& s = rc.State;
    s.DrawX += 0.5 * s.NoteSpacing;
    // The sign takes no room of its own; the two-measure sign moves the
    // resume point on to its double stroke.
    s.DxfX1 = s.DrawX;
    DrawAccidental(rc, 7, 3, measures == 2 ? QByteArray("REPB2") : QByteArray("REPB1"));
    s.DrawX = s.DxfX1;
    if (measures == 2) {
        s.DrawX += 1 * s.NoteSpacing;
        s.DrawX += 0.75 * s.NoteSpacing;
        s.DrawX += 2.5 * s.NoteSpacing;
        EndMeasure(rc, s.MeasureNo, BarLineBlack);
        AddMeasureTime(rc);
        RecordBar(s);
        s.DrawX += 1.8 * s.NoteSpacing;
    } else {
        s.DrawX += 1 * s.NoteSpacing;
        s.DrawX += 3.5 * s.NoteSpacing;
        EndMeasure(rc, s.MeasureNo, BarLineBlack);
        AddMeasureTime(rc);
        s.DrawX += 1.8 * s.NoteSpacing;
        RecordBar(s);
    }
}

}  // namespace nuvelo
