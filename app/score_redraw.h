#pragma once

#include "edit/edit_ports.h"

namespace nuvelo {

class Application;
struct RenderContext;

// The redraw of the score on the main window, the one place every edit, key,
// resize and file command redraws through: what a render reads of the
// window's widgets is copied into the chrome, the render runs, and what it set
// is shown on the widgets. The commits reach it as their RenderPort.
class ScoreRedraw final : public RenderPort {
public:
    // Neither owned; both must outlive this object.
    ScoreRedraw(Application& app, RenderContext& rc) : app_(app), rc_(rc) {}
    ScoreRedraw(const ScoreRedraw&) = delete;
    ScoreRedraw& operator=(const ScoreRedraw&) = delete;

    // The full redraw every edit and resize ends with.
    void RenderScore() override;
    // The stronger redraw of Open, New, the view size and the edit-mode switch.
    void PrepareScoreView();
    bool Busy() const override;

    // What a render reads of the window's widgets, into the chrome.
    void CopyWindowIntoChrome();
    // What the render set, onto the widgets; a value the render gave PicScroll
    // raises the bar's change handler. The render also calls it mid-way, to
    // hide the picture before it lets events run.
    void ShowChromeOnWindow();

private:
    // Copies the window in, runs `render` and shows the result.
    void Redraw(void (*render)(RenderContext&));

    Application& app_;
    RenderContext& rc_;
};

}  // namespace nuvelo
