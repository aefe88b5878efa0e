#pragma once
#include <QByteArray>

namespace nuvelo {

// The glyph of an accidental letter ("D" sharp, "B" flat, "N" natural,
// "S" sori, "K" koron); empty for any other character.
QByteArray AccidentalGlyph(char letter);

struct GlyphTarget;

// One procedure, three uses, chosen by the text:
// - first character "D", "B", "N", "S" or "K": the accidental "#", "b", "n",
//   "<" (sori) or "!" (koron) of scale step `first` in `octave`, at DrawX;
// - exactly "REPB1" or "REPB2": the measure-repeat sign of the active line;
// - beginning "TEMPO" (as written): the tempo mark of score line `first`
//   (`octave` unused), its value from columns 6-9 of the text.
// Anything else puts an empty glyph. Every use ends with DrawX += 1.5 k.
void DrawAccidental(GlyphTarget& rc, int first, int octave, const QByteArray& text);

}  // namespace nuvelo
