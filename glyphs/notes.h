#pragma once
#include <QByteArray>

namespace nuvelo {

struct RenderContext;

// Notes without flags, each at DrawX on the current staff. text is NoteText:
// accidental letter, beam marker, "P" when dotted, a blank. Each records
// LineX/LineY of ActiveLine and advances DrawX by its own advance.
void DrawQuarterNote(RenderContext& rc, int step, int octave, const QByteArray& text);
void DrawHalfNote(RenderContext& rc, int step, int octave, const QByteArray& text);
void DrawWholeNote(RenderContext& rc, int step, int octave, const QByteArray& text);
void DrawUntimedNote(RenderContext& rc, int step, int octave, const QByteArray& text);

}  // namespace nuvelo
