#include "render/note_dispatch.h"

#include "render/render_context.h"

namespace nuvelo {

// Notes, rests and chord symbols are drawn here; until then element lines
// take no room and draw nothing (their LineX stays −1).

void DrawElementLine(RenderContext& /*rc*/) {}

void DrawChordSymbolStep(RenderContext& /*rc*/) {}

}  // namespace nuvelo
