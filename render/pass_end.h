#pragma once

namespace nuvelo {

struct RenderContext;

// The end of every layout pass, after the pending beam group: DrawX moves back
// by 1, which is where the editing operations find it after a redraw.
void EndLayoutPass(RenderContext& rc);

// After the last pass: the picture's final height and the view around it
// (scroll range, the play range after a load, pane geometry, the header's
// measure numbers, the controls enabled again), the picture shown and given
// the focus.
void FinishScoreView(RenderContext& rc);

}  // namespace nuvelo
