#include "glyphs/annotations.h"

namespace nuvelo {

// Filled in with the annotation signs; until then nothing is drawn.
void DrawNoteAnnotation(RenderContext&, int, int, double, QByteArray&) {}

}  // namespace nuvelo
