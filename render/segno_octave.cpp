#include "render/segno_octave.h"

#include "render/render_context.h"

namespace nuvelo {

// Segno and octave-shift marks are drawn here; until then they draw nothing.

void DrawSegno(RenderContext& /*rc*/, bool /*repeatEnd*/) {}

void DrawOctaveShiftStart(RenderContext& /*rc*/, bool /*up*/) {}

void DrawOctaveShiftEnd(RenderContext& /*rc*/) {}

}  // namespace nuvelo
