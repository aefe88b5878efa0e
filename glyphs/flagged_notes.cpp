#include "glyphs/flagged_notes.h"

#include <algorithm>
#include <vector>

#include "glyphs/accidentals.h"
#include "glyphs/annotations.h"
#include "glyphs/beams.h"
#include "glyphs/dots_ledgers.h"
#include "glyphs/glyph_output.h"
#include "picture/drawing_state.h"
#include "picture/glyph_target.h"

namespace nuvelo {

namespace {

const QByteArray UpText("UP");
const QByteArray DownText("DOWN");

// Stem references from the cell's left edge, and where the free end of the
// stem lies below the cell top (beams attach there).
constexpr double UpStemX = 1.34;
constexpr double DownStemX = 0.27;
constexpr double UpStemEndY = 2.0;
constexpr double DownStemEndY = 9.0;
// The augmentation dot stands this far right of the head.
constexpr double DotShift = 1.2;
// Extra room after a note with an accidental, and every flagged note's own
// advance, both in multiples of k.
constexpr double AccidentalAdvance = 2.5;
constexpr double FlaggedNoteAdvance = 3.0;

// Beamed notes of every length show this bare head; stems and beams are lines.
const QByteArray BeamedHead("N");

enum class Flags { Eighth = 0, Sixteenth = 1, ThirtySecond = 2 };

// What differs between the three flagged notes.
struct FlagFamily {
    Flags kind;
    char unbeamedGlyph;  // stem up; the upper-case letter for stem down
    // An eighth in edit view shows its accidental only in its caption, so it
    // stands 1.5 k further left than a sixteenth or a 32nd with one.
    bool accidentalInEditView;
    // After a closing "c", shorter notes leave the stem direction blank so the
    // next element sets its own; an eighth keeps the group's.
    bool blankStemDirAfterClose;
};

constexpr FlagFamily EighthFamily{Flags::Eighth, 'e', false, false};
constexpr FlagFamily SixteenthFamily{Flags::Sixteenth, 'x', true, true};
constexpr FlagFamily ThirtySecondFamily{Flags::ThirtySecond, 'r', true, true};

// One step of a beam marker's action on the pending group.
struct BeamStep {
    enum Kind { Push, Start, Draw } kind;
    int code = 0;
};

struct MarkerRow {
    char marker;
    std::vector<BeamStep> eighth, sixteenth, thirtySecond;
};

// The beam marker of column 7 decides, per note length, how the note joins
// the pending group. The codes tell DrawBeamGroup which second and third
// beams the gap before the note gets; they are stored in scores as markers,
// so the irregular ones (an eighth "6" giving 36, a 32nd "4" giving 32) stay.
const std::vector<BeamStep>& MarkerSteps(Flags kind, char marker) {
    using S = BeamStep;
    static const std::vector<MarkerRow> table = {
        {' ', {{S::Draw}}, {{S::Draw}}, {{S::Draw}}},
        {'C', {{S::Start, 10}}, {{S::Start, 20}}, {{S::Start, 30}}},
        {'e', {{S::Push, 10}}, {{S::Push, 20}}, {{S::Push, 30}}},
        {'1', {{S::Push, 11}}, {{S::Push, 21}}, {{S::Push, 31}}},
        {'2', {}, {{S::Push, 22}}, {{S::Push, 32}}},
        {'3', {}, {{S::Push, 23}}, {{S::Push, 33}}},
        {'4', {{S::Push, 14}, {S::Draw}}, {{S::Push, 24}, {S::Draw}}, {{S::Push, 32}, {S::Draw}}},
        {'5', {{S::Push, 14}, {S::Draw}, {S::Push, 10}}, {{S::Push, 24}, {S::Draw}, {S::Push, 10}}, {}},
        {'6', {{S::Push, 36}, {S::Draw}}, {}, {{S::Push, 21}}},
        {'7', {{S::Push, 26}, {S::Draw}, {S::Push, 20}, {S::Draw}, {S::Push, 10}}, {}, {{S::Push, 37}, {S::Draw}}},
        {'0', {{S::Push, 26}, {S::Draw}}, {}, {}},
        {'8', {}, {{S::Push, 24}}, {}},
        {'9', {}, {{S::Push, 24}}, {}},
        {'c', {{S::Push, 15}, {S::Draw}}, {{S::Push, 25}, {S::Draw}}, {{S::Push, 35}, {S::Draw}}},
    };
    static const std::vector<BeamStep> nothing;
    const auto row = std::find_if(table.begin(), table.end(), [&](const MarkerRow& r) { return r.marker == marker; });
    if (row == table.end()) {
        return nothing;
    }
    switch (kind) {
    case Flags::Eighth: return row->eighth;
    case Flags::Sixteenth: return row->sixteenth;
    case Flags::ThirtySecond: return row->thirtySecond;
    }
    return nothing;
}

// Character i (0-based) of the note text; a missing one reads as a blank.
char TextChar(const QByteArray& text, int i) { return i < text.size() ? text[i] : ' '; }

// The caption prefix of an accidental letter; nothing for any other letter.

// The group has no fixed length: entry n always has room.
void MakeRoomForEntry(DrawingState& s, int n) {
    const size_t size = static_cast<size_t>(n) + 1;
    for (auto* v : {&s.BeamX, &s.BeamY}) {
        if (v->size() < size) {
            v->resize(size, 0.0);
        }
    }
    for (auto* v : {&s.BeamUp, &s.BeamCode}) {
        if (v->size() < size) {
            v->resize(size, 0);
        }
    }
}

// Appends the note to the pending group. The stem end follows the group's
// direction; where none is in force (after a closing "c" of a shorter note)
// the note's own direction is taken, as for its stem x, rather than leaving
// the beam to end at an older group's points.
void PushEntry(DrawingState& s, int code, double stemX, bool ownDown) {
    const int n = ++s.BeamCount;
    MakeRoomForEntry(s, n);
    s.BeamX[n] = stemX;
    s.BeamCode[n] = code;
    const bool down = s.StemDir == DownText || (s.StemDir != UpText && ownDown);
    s.BeamY[n] = static_cast<float>(s.GlyphY + (down ? DownStemEndY : UpStemEndY));
    s.BeamUp[n] = down ? 0 : -1;
}

// Draws what is pending and opens a new group with the note as entry 1. The
// stem directions of the old entries are left as they were.
void StartGroup(GlyphTarget& rc, int code, double stemX, bool ownDown) {
    DrawingState& s = rc.State;
    DrawBeamGroup(rc);
    for (auto* v : {&s.BeamX, &s.BeamY}) {
        std::fill(v->begin() + std::min<size_t>(1, v->size()), v->end(), 0.0);
    }
    std::fill(s.BeamCode.begin() + std::min<size_t>(1, s.BeamCode.size()), s.BeamCode.end(), 0);
    s.BeamCount = 0;
    PushEntry(s, code, stemX, ownDown);
}

void RunMarker(GlyphTarget& rc, const FlagFamily& family, char marker, double stemX, bool ownDown) {
    for (const BeamStep& step : MarkerSteps(family.kind, marker)) {
        switch (step.kind) {
        case BeamStep::Push: PushEntry(rc.State, step.code, stemX, ownDown); break;
        case BeamStep::Start: StartGroup(rc, step.code, stemX, ownDown); break;
        case BeamStep::Draw: DrawBeamGroup(rc); break;
        }
    }
}

void DrawFlaggedNote(GlyphTarget& rc, const FlagFamily& family, int step, int octave, const QByteArray& text) {
    DrawingState& s = rc.State;
    const bool editView = InEditView(rc);
    const char accidental = TextChar(text, 0);
    const char marker = TextChar(text, 1);
    const bool dotted = TextChar(text, 2) == 'P';
    const int position = StaffPosition(step, octave);
    const double h = StaffHeight(position);
    const bool ownDown = StemDown(position);
    // Unbeamed notes and group starts take their own direction; the other
    // notes of a group follow the direction of its first.
    const bool ownDirection = marker == ' ' || marker == 'C';

    if (accidental != ' ' && (!editView || family.accidentalInEditView)) {
        DrawAccidental(rc, step, octave, text);
    }
    if (NeedsLedgerLines(h)) {
        DrawLedgerLines(rc, h);
    }
    if (ownDirection) {
        s.StemDir = ownDown ? DownText : UpText;
    }
    bool stemDown = ownDown;
    if (!ownDirection && (s.StemDir == DownText || s.StemDir == UpText)) {
        stemDown = s.StemDir == DownText;
    }
    const double stemX = s.DrawX + (stemDown ? DownStemX : UpStemX);

    char letter = marker == ' ' ? family.unbeamedGlyph : BeamedHead[0];
    if (s.StemDir == DownText && letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    QByteArray glyph = SingleGlyph(letter);
    if (editView) {
        if (dotted) {
            glyph += '.';
        }
        glyph.prepend(AccidentalGlyph(accidental));
    }
    s.GlyphY = s.StaffY - h - NoteCellOffset;
    PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.GlyphY, glyph);
    RecordLinePosition(s, s.ActiveLine, s.DrawX, s.StaffY);

    // A closing marker draws the group before this note's dot and annotation.
    RunMarker(rc, family, marker, stemX, ownDown);

    if (!editView && dotted) {
        s.DrawX += DotShift;
        DrawDot(rc, step, octave, text);
        s.DrawX -= DotShift;
    }
    DrawNoteAnnotation(rc, step, octave, s.DxfY, glyph);
    if (family.blankStemDirAfterClose && marker == 'c') {
        s.StemDir = QByteArray();
    }
    if (!AccidentalGlyph(accidental).isEmpty()) {
        s.DrawX += AccidentalAdvance * s.NoteSpacing;
    }
    s.DrawX += FlaggedNoteAdvance * s.NoteSpacing;
}

}  // namespace

void DrawEighthNote(GlyphTarget& rc, int step, int octave, const QByteArray& text) {
    DrawFlaggedNote(rc, EighthFamily, step, octave, text);
}

void DrawSixteenthNote(GlyphTarget& rc, int step, int octave, const QByteArray& text) {
    DrawFlaggedNote(rc, SixteenthFamily, step, octave, text);
}

void DrawThirtySecondNote(GlyphTarget& rc, int step, int octave, const QByteArray& text) {
    DrawFlaggedNote(rc, ThirtySecondFamily, step, octave, text);
}

}  // namespace nuvelo
