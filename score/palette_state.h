#pragma once
#include <array>
#include <cstddef>

namespace nuvelo {

// Switches of the edit palette, the clipboard commands and the help display,
// with the lit overlays MIR(0..72) of the palette's buttons. The overlays are
// the editor's record of the pen line's properties: the keys that toggle a
// property read them back, so they live here rather than only on the window.
struct PaletteState {
    static constexpr int OverlayCount = 73;
    // The sound-preview switch: 58 shown while the preview is on, 59 while off.
    static constexpr int PreviewOnOverlay = 58;
    static constexpr int PreviewOffOverlay = 59;
    static constexpr int HelpOverlay = 60;
    // Cut and copy are available (a rectangle selection was made).
    static constexpr int CutOverlay = 68;
    static constexpr int CopyOverlay = 69;
    // This window has marked a selection of its own for its next paste; while
    // shown, a paste never comes from the paste file.
    static constexpr int PasteOverlay = 70;
    static constexpr int UndoOverlay = 71;
    static constexpr int RedoOverlay = 72;

    // The palette plays the pen step's note sample while not 0 (-1 on).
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

    // MIR(i) shown. The window is defined with only the switches 58, 59 and 60 shown.
    std::array<bool, OverlayCount> Overlays = [] {
        std::array<bool, OverlayCount> shown{};
        shown[PreviewOnOverlay] = shown[PreviewOffOverlay] = shown[HelpOverlay] = true;
        return shown;
    }();

    // An index outside 0..72 reads hidden and is never written.
    bool Overlay(int i) const { return i >= 0 && i < OverlayCount && Overlays[static_cast<std::size_t>(i)]; }
    void SetOverlay(int i, bool shown) {
        if (i >= 0 && i < OverlayCount) {
            Overlays[static_cast<std::size_t>(i)] = shown;
        }
    }
};

}  // namespace nuvelo
