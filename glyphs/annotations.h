#pragma once
#include <QByteArray>

namespace nuvelo {

struct RenderContext;

// The annotation of columns 8-9 (AnnotationCode) of the note just drawn; every
// note procedure calls it once per note, after the glyph and before advancing.
// It reads StemDir and may leave DrawX moved.
void DrawNoteAnnotation(RenderContext& rc, int step, int octave, double dxfY, QByteArray& glyph);

}  // namespace nuvelo
