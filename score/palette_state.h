#pragma once

namespace nuvelo {

// Switches of the edit palette, the clipboard commands and the help display.
struct PaletteState {
    // The palette plays the pen step's note sample while not 0.
    int SoundPreviewOn = 0;
    // A copy of the selection waits for its paste; a paste keeps it, so the
    // same selection can be pasted again.
    bool CopyPending = false;
    // The selection is marked to be moved by the next paste.
    bool CutPending = false;
    // The pen line is shown as its raw text.
    bool ShowRawLine = false;
    // The help box follows the pointer over the palette.
    bool HelpMode = false;
};

}  // namespace nuvelo
