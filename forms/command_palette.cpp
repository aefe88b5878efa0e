/*
 * Connects the main window's two image rows, MarkImage as buttons and MIR as overlays, to the
 * command palette's press and move handlers. It also implements PaletteView by forwarding help
 * text, help-box visibility and pointer shape to Form1's widgets.
 */
#include "forms/command_palette.h"

#include <QPlainTextEdit>

#include "forms/controls.h"
#include "forms/form1.h"

namespace nuvelo {

void ShowPalettePointers(Form1& form, bool help) {
    // Both image lists are walked, so buttons and overlays always share the same pointer.
    for (auto* images : {&form.MarkImage, &form.MIR}) {
        for (ToggleImage* image : *images) {
            if (help) {
                image->setCursor(Qt::WhatsThisCursor);
            } else {
                image->unsetCursor();
            }
        }
    }
}

PaletteWindow::PaletteWindow(Form1& form, EditContext& ctx, CommandPalette::KeyDown keyDown)
    : form_(form), palette_(ctx, *this, std::move(keyDown)) {
    // Image i of each row is connected with the same index i; the kind tells the palette whether a
    // button or an overlay was hit.
    for (int i = 0; i < PaletteImageCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        for (const auto& [image, kind] : {std::pair{form.MarkImage[k], PaletteImage::Button},
                                          std::pair{form.MIR[k], PaletteImage::Overlay}}) {
            // The help box follows the pointer without a button held.
            image->setMouseTracking(true);
            // The connections use connections_ as their context object, so Qt drops them when the
            // PaletteWindow is destroyed. A press passes on only its Shift mask, not its button or
            // position.
            QObject::connect(image, &ToggleImage::mouseDown, &connections_,
                             [this, kind, i](int, int shift, double, double) { palette_.MouseDown(kind, i, shift); });
            // Moves pass on only which image was crossed.
            QObject::connect(image, &ToggleImage::mouseMove, &connections_,
                             [this, kind, i](int, int, double, double) { palette_.MouseMove(kind, i); });
        }
    }
}

// Writes straight into the main window's help box HpLb.
void PaletteWindow::SetHelpText(const QString& text) { form_.HpLb->setPlainText(text); }

void PaletteWindow::SetHelpBoxVisible(bool visible) { form_.HpLb->setVisible(visible); }

void PaletteWindow::SetHelpPointers(bool help) { ShowPalettePointers(form_, help); }

}  // namespace nuvelo
