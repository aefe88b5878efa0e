#pragma once
#include <QObject>

#include "app/edit_window.h"
#include "app/tool_boxes.h"
#include "edit/commit_operations.h"
#include "edit/edit_adapters.h"
#include "edit/edit_context.h"
#include "edit/palette_indicators.h"

namespace nuvelo {

class Application;
class ScoreRedraw;
struct RenderContext;

// The editing operations on the running program: the editing context over the
// Application's state and the main window (the palette reaches the commits
// and its sound-preview switch through the key wiring). Made by the application's wiring once the render context exists;
// dies before the Application.
class EditWiring {
public:
    // Nothing is owned. redraw: the full redraw on the window, which the
    // commits end with.
    EditWiring(Application& app, RenderContext& rc, ScoreRedraw& redraw);
    EditWiring(const EditWiring&) = delete;
    EditWiring& operator=(const EditWiring&) = delete;

    EditContext& Context() { return ctx_; }

    CommitOutcome Replace() { return ReplaceCursorLine(ctx_); }
    CommitOutcome Insert() { return CmdInsert_Click(ctx_); }
    CommitOutcome Delete() { return DeleteCursorLine(ctx_); }
    // The whole cursor refresh where the cursor stands.
    void RefreshCursorLine();
    // The tool boxes, title and help box of the window.
    ToolBoxes& Tools() { return tools_; }

private:
    // The text and command tools, the raw-text box's Enter and the mouse on
    // the element labels.
    void ConnectTools();
    void ConnectLabels();
    // The measure labels set the play range; other labels go on to whoever
    // handled them before.
    void ConnectMeasureLabels();
    // Presses, moves and releases on the picture itself: the rubber band.
    void ConnectPictureMouse();

    Application& app_;
    Form1EditWindow window_;
    UndoFileSnapshots undo_;
    PlayerPenSound pen_;
    PaletteIndicators palette_;
    EditContext ctx_;
    Form1ToolBoxes tools_;
    // Context of this object's connections: they end with it.
    QObject connections_;
};

}  // namespace nuvelo
