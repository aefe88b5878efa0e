#pragma once
#include <QObject>

#include "keys/command_palette.h"

namespace nuvelo {

class Form1;
struct EditContext;

// Every button and overlay of the window shows the question-mark pointer while
// palette help mode is on, the default pointer otherwise.
void ShowPalettePointers(Form1& form, bool help);

// The command palette on the main window: the presses and moves of the 146
// images reach the palette's handlers.
class PaletteWindow final : public PaletteView {
public:
    // Nothing is owned; the connections end with this object.
    PaletteWindow(Form1& form, EditContext& ctx, CommandPalette::KeyDown keyDown);
    PaletteWindow(const PaletteWindow&) = delete;
    PaletteWindow& operator=(const PaletteWindow&) = delete;

    CommandPalette& Palette() { return palette_; }

    void SetHelpText(const QString& text) override;
    void SetHelpBoxVisible(bool visible) override;
    void SetHelpPointers(bool help) override;

private:
    Form1& form_;
    CommandPalette palette_;
    QObject connections_;
};

}  // namespace nuvelo
