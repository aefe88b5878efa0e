#pragma once
#include <QByteArray>

namespace nuvelo {

struct GlyphTarget;

// Eighth (durations 4, 6), sixteenth (2, 3) and 32nd (1) notes at DrawX on the
// current staff. text is NoteText: accidental letter, beam marker, "P" when
// dotted, a blank. A blank marker draws the pending beam group and the note's
// flagged glyph; any other marker draws a bare head "N" and, by the marker,
// starts, extends or closes the pending group (which grows as long as a group
// runs). Each draws its accidental, ledger lines, the augmentation dot (plain
// view) and the annotation, records LineX/LineY of ActiveLine, and advances
// DrawX by 3 k, plus 2.5 k after an accidental letter.
void DrawEighthNote(GlyphTarget& rc, int step, int octave, const QByteArray& text);
void DrawSixteenthNote(GlyphTarget& rc, int step, int octave, const QByteArray& text);
void DrawThirtySecondNote(GlyphTarget& rc, int step, int octave, const QByteArray& text);

}  // namespace nuvelo
