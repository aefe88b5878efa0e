#pragma once
#include <QByteArray>

namespace nuvelo {

struct GlyphTarget;

// One dot for the head at (step, octave), at DrawX, put with line index 0.
// While DxfLayer is "finger" (an annotation is drawing) it is the staccato dot
// above or below the head by StemDir, and DrawX keeps the move it makes;
// otherwise the augmentation dot, beside a head on a line or in a space, and
// DrawX stays. The text is not used.
void DrawDot(GlyphTarget& rc, int step, int octave, const QByteArray& text);

// The ledger lines a head at height h (staff units) needs, around DrawX:
// lines at heights 5, 6, … up to h above the staff, or −1, −2, … down to h
// below it. Callers call it only when NeedsLedgerLines(h).
void DrawLedgerLines(GlyphTarget& rc, double h);

}  // namespace nuvelo
