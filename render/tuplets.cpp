#include "render/tuplets.h"

#include "render/render_context.h"

namespace nuvelo {

// Measure time and tuplet marks are counted and drawn here; until then
// nothing is counted.
void CountMeasureTimeAndTuplet(RenderContext& /*rc*/) {}

}  // namespace nuvelo
