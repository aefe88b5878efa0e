#include "glyphs/beams.h"

#include "render/drawing_state.h"
#include "render/render_context.h"

namespace nuvelo {

void DrawBeamGroup(RenderContext& rc) {
    DrawingState& s = rc.State;
    if (s.BeamCount == 0) {
        return;
    }
    // Stems and beams are drawn with the flagged notes that fill the group;
    // until then a pending group is only emptied.
    s.BeamCount = 0;
}

}  // namespace nuvelo
