#pragma once
#include "glyphs/notes.h"

namespace nuvelo {

struct RenderContext;

// The element procedures a note or rest line can call.
enum class ElementProcedure {
    None,
    ThirtySecondNote,
    SixteenthNote,
    EighthNote,
    QuarterNote,
    HalfNote,
    WholeNote,
    UntimedNote,
    ShortRest,
    QuarterRest,
    HalfRest,
    WholeRest,
};

// The one call a line makes: which procedure, whether it is drawn dotted, the
// step it is given (PlaceholderStep for an empty rest line) and, for a short
// rest, its kind (1 eighth, 2 sixteenth, 3 32nd; 10 more when dotted).
struct ElementCall {
    ElementProcedure Procedure = ElementProcedure::None;
    bool Dotted = false;
    int Step = 0;
    int RestKind = 0;
};

// The call for a line of step `step` (0 a rest) and `duration` in 32nds
// (−1 untimed). Durations outside the table call nothing.
ElementCall ChooseElementCall(int step, int duration, bool editView);

// The element branch for the line in LineBuf: the note parameter block
// (NoteStep, NoteOctave, NoteDur, NoteText, NoteMark, AnnotationCode,
// DxfLayer) from the line's columns, then the one note or rest procedure its
// duration calls for. Tempo, rhythm and keyword lines read duration 0 and draw
// nothing here.
void DrawElementLine(RenderContext& rc);

// The chord symbol of columns 10 and 11, after the line has been drawn, at
// (ChordSymbolX, ChordSymbolY). Text and command lines have no chord symbol.
void DrawChordSymbolStep(RenderContext& rc);

}  // namespace nuvelo
