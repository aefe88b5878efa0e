#include "glyphs/flagged_notes.h"

namespace nuvelo {

// Filled in with the flags and beams; until then these draw nothing.
void DrawEighthNote(RenderContext&, int, int, const QByteArray&) {}
void DrawSixteenthNote(RenderContext&, int, int, const QByteArray&) {}
void DrawThirtySecondNote(RenderContext&, int, int, const QByteArray&) {}

}  // namespace nuvelo
