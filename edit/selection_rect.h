#pragma once

namespace nuvelo {

struct EditContext;

// The rubber band SelSh on the score picture, in the picture's twips, the
// coordinates of the labels' left and top.
struct SelectionRect {
    bool Visible = false;
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    // Where the press happened, kept in single precision.
    float AnchorX = 0.0f;
    float AnchorY = 0.0f;
};

// Pic.MouseDown, any button: a 1 x 1 rectangle at the press, which becomes
// the anchor.
void StartSelectionRect(SelectionRect& rect, double x, double y);

// Pic.MouseMove, with or without a button: while shown and not in help mode,
// the rectangle spans the anchor and the pointer.
void StretchSelectionRect(SelectionRect& rect, bool helpMode, double x, double y);

// Pic.MouseUp: hides the rectangle; with Shift, Ctrl or Alt (shift 1, 2, 4,
// summed) the element labels whose top-left corners lie strictly inside
// become the selection, the cut and copy overlays light when it found one,
// and the play range goes back to the whole score. Returns whether the
// modifiers made it select.
bool ReleaseSelectionRect(EditContext& ctx, SelectionRect& rect, int shift);

}  // namespace nuvelo
