#pragma once
#include <QByteArray>

namespace nuvelo {

struct RenderContext;

// kind: 1 eighth, 2 sixteenth, 3 thirty-second rest; 10 more when dotted.
void DrawShortRest(RenderContext& rc, int kind);
// text decides the dot: dotted only when it is exactly "P" without blanks.
void DrawQuarterRest(RenderContext& rc, const QByteArray& text);
void DrawHalfRest(RenderContext& rc, const QByteArray& text);
void DrawWholeRest(RenderContext& rc, const QByteArray& text);

}  // namespace nuvelo
