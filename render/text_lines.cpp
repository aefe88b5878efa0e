#include "render/text_lines.h"

#include "render/render_context.h"

namespace nuvelo {

// Text and layout command lines are laid out here; until then they take no
// room and draw nothing.

void DrawForcedBreak(RenderContext& /*rc*/) {}

void RunCommandLine(RenderContext& /*rc*/) {}

void DrawTextLine(RenderContext& /*rc*/) {}

}  // namespace nuvelo
