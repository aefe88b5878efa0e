#pragma once

namespace nuvelo {

struct GlyphTarget;

// Draws the stems and beams of the pending beam group (entries 1..BeamCount of
// BeamX, BeamY, BeamUp and BeamCode) as lines on the picture and empties the
// group (the arrays keep their values). Each gap's primary beam joins the two
// stem ends; its code adds second and third beams or stubs. Leaves the pen at
// 1 + R \ 400 pixels, R = ViewScale × ScreenZoom. Does nothing, not even to the
// pen, when no group is pending.
void DrawBeamGroup(GlyphTarget& rc);

}  // namespace nuvelo
