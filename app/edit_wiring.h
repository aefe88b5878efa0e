#pragma once
#include <QObject>

#include <functional>

#include "app/edit_window.h"
#include "edit/commit_operations.h"
#include "edit/edit_adapters.h"
#include "edit/edit_context.h"
#include "edit/palette_indicators.h"

namespace nuvelo {

class Application;
struct RenderContext;

// The editing operations on the running program: the editing context over the
// Application's state and the main window, with the commit operations bound to
// the palette's commit buttons and the sound-preview switch bound to its
// overlays. Made by the application's wiring once the render context exists;
// dies before the Application.
class EditWiring {
public:
    // Nothing is owned. renderScore: the full redraw on the window.
    EditWiring(Application& app, RenderContext& rc, std::function<void()> renderScore);
    EditWiring(const EditWiring&) = delete;
    EditWiring& operator=(const EditWiring&) = delete;

    EditContext& Context() { return ctx_; }

    CommitOutcome Replace() { return ReplaceCursorLine(ctx_); }
    CommitOutcome Insert() { return CmdInsert_Click(ctx_); }
    CommitOutcome Delete() { return DeleteCursorLine(ctx_); }
    // The whole cursor refresh where the cursor stands.
    void RefreshCursorLine();

private:
    void ConnectPalette();
    // The measure labels set the play range; other labels go on to whoever
    // handled them before.
    void ConnectMeasureLabels();
    // Presses, moves and releases on the picture itself: the rubber band.
    void ConnectPictureMouse();

    Application& app_;
    Form1EditWindow window_;
    UndoFileSnapshots undo_;
    GatedRenderer renderer_;
    PlayerPenSound pen_;
    PaletteIndicators palette_;
    EditContext ctx_;
    // Context of this object's connections: they end with it.
    QObject connections_;
};

}  // namespace nuvelo
