#pragma once
#include <QByteArray>

#include <array>

#include "glyphs/zelf31_codes.h"

namespace nuvelo {

// An accidental letter of column 6 and the glyph that shows it.
struct AccidentalSign {
    char Letter;
    char Glyph;
};
// In the order of the palette's accidental overlays 12..16.
inline constexpr std::array<AccidentalSign, 5> AccidentalSigns{{
    {'D', static_cast<char>(ZelF31_35_accidentalSharp)},
    {'B', static_cast<char>(ZelF31_98_accidentalFlat)},
    {'S', static_cast<char>(ZelF31_60_accidentalSori)},
    {'K', static_cast<char>(ZelF31_33_accidentalKoron)},
    {'N', static_cast<char>(ZelF31_110_accidentalNatural)},
}};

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
