#pragma once
#include <QByteArray>

namespace nuvelo {

struct GlyphTarget;

// The note an annotation belongs to, as the placement preamble found it.
struct AnnotatedNote {
    int step = 0;
    int octave = 0;
    // Staff position and height above the bottom line.
    int position = 0;
    double height = 0.0;
    // DrawX on entry: the head's x.
    double entryX = 0.0;
    // The preamble moved DrawX 0.8 right, as for a stem-up note.
    bool upStemmed = false;
};

// Codes no mark of their own takes: a second note struck with the written one
// ("nT"), the same with a mordent ("nM"), and everything else (slur ends, "LN",
// blanks, unknown codes), which draws nothing.
void DrawSecondNoteOrNothing(GlyphTarget& rc, const AnnotatedNote& note, QByteArray& glyph);

}  // namespace nuvelo
