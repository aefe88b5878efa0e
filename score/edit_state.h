#pragma once

namespace nuvelo {

// Where the user is in the score and how the window shows it: shared by the
// editing commands, the key handler, the renderer and the player.
struct EditState {
    // 1 in edit mode (every score line is its own label), 0 in view mode.
    int EditorMode = 0;
    // The score line the pen stands on; 3 before the first element.
    int CursorIndex = 3;
    // How far Enter moves the cursor on.
    int CursorStep = 1;
    // The selection, as score-line indexes; 0 when nothing is selected.
    int SelFirst = 0;
    int SelLast = 0;
};

// Every score line shows as its own label.
inline bool InEditMode(const EditState& edit) { return edit.EditorMode == 1; }

}  // namespace nuvelo
