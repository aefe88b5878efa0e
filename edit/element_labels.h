#pragma once

namespace nuvelo {

struct EditContext;
class ToolBoxes;

// The mouse on the element labels L(0..2048), L(0) being the pen marker. A
// gesture raises the press and then the click; a double click raises the press
// and click of its first click, then the double click, aimed at the label that
// took the first press.

// The press. Plain: the label's line becomes the cursor line with the pen marker
// over it, its tool opens and a new selection starts there (a pending cut or
// copy keeps the selection). Shift alone: the selection is extended to the
// label. shift: 1 Shift, 2 Ctrl, 4 Alt, summed.
void L_MouseDown(EditContext& ctx, int index, int shift);

// The click: in edit mode the cursor part of the press again (what moves the
// cursor on a Shift-, Ctrl- or Alt-click).
void L_Click(EditContext& ctx, int index);

// The double click on the line in the raw-text box, also run by the keys that
// edit the tempo and the rhythm lines with the cursor's index. A tempo line is
// edited or removed through the "Tempo" prompt, a rhythm line through the
// "RHYTM" prompt; on any other line the selection shrinks to its first line.
// Returns true when a display tempo (-2 or -5) was put on the header tempo line
// without committing it: the caller commits it.
bool L_DblClick(EditContext& ctx, int index);

// The pointer over a label: in help mode the help box explains it.
void L_MouseMove(EditContext& ctx, ToolBoxes& tools, int index);

}  // namespace nuvelo
