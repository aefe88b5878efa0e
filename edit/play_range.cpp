/*
 * Keeps the play range's start and end measure bars consistent and turns presses on the measure
 * labels into range changes. AssignStart and AssignEnd write a bar and run its Changed handler
 * only when the value differs. Each handler copies its bar's value into its hidden label, moves
 * the other bar when end has fallen below start, and focuses the picture. The public setters are
 * thin wrappers over the assigners. The mouse handlers widen the bars' maxima, choose start or
 * end, recolour the measure labels, and then drop the element selection through
 * ClearSelectionForPlayRange.
 */
#include "edit/play_range.h"

#include <QColor>
#include <algorithm>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "picture/label_layer.h"
#include "render/prepare_view.h"
#include "picture/view_chrome.h"
#include "score/edit_state.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// A double click paints every shown measure label this colour before marking the chosen one.
const QColor Yellow(255, 255, 0);
// The one measure a double click leaves in the range.
const QColor Blue(0, 0, 255);

// MouseDown's button code for the left button; any other code sets the end.
constexpr int LeftButton = 1;
// Shift on its own. Shift held together with Ctrl or Alt sums to another value, so it does not
// select the whole score.
constexpr int ShiftOnly = 1;

// Focus goes to the picture only while it is shown.
void FocusPictureIfShown(EditContext& ctx) {
    if (ctx.Window.PicVisible()) {
        ctx.Window.FocusPic();
    }
}

// Declared ahead because each Changed handler calls the other bar's assigner, and each assigner
// calls its own handler.
void StartChanged(EditContext& ctx);
void EndChanged(EditContext& ctx);

// Each assignment runs the bar's handler only when the value really changes,
// so the two handlers calling each other always come to rest.
void AssignStart(EditContext& ctx, int value) {
    ViewChrome::PlayRangeBar& bar = ctx.Chrome.VScrollStartMess;
    // The equality test is what ends the mutual calls. Example: the end is 3 and the start is set
    // to 5. StartChanged sees 3 < 5 and assigns 5 to the end. EndChanged then sees 5 < 5 as false
    // and stops.
    if (bar.Value == value) {
        return;
    }
    bar.Value = value;
    StartChanged(ctx);
}

void AssignEnd(EditContext& ctx, int value) {
    ViewChrome::PlayRangeBar& bar = ctx.Chrome.VScrollEndMess;
    if (bar.Value == value) {
        return;
    }
    bar.Value = value;
    EndChanged(ctx);
}

void StartChanged(EditContext& ctx) {
    ViewChrome& c = ctx.Chrome;
    // The hidden label holds the value as decimal text.
    c.LabelStartMess = QString::number(c.VScrollStartMess.Value);
    // Only an end below the new start moves anything: the end is raised to equal the start.
    if (c.VScrollEndMess.Value < c.VScrollStartMess.Value) {
        AssignEnd(ctx, c.VScrollStartMess.Value);
    }
    FocusPictureIfShown(ctx);
}

void EndChanged(EditContext& ctx) {
    ViewChrome& c = ctx.Chrome;
    c.LabelEndmess = QString::number(c.VScrollEndMess.Value);
    // An end set below the start pulls the start down to it. With start 4, setting the end to 2
    // makes the range 2..2.
    if (c.VScrollEndMess.Value < c.VScrollStartMess.Value) {
        AssignStart(ctx, c.VScrollEndMess.Value);
    }
    FocusPictureIfShown(ctx);
}

}  // namespace

void SetPlayRangeStart(EditContext& ctx, int value) { AssignStart(ctx, value); }

void SetPlayRangeEnd(EditContext& ctx, int value) { AssignEnd(ctx, value); }

// Also runs after every measure-label press and double click, so choosing a range always cancels
// an element selection.
void ClearSelectionForPlayRange(EditContext& ctx) {
    ctx.Edit.SelLast = 0;
    ctx.Edit.SelFirst = 0;
    ctx.Palette.CopyPending = false;
    // With the copy forgotten and no selection left to move, nothing waits to
    // be pasted: the paste overlay must not say otherwise.
    ctx.Palette.SetOverlay(PaletteState::PasteOverlay, false);
    // The pen marker, label 0, is recoloured only in editor mode 0.
    if (ctx.Edit.EditorMode == 0) {
        ctx.Labels.L(0).SetForeColor(Qt::black);
    }
    // The loop is bounded by both the score's line count and the label capacity, so no label past
    // the capacity is touched.
    for (int i = FirstElementIndex; i <= ctx.Doc.ScoreLineCount && i <= ScoreLineCapacity; ++i) {
        ctx.Labels.L(i).SetForeColor(ElementLabelColor(ctx.Edit, i));
    }
}

void MeasLabelMouseDown(EditContext& ctx, int index, int button, int shift) {
    ViewChrome& c = ctx.Chrome;
    // Both maxima grow together, as when the renderer shows a further measure
    // label; raising only the end's would let a later press set the start
    // beyond its own maximum.
    if (index > c.VScrollEndMess.Max) {
        // Only grows the maxima; a press on a lower index leaves them as they are.
        c.VScrollEndMess.Max = index;
    }
    if (index > c.VScrollStartMess.Max) {
        c.VScrollStartMess.Max = index;
    }
    // Left button: a measure before the end becomes the start, one after it becomes the end, and a
    // press on the end itself changes nothing. With the range 2..5, a press on 3 gives 3..5, a
    // press on 7 gives 2..7, and a press on 5 leaves 2..5.
    if (button == LeftButton) {
        if (index < c.VScrollEndMess.Value) {
            AssignStart(ctx, index);
        } else if (index > c.VScrollEndMess.Value) {
            AssignEnd(ctx, index);
        }
    } else {
        // Right or middle button always sets the end. When that falls below the start, EndChanged
        // pulls the start down with it.
        AssignEnd(ctx, index);
    }
    // Shift alone overrides whatever the press set, spanning the end bar's whole Min..Max.
    if (shift == ShiftOnly) {
        AssignStart(ctx, c.VScrollEndMess.Min);
        AssignEnd(ctx, c.VScrollEndMess.Max);
    }
    // Recolours once the range has settled, after all the assignments above.
    ColourMeasureLabels(ctx);
    ClearSelectionForPlayRange(ctx);
}

void MeasLabelDblClick(EditContext& ctx, int index) {
    ViewChrome& c = ctx.Chrome;
    // An index of 0 or below is treated as measure 1, then capped at the start bar's maximum. With
    // maximum 8, index 12 gives 8 and index 0 gives 1.
    int n = index <= 0 ? 1 : index;
    n = std::min(n, c.VScrollStartMess.Max);
    // Colouring stops at the last measure label that exists, even when the bar's maximum lies
    // beyond it.
    const int last = std::min(c.VScrollEndMess.Max, LabelLayer::kLastMeasureLabel);
    // Begins at the end bar's minimum but never below 1, since a minimum of 0 names no measure
    // label.
    for (int m = std::max(c.VScrollEndMess.Min, 1); m <= last; ++m) {
        ctx.Labels.MeasLabel(m).SetForeColor(Yellow);
    }
    ctx.Labels.MeasLabel(n).SetForeColor(Blue);
    // The start is assigned first. If the end lay below n, the start's handler already raised it
    // to n and the next assignment is a no-op; otherwise the end comes down to n.
    AssignStart(ctx, n);
    AssignEnd(ctx, n);
    ClearSelectionForPlayRange(ctx);
}

// Built from three literal pieces and returned unchanged; the caller decides whether help mode
// shows it.
QString MeasLabelHelpText() {
    return QStringLiteral("دوبل کليک فقط اين ميزان را به رنگ آبي درآورده و مي نوازد ") +
           QStringLiteral("کليک چپ ميزان شروع  و  کليک راست ميزان خاتمه   براي نواختن را انتخاب ميکند  ") +
           QStringLiteral(" و با همراه گرفتن کليد شيفت، کل ميزان ها براي نواخته شدن انتخاب مي گردند");
}

}  // namespace nuvelo
