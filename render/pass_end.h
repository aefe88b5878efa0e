#pragma once

namespace nuvelo {

struct RenderContext;

// The end of every layout pass, after the pending beam group: DrawX moves back
// by 1, which is where the editing operations find it after a redraw.
void EndLayoutPass(RenderContext& rc);

// After the last pass: the picture's final height and the view around it
// (scroll range, play range, pane geometry, controls enabled), and the picture
// shown.
void FinishScoreView(RenderContext& rc);

}  // namespace nuvelo
