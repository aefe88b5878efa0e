#pragma once
#include <QByteArray>

namespace nuvelo {

struct RenderContext;

// Eighth, sixteenth and 32nd notes: a flagged glyph, or a head that joins the
// pending beam group by its beam marker.
void DrawEighthNote(RenderContext& rc, int step, int octave, const QByteArray& text);
void DrawSixteenthNote(RenderContext& rc, int step, int octave, const QByteArray& text);
void DrawThirtySecondNote(RenderContext& rc, int step, int octave, const QByteArray& text);

}  // namespace nuvelo
