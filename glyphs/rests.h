#pragma once
#include <QByteArray>

namespace nuvelo {

struct GlyphTarget;

// Rests, each at DrawX on the current staff: the glyph (the half and whole
// rests put it three times, 0.1 apart upward, so the bar reads thick), the
// dot (plain view; edit view appends " ." to the label instead); each
// records LineX/LineY of ActiveLine and advances DrawX by its own advance:
// short rests 3 k, the quarter rest 4 k, the half rest 6 k, the whole rest 8 k.

// kind: 1 eighth, 2 sixteenth, 3 thirty-second rest; 10 more when dotted.
// The sixteenth and 32nd rests also move DrawX on by 0.16 and 0.32 units.
void DrawShortRest(GlyphTarget& rc, int kind);
// text is a blank for an undotted rest, NoteText (its dot flag "P" at
// position 3) for a dotted one; a text that is "P" alone is dotted too.
void DrawQuarterRest(GlyphTarget& rc, const QByteArray& text);
void DrawHalfRest(GlyphTarget& rc, const QByteArray& text);
void DrawWholeRest(GlyphTarget& rc, const QByteArray& text);

}  // namespace nuvelo
