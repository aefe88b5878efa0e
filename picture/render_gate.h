#pragma once

namespace nuvelo {

// A full redraw that was asked for while one was running.
enum class RedrawRequest {
    None,
    RenderScore,
    // Outranks RenderScore: the view preparation ends in a render anyway.
    PrepareScoreView,
};

// Keeps full redraws from nesting. A view-mode render lets pending events run
// once per score line, and a handler run there (the resize timer, a key, the
// edit-mode switch) may ask for another redraw. Starting it inside the running
// one would reset the shared drawing state under the outer render, which would
// then go on drawing its remaining lines over a finished picture. So a redraw
// asked for while one runs is remembered and returns at once; the outermost
// redraw runs it once it has finished.
class RenderGate {
public:
    bool Busy() const { return busy_; }

    // While a redraw runs: remembers the request and returns true (the caller
    // returns at once). Otherwise returns false and the caller goes ahead.
    bool DeferWhileBusy(RedrawRequest request);

    // The request remembered during the last redraw, now cleared.
    RedrawRequest TakePending();

private:
    friend class RenderInProgress;
    bool busy_ = false;
    RedrawRequest pending_ = RedrawRequest::None;
};

// Marks a redraw as running for its scope, also when it is left early.
class RenderInProgress {
public:
    explicit RenderInProgress(RenderGate& gate) : gate_(gate) { gate_.busy_ = true; }
    ~RenderInProgress() { gate_.busy_ = false; }
    RenderInProgress(const RenderInProgress&) = delete;
    RenderInProgress& operator=(const RenderInProgress&) = delete;

private:
    RenderGate& gate_;
};

}  // namespace nuvelo
