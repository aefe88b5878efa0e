#pragma once
#include <QByteArray>

namespace nuvelo {

struct GlyphTarget;

// Notes without flags, each at DrawX on the current staff. text is NoteText:
// accidental letter, beam marker, "P" when dotted, a blank. Each draws the
// accidental (any non-blank letter takes its 1.5 k), the ledger lines, the
// head with its stem up or (above the middle line) down, the dot (plain view;
// edit view appends " ." to the label instead) and the annotation; records
// LineX/LineY of ActiveLine and advances DrawX by its own advance, plus 2.5 k
// for an accidental D, B, N, S or K.
// Advances: quarter and half 4 k, whole 8 k (2 units more when its dot is
// drawn), untimed 2 k. Quarter and half notes set StemDir; whole and untimed
// notes leave it as the previous note set it.
void DrawQuarterNote(GlyphTarget& rc, int step, int octave, const QByteArray& text);
void DrawHalfNote(GlyphTarget& rc, int step, int octave, const QByteArray& text);
void DrawWholeNote(GlyphTarget& rc, int step, int octave, const QByteArray& text);
// Untimed: no dot, no 2.5 k, and its label shows the head alone. With step −6
// it is the placeholder of an empty rest line: ")(" at the height of step 7
// of the octave (the middle line for octave 3), without ledger lines.
void DrawUntimedNote(GlyphTarget& rc, int step, int octave, const QByteArray& text);

// The step that makes DrawUntimedNote draw the empty rest's placeholder.
inline constexpr int PlaceholderStep = -6;

}  // namespace nuvelo
