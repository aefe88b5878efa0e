#include "render/note_dispatch.h"

#include <QByteArray>

#include "score/score_document.h"
#include "glyphs/chord_symbols.h"
#include "glyphs/flagged_notes.h"
#include "glyphs/notes.h"
#include "glyphs/rests.h"
#include "picture/drawing_state.h"
#include "score/line_text.h"
#include "picture/render_context.h"
#include "render/render_score.h"

namespace nuvelo {

namespace {

// One row per duration a line can be drawn with. 20, 24 and 28 all draw a
// dotted half: the layout has no double dots.
struct DurationRow {
    int Duration;  // in 32nds
    ElementProcedure Note;
    ElementProcedure Rest;
    int ShortRestKind;  // short rests only, 10 more when dotted
    bool Dotted;
};

using P = ElementProcedure;
constexpr DurationRow DurationTable[] = {
    {1, P::ThirtySecondNote, P::ShortRest, 3, false},
    {2, P::SixteenthNote, P::ShortRest, 2, false},
    {3, P::SixteenthNote, P::ShortRest, 12, true},
    {4, P::EighthNote, P::ShortRest, 1, false},
    {6, P::EighthNote, P::ShortRest, 11, true},
    {8, P::QuarterNote, P::QuarterRest, 0, false},
    {12, P::QuarterNote, P::QuarterRest, 0, true},
    {16, P::HalfNote, P::HalfRest, 0, false},
    {20, P::HalfNote, P::HalfRest, 0, true},
    {24, P::HalfNote, P::HalfRest, 0, true},
    {28, P::HalfNote, P::HalfRest, 0, true},
    {32, P::WholeNote, P::WholeRest, 0, false},
    {48, P::WholeNote, P::WholeRest, 0, true},
};

constexpr int UntimedDuration = -1;

// Position 3 of NoteText: the element procedures draw the element dotted.
constexpr qsizetype DotFlagIndex = 2;

// Columns first..last of the line followed by `blanks` blanks, written into
// `out` so that its storage serves line after line.
void SetColumns(QByteArray& out, QByteArrayView line, int first, int last, int blanks) {
    out.resize(last - first + 1 + blanks);
    char* text = out.data();
    for (int column = first; column <= last; ++column) {
        *text++ = Column(line, column);
    }
    for (int i = 0; i < blanks; ++i) {
        *text++ = ' ';
    }
}

}  // namespace

ElementCall ChooseElementCall(int step, int duration, bool editView) {
    ElementCall call;
    if (duration == UntimedDuration) {
        if (step >= 1) {
            call.Procedure = P::UntimedNote;
            call.Step = step;
        } else if (step == 0 && editView) {
            // An empty rest line (New writes one) needs something to click on.
            call.Procedure = P::UntimedNote;
            call.Step = PlaceholderStep;
        }
        return call;
    }
    for (const DurationRow& row : DurationTable) {
        if (row.Duration != duration) {
            continue;
        }
        const bool rest = step == 0;
        call.Procedure = rest ? row.Rest : row.Note;
        call.Dotted = row.Dotted;
        call.Step = step;
        call.RestKind = rest ? row.ShortRestKind : 0;
        return call;
    }
    return call;
}

void DrawElementLine(RenderContext& rc) {
    DrawingState& s = rc.State;
    const QByteArray& line = s.LineBuf;
    s.NoteStep = ToInt16Field(ColumnsNumber(line, 1, 1));
    s.NoteOctave = ToInt16Field(ColumnsNumber(line, 2, 2));
    s.NoteDur = ToInt16Field(ColumnsNumber(line, 3, 5));
    // Columns 6 and 7, then two blanks.
    SetColumns(s.NoteText, line, 6, 7, 2);
    SetColumns(s.AnnotationCode, line, 8, 9, 0);
    SetColumns(s.NoteMark, line, 8, 9, 0);
    // An annotation of the previous note may have left "finger", which would
    // turn this element's augmentation dot into a staccato dot.
    static const QByteArray NoteLayer("2");
    s.DxfLayer = NoteLayer;

    const ElementCall call = ChooseElementCall(s.NoteStep, s.NoteDur, InEditView(rc));
    if (call.Dotted) {
        s.NoteText[DotFlagIndex] = 'P';
    }
    const int step = call.Step;
    const int octave = s.NoteOctave;
    // The procedures get a copy: NoteText is shared state they may change.
    const QByteArray text = s.NoteText;
    // Undotted quarter, half and whole rests are given a single blank.
    static const QByteArray Blank(" ");
    const QByteArray restText = call.Dotted ? text : Blank;
    switch (call.Procedure) {
    case P::None: break;
    case P::ThirtySecondNote: DrawThirtySecondNote(rc, step, octave, text); break;
    case P::SixteenthNote: DrawSixteenthNote(rc, step, octave, text); break;
    case P::EighthNote: DrawEighthNote(rc, step, octave, text); break;
    case P::QuarterNote: DrawQuarterNote(rc, step, octave, text); break;
    case P::HalfNote: DrawHalfNote(rc, step, octave, text); break;
    case P::WholeNote: DrawWholeNote(rc, step, octave, text); break;
    case P::UntimedNote: DrawUntimedNote(rc, step, octave, text); break;
    case P::ShortRest: DrawShortRest(rc, call.RestKind); break;
    case P::QuarterRest: DrawQuarterRest(rc, restText); break;
    case P::HalfRest: DrawHalfRest(rc, restText); break;
    case P::WholeRest: DrawWholeRest(rc, restText); break;
    }
}

void DrawChordSymbolStep(RenderContext& rc) {
    DrawingState& s = rc.State;
    const QByteArray& line = s.LineBuf;
    const LineKind kind = ClassifyLine(line);
    // Columns 10 and 11 of a text or command line are part of its text, not
    // chord codes.
    if (kind == LineKind::TextLine || kind == LineKind::CommandLine) {
        return;
    }
    const char root = Column(line, 10);
    if (root == ' ') {
        return;
    }
    // A forced break keeps the height the previous line left.
    if (kind != LineKind::ForcedBreak) {
        s.ChordSymbolY = s.GlyphY + 3;
    }
    const int rootCode = static_cast<unsigned char>(root);
    const int typeCode = static_cast<unsigned char>(Column(line, 11));
    if (rootCode > 0) {
        DrawChordSymbol(rc, s.ChordSymbolX, s.ChordSymbolY, rootCode, typeCode);
    }
}

}  // namespace nuvelo
