#pragma once

namespace nuvelo {

struct RenderContext;

// The beginning of a staff system: five staff lines from LeftMargin to
// `width`, the clef that column 8 of the key-signature line asks for ("G" or
// "F", exact case) and the key signature in force (KeySig, steps 1..7 in
// order). Clef and accidentals go onto the picture (line index 0); the active
// line is the same afterwards. Sets SystemStartX (the x after the key
// signature, less 2) and leaves DrawX 3 k further on.
void DrawStaffStart(RenderContext& rc, double width);

// The treble and bass clefs at DrawX, advancing it.
void DrawGClef(RenderContext& rc);
void DrawFClef(RenderContext& rc);

// A staff start of width LineWidth drawn with k = 1, so that clef and key
// signature take the same room whatever the system's justification; the
// system's k is kept in SavedSpacing meanwhile and restored.
void DrawStaffStartAtUnitSpacing(RenderContext& rc);

}  // namespace nuvelo
