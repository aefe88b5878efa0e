#include "render/key_changes.h"

#include "render/render_context.h"

namespace nuvelo {

// Key changes and measure repeats are drawn here; until then they take no
// room and draw nothing.

void DrawKeyChange(RenderContext& /*rc*/) {}

void DrawMeasureRepeat(RenderContext& /*rc*/, int /*measures*/) {}

}  // namespace nuvelo
