/*
 * Remembers one redraw asked for during a running one and hands it back, now cleared.
 */
#include "picture/render_gate.h"

namespace nuvelo {

bool RenderGate::DeferWhileBusy(RedrawRequest request) {
    if (!busy_) {
        return false;
    }
    // PrepareScoreView always replaces what is pending; RenderScore is kept only when nothing is
    // pending yet.
    if (request == RedrawRequest::PrepareScoreView || pending_ == RedrawRequest::None) {
        pending_ = request;
    }
    return true;
}

RedrawRequest RenderGate::TakePending() {
    const RedrawRequest request = pending_;
    pending_ = RedrawRequest::None;
    return request;
}

}  // namespace nuvelo
