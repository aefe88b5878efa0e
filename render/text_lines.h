#pragma once

namespace nuvelo {

struct RenderContext;

// The first branches of the line-kind chain, for the line in LineBuf.

// The forced system break "L  ": a "/" marker in edit view; the stem direction
// carried over is cleared in plain view. (The new system itself comes from the
// bar line the break directly follows.)
void DrawForcedBreak(RenderContext& rc);

// A layout command line ("LC" and a key, any case): the "C" marker in edit
// view, then the key's effect (label size factors, instrument, text font,
// transposition, margins, system spacing).
void RunCommandLine(RenderContext& rc);

// One of the six positioned text lines "L-", "L^", "L_", "Lv", "L<", "L>":
// its label placed against DrawX and the staff, then DrawX moves on.
void DrawTextLine(RenderContext& rc);

}  // namespace nuvelo
