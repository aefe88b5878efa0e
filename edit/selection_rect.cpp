/*
 * Maintains the rubber-band rectangle on the score picture through its press, drag and release,
 * and turns it into an element selection. StartSelectionRect fixes a 1 × 1 rectangle and an anchor
 * at the press. StretchSelectionRect rebuilds each axis from that anchor to the pointer.
 * ReleaseSelectionRect always hides the rectangle. With any modifier held, it selects the first
 * and last element labels whose corners lie inside, recolours the labels, lights the cut and copy
 * overlays, and resets the play range to the whole score.
 */
#include "edit/selection_rect.h"

#include <QColor>
#include <algorithm>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "edit/play_range.h"
#include "picture/label_layer.h"
#include "render/prepare_view.h"
#include "picture/view_chrome.h"
#include "score/edit_state.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// All four comparisons are strict and hidden labels never count, so a corner lying exactly on an
// edge is outside.
bool CornerInside(const ScoreLabel& label, const SelectionRect& rect) {
    return label.Visible() && label.Left() > rect.Left && label.Top() > rect.Top &&
           label.Left() < rect.Left + rect.Width && label.Top() < rect.Top + rect.Height;
}

// One axis of the rectangle: towards larger coordinates it includes the
// pointer's own twip, towards smaller ones it does not.
void Span(float anchor, double to, double& start, double& extent) {
    // Example: anchor 100 and pointer 150 give start 100, extent 51. Pointer 60 gives start 60,
    // extent 40. A pointer back on the anchor gives start 100, extent 0.
    if (to > anchor) {
        start = anchor;
        extent = to - anchor + 1.0;
    } else {
        start = to;
        extent = anchor - to;
    }
}

}  // namespace

void StartSelectionRect(SelectionRect& rect, double x, double y) {
    rect.Visible = true;
    rect.Left = x;
    rect.Top = y;
    // A press without a drag still covers the pressed point.
    rect.Width = 1.0;
    rect.Height = 1.0;
    // The anchor is kept as a float, so later spans are measured from the press point rounded to
    // single precision.
    rect.AnchorX = static_cast<float>(x);
    rect.AnchorY = static_cast<float>(y);
}

void StretchSelectionRect(SelectionRect& rect, bool helpMode, double x, double y) {
    // In help mode, or once the rectangle is hidden, moves change nothing. Moves without a press
    // therefore cannot grow a rectangle after its release.
    if (helpMode || !rect.Visible) {
        return;
    }
    Span(rect.AnchorX, x, rect.Left, rect.Width);
    Span(rect.AnchorY, y, rect.Top, rect.Height);
}

bool ReleaseSelectionRect(EditContext& ctx, SelectionRect& rect, int shift) {
    rect.Visible = false;
    // A plain release only hides the rectangle; the selection stays as it was.
    if (shift == 0) {
        return false;
    }
    EditState& edit = ctx.Edit;
    // Both bounds are cleared first and stay 0 when no label is found.
    edit.SelFirst = 0;
    edit.SelLast = 0;
    // Bounded by both the line count and the label capacity.
    const int count = std::min(ctx.Doc.ScoreLineCount, ScoreLineCapacity);
    // The lowest-indexed label inside becomes SelFirst.
    for (int i = FirstElementIndex; i <= count; ++i) {
        if (CornerInside(ctx.Labels.L(i), rect)) {
            edit.SelFirst = i;
            break;
        }
    }
    // The last bound is looked for down to the second element only.
    for (int i = count; i > FirstElementIndex; --i) {
        if (CornerInside(ctx.Labels.L(i), rect)) {
            edit.SelLast = i;
            break;
        }
    }
    // Same recolouring as ClearSelectionForPlayRange: pen marker black in mode 0, each element
    // label in its selection colour.
    if (edit.EditorMode == 0) {
        ctx.Labels.L(0).SetForeColor(Qt::black);
    }
    for (int i = FirstElementIndex; i <= count; ++i) {
        ctx.Labels.L(i).SetForeColor(ElementLabelColor(edit, i));
    }
    // The overlays change only when a last bound was found; otherwise they keep their previous
    // state.
    if (edit.SelLast > 0) {
        ctx.Palette.SetOverlay(PaletteState::CutOverlay, true);
        ctx.Palette.SetOverlay(PaletteState::CopyOverlay, true);
        ctx.Palette.SetOverlay(PaletteState::PasteOverlay, false);
    }
    // The start is set before the end, so the start's handler may already have raised the end,
    // leaving the second call a no-op.
    SetPlayRangeStart(ctx, ctx.Chrome.VScrollEndMess.Min);
    SetPlayRangeEnd(ctx, ctx.Chrome.VScrollEndMess.Max);
    ColourMeasureLabels(ctx);
    return true;
}

}  // namespace nuvelo
