#include "glyphs/notes.h"

namespace nuvelo {

// Filled in with the note heads; until then these draw nothing.
void DrawQuarterNote(RenderContext&, int, int, const QByteArray&) {}
void DrawHalfNote(RenderContext&, int, int, const QByteArray&) {}
void DrawWholeNote(RenderContext&, int, int, const QByteArray&) {}
void DrawUntimedNote(RenderContext&, int, int, const QByteArray&) {}

}  // namespace nuvelo
