#pragma once

namespace nuvelo {

struct RenderContext;

// Draws the stems and beams of the pending beam group (BeamCount notes) on the
// picture and empties the group; does nothing when no group is pending.
void DrawBeamGroup(RenderContext& rc);

}  // namespace nuvelo
