#pragma once
#include <QString>

namespace nuvelo {

struct EditContext;
struct ViewChrome;

// The play range by measures: the start and end measure the player sounds,
// held by the two hidden bars VScrollStartMess and VScrollEndMess, which keep
// whatever is assigned (a metered score without a bar line reads 1..0).

// Sets a bar's value and, when it changed, runs that bar's change handler,
// which fills its hidden label, keeps start <= end by moving the other bar
// (whose handler runs in turn) and gives the picture the keyboard focus.
void SetPlayRangeStart(EditContext& ctx, int value);
void SetPlayRangeEnd(EditContext& ctx, int value);

// The element selection cleared as setting the range does: SelFirst, SelLast
// and CopyPending (a pending cut stays), the pen marker black in view mode and
// every element label in its selection colour.
void ClearSelectionForPlayRange(EditContext& ctx);

// MeasLabel.MouseDown: button 1 left, 2 right, 4 middle; shift 1 Shift,
// 2 Ctrl, 4 Alt.
void MeasLabelMouseDown(EditContext& ctx, int index, int button, int shift);
// MeasLabel.DblClick: the range becomes the one measure (the index clamped).
void MeasLabelDblClick(EditContext& ctx, int index);
// MeasLabel.MouseMove: the help box text in help mode; empty otherwise.
QString MeasLabelHelpText();

}  // namespace nuvelo
