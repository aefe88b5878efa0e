#pragma once

namespace nuvelo {

struct RenderContext;

// The element branch for the line in LineBuf: the note parameter block
// (NoteStep, NoteOctave, NoteDur, NoteText, AnnotationCode, DxfLayer) from the
// line's columns, then the one note or rest procedure its duration calls for.
// Tempo, rhythm and keyword lines read duration 0 and draw nothing here.
void DrawElementLine(RenderContext& rc);

// The chord symbol of columns 10 and 11, after the line has been drawn, at
// (ChordSymbolX, ChordSymbolY).
void DrawChordSymbolStep(RenderContext& rc);

}  // namespace nuvelo
