#pragma once
#include <QByteArray>

namespace nuvelo {

struct GlyphTarget;

// The stacked time signature at DrawX through the active line's glyph output:
// the numerator's cell at StaffY − 8.5, the denominator's at StaffY − 6.5;
// DrawX += 5 k. Nothing is drawn (and DrawX stays) when either text is empty
// or blank, nor in plain view when the denominator is above 16 or the
// numerator is "0".
void DrawTimeSignature(GlyphTarget& rc, const QByteArray& numerator, const QByteArray& denominator);

}  // namespace nuvelo
