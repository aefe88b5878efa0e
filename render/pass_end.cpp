#include "render/pass_end.h"

#include "render/drawing_state.h"
#include "render/render_context.h"
#include "render/view_chrome.h"

namespace nuvelo {

void EndLayoutPass(RenderContext& rc) { rc.State.DrawX -= 1; }

void FinishScoreView(RenderContext& rc) {
    // The view around the picture is set up here; until then the picture only
    // gets its height and is shown.
    const DrawingState& s = rc.State;
    rc.Chrome.PicHeight = (s.StaffY + s.SystemSpacing) * s.ViewScale * s.ScreenZoom;
    rc.Chrome.PicVisible = true;
}

}  // namespace nuvelo
