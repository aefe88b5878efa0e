#pragma once

namespace nuvelo {

struct RenderContext;
struct ViewChrome;

// The end of every layout pass, after the pending beam group: DrawX moves back
// by 1, which is where the editing operations find it after a redraw.
void EndLayoutPass(RenderContext& rc);

// After the last pass: the picture's final height and the view around it
// (scroll range, the play range after a load, pane geometry, the header's
// measure numbers, the controls enabled again), the picture shown and given
// the focus.
void FinishScoreView(RenderContext& rc);

// The range of PicScroll for the picture's height: with n whole window heights
// in the picture, 0..10n+1 in steps of 1 and 10, else the single position 1.
// The value is kept inside the new range.
void SetPicScrollRange(ViewChrome& chrome);

}  // namespace nuvelo
