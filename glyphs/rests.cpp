#include "glyphs/rests.h"

namespace nuvelo {

// Filled in with the rest glyphs; until then these draw nothing.
void DrawShortRest(RenderContext&, int) {}
void DrawQuarterRest(RenderContext&, const QByteArray&) {}
void DrawHalfRest(RenderContext&, const QByteArray&) {}
void DrawWholeRest(RenderContext&, const QByteArray&) {}

}  // namespace nuvelo
