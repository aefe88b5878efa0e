#include "render/measures.h"

#include "render/render_context.h"

namespace nuvelo {

// Bar lines, measure numbers and system breaks are made here; until then a
// score is laid out as one system without bar lines.

void MeasureStep(RenderContext& /*rc*/) {}

void EndMeasure(RenderContext& /*rc*/, int& /*number*/, std::uint32_t /*colour*/) {}

}  // namespace nuvelo
