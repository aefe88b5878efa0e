#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include "score/line_kinds.h"

namespace nuvelo {

struct RenderContext;

// Draws the whole score again: lays the element lines out into staff systems
// on the picture, places one label per score line as its hit target, numbers
// the measures and records where every line was drawn (LineX, LineY).
// View mode runs a measuring pass at natural width, which draws nothing and
// places no label, and then a justified pass that draws; edit mode runs one
// pass at natural width. View mode lets pending events run between score
// lines every few milliseconds; a redraw asked for meanwhile runs after this one.
//
// The passes, per line, call the line-kind steps by name:
//   staff starts            render/staff_start.cpp   DrawStaffStart
//   forced break, text and
//   command lines           render/text_lines.cpp    DrawForcedBreak, RunCommandLine, DrawTextLine
//   notes and rests         render/note_dispatch.cpp DrawElementLine, DrawChordSymbolStep
//   measure time, tuplets   render/tuplets.cpp       CountMeasureTimeAndTuplet
//   voltas                  render/volta.cpp         DrawVolta
//   segno, octave shifts    render/segno_octave.cpp  DrawSegno, DrawOctaveShiftStart, DrawOctaveShiftEnd
//   key changes, repeats    render/key_changes.cpp   DrawKeyChange, DrawMeasureRepeat
//   bar lines, breaks       render/measures.cpp      MeasureStep (EndMeasure)
//   pass end, view chrome   render/pass_end.cpp      EndLayoutPass, FinishScoreView
void RenderScore(RenderContext& rc);

// The spacing rule: the factor k of a system in the justified pass, from the
// fill ratio r its measuring pass recorded. Systems filled to 60 % or more are
// stretched exactly to the line width, sparser ones less, and those filled to
// 30 % or less (or with nothing recorded, 0) keep their natural spacing.
double SpacingForFill(double r);

// A rhythm line as the layout reads it: the numerator (columns 6-8 written as
// a number, "0" when they hold none), the denominator (the two bytes after the
// first "/", the line's first two bytes when it has none, "0" when they read
// 0) and the measure length in 32nds they give (0 = free rhythm).
struct RhythmLine {
    QByteArray Numerator;
    QByteArray Denominator;
    float MeasureLength = 0.0f;
};
RhythmLine ParseRhythmLine(QByteArrayView lineBuf);

// The rhythm keywords of an element line, any case: "RHYTM", "RHITM",
// "RHYTHM", "RHITHM".
bool IsRhythmLine(QByteArrayView lineBuf);

}  // namespace nuvelo
