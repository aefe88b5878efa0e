#pragma once
#include <QByteArray>

namespace nuvelo {

struct GlyphTarget;

// The annotation of columns 8-9 (AnnotationCode) of the note just drawn; every
// note procedure calls it once per note, after the glyph and before advancing.
// It reads StemDir and may leave DrawX moved: the marks above a stem-up note
// stand 0.8 to the right, fingerings, ties and octave signs pull it back a
// little, and everything after the note in the system starts from there.
// GlyphY is left at the last mark's cell, where the chord symbol takes its
// height from. DxfLayer is left "finger", and the picture's font size at
// ScreenFontSize after a reduced or enlarged mark.
// glyph holds the note's own glyph on entry (a second note of a double note
// is drawn with it) and the last glyph put on return. dxfY is not used.
void DrawNoteAnnotation(GlyphTarget& rc, int step, int octave, double dxfY, QByteArray& glyph);

}  // namespace nuvelo
