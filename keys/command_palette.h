#pragma once
// The command palette of the edit frame: 73 picture buttons MarkImage(0..72)
// and the lit overlays MIR(0..72) lying over them. A click is the key of its
// button, handed to the score picture's key handler, so the palette and the
// keyboard never differ; a few overlays are switches of their own.

#include <QString>

#include <functional>

namespace nuvelo {

struct EditContext;
struct PaletteState;

enum class PaletteImage { Button, Overlay };

// What a click on one palette image does.
struct PaletteAction {
    enum class Kind {
        Nothing,
        // KeyDown(KeyCode, Shift) on the score picture.
        Key,
        // The sound-preview switch: overlay 58 turns the preview off, 59 on.
        PreviewOff,
        PreviewOn,
        // Overlay 60: palette help mode on or off.
        HelpSwitch,
    };
    Kind What = Kind::Nothing;
    int KeyCode = 0;
    int Shift = 0;

    friend bool operator==(const PaletteAction&, const PaletteAction&) = default;
};

inline constexpr int PaletteImageCount = 73;

// The action of image `index` for a click with modifier state clickShift
// (Shift 1, Ctrl 2, Alt 4). Only the accidental buttons 12-16 and the beam
// break button 18 pass the click's own modifiers on. Nothing outside 0..72.
PaletteAction PaletteClickAction(PaletteImage image, int index, int clickShift);

// The help sentence slot of an image, or -1 outside 0..72.
int PaletteHelpSlot(PaletteImage image, int index);

// What the palette needs of the window beyond the editing context.
class PaletteView {
public:
    virtual ~PaletteView() = default;
    // The help box HpLb.
    virtual void SetHelpText(const QString& text) = 0;
    virtual void SetHelpBoxVisible(bool visible) = 0;
    // Every button and overlay shows the question-mark pointer (true) or the
    // default one.
    virtual void SetHelpPointers(bool help) = 0;
};

// Palette help mode switched: the pointers follow it and the help box is hidden.
void SwitchPaletteHelpMode(PaletteState& palette, PaletteView& view);

// The palette's mouse handlers.
class CommandPalette {
public:
    using KeyDown = std::function<void(int keyCode, int shift)>;

    // Nothing is owned. keyDown: the score picture's key handler.
    CommandPalette(EditContext& ctx, PaletteView& view, KeyDown keyDown);

    // Any mouse button acts. The focus goes back to the score picture after
    // every press, also when the press did nothing.
    void MouseDown(PaletteImage image, int index, int clickShift);
    // In help mode the help box shows the image's sentence.
    void MouseMove(PaletteImage image, int index);

private:
    void ShowHelp(PaletteImage image, int index);

    EditContext& ctx_;
    PaletteView& view_;
    KeyDown keyDown_;
};

}  // namespace nuvelo
