#pragma once

namespace nuvelo {

struct RenderContext;

// The full redraw of the score view: margins back to their defaults, every
// element label emptied and hidden, the view scale and the picture's music
// font for the view size, then RenderScore. Asked for during a render, it runs
// once that render has finished.
void PrepareScoreView(RenderContext& rc);

}  // namespace nuvelo
