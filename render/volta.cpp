#include "render/volta.h"

#include "render/render_context.h"

namespace nuvelo {

// Volta marks are drawn here; until then they draw nothing.
void DrawVolta(RenderContext& /*rc*/, int /*ending*/) {}

}  // namespace nuvelo
