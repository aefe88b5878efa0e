#pragma once

namespace nuvelo {

struct RenderContext;

// The mark of a first ("VOL{1", ending 1) or second ("VOL{2", ending 2)
// ending at DrawX: its digit as the line's label and a hooked bracket above
// the staff. DrawX does not move.
void DrawVolta(RenderContext& rc, int ending);

}  // namespace nuvelo
