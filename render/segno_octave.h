#pragma once

namespace nuvelo {

struct RenderContext;

// The segno "@" of a "REPS{" or "REPS}" line; a "REPS}" directly followed by a
// forced break ("L  ") moves on to a new system at once.
void DrawSegno(RenderContext& rc, bool repeatEnd);

// The start mark of an octave shift: "ALL8U" (up) or "ALL8D" (down).
void DrawOctaveShiftStart(RenderContext& rc, bool up);

// The end marks of an octave shift, drawn while the line before an "ALL8N"
// line is processed.
void DrawOctaveShiftEnd(RenderContext& rc);

}  // namespace nuvelo
