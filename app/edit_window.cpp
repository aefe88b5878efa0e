/*
 * Puts Form1's controls behind the editing layer's window port: each override reads or writes one
 * widget, and text crosses as CP1256 bytes through EncodeCp1256 and DecodeCp1256. Positions come
 * back in twips through the geometry helpers. ShowOverlays sets the MIR overlays from a
 * PaletteState and redraws the palette's pointers only when the help mode differs from the one
 * recorded in helpPointers_.
 */
#include "app/edit_window.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

#include "forms/command_palette.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/cp1256.h"
#include "score/palette_state.h"

namespace nuvelo {

Form1EditWindow::Form1EditWindow(Form1& form, PlaybackHost& host) : form_(form), host_(host) {}

void Form1EditWindow::SetPicVisible(bool visible) { form_.Pic->setVisible(visible); }

// isHidden reports only the picture's own flag, so this is true even while a hidden parent keeps
// it off screen; FocusPic instead checks isVisible.
bool Form1EditWindow::PicVisible() const { return !form_.Pic->isHidden(); }

void Form1EditWindow::FocusPic() {
    // A picture that cannot take the focus keeps the focus where it is.
    if (form_.Pic->isVisible()) {
        form_.Pic->setFocus();
    }
}

double Form1EditWindow::PicFontSize() const { return form_.Picture().FontSize(); }

// The editing layer works on CP1256 bytes, so the box's text is encoded on the way out and decoded
// on the way in.
QByteArray Form1EditWindow::RawText() const { return EncodeCp1256(form_.RCDTxt->text()); }

void Form1EditWindow::SetRawText(const QByteArray& text) { form_.RCDTxt->setText(DecodeCp1256(text)); }

bool Form1EditWindow::RawTextVisible() const { return !form_.RCDTxt->isHidden(); }

void Form1EditWindow::SetRawTextVisible(bool visible) { form_.RCDTxt->setVisible(visible); }

void Form1EditWindow::SetTextToolVisible(bool visible) { form_.FrameTextF6->setVisible(visible); }

void Form1EditWindow::SetTextF6(const QByteArray& text) { form_.TextF6->setText(DecodeCp1256(text)); }

void Form1EditWindow::CheckOptF6(int k) {
    // A k below 0 or at or past the number of OptF6 buttons changes no button.
    if (k >= 0 && k < static_cast<int>(form_.OptF6.size())) {
        form_.OptF6[static_cast<std::size_t>(k)]->setChecked(true);
    }
}

void Form1EditWindow::SetCommandToolVisible(bool visible) { form_.FrameTextCom->setVisible(visible); }

void Form1EditWindow::SetTxtCom(const QByteArray& text) { form_.TxtCom->setText(DecodeCp1256(text)); }

void Form1EditWindow::SelectListLCRow(int r) {
    // A single-selection list: the row of the cursor line's key is the only one.
    if (QListWidgetItem* row = form_.ListLC->item(r)) {
        form_.ListLC->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
    }
}

ScrollBarState Form1EditWindow::PicScroll() const {
    const QScrollBar* bar = form_.PicScroll;
    // Fields in ScrollBarState order: minimum, maximum, value, single step, page step.
    return {bar->minimum(), bar->maximum(), bar->value(), bar->singleStep(), bar->pageStep()};
}

void Form1EditWindow::SetPicScrollValue(int value) {
    // Not quiet: the bar's change handler moves the picture.
    form_.PicScroll->setValue(value);
}

double Form1EditWindow::PicTop() const { return TwipsTop(form_.Pic); }

double Form1EditWindow::FormHeight() const { return TwipsHeight(&form_); }

void Form1EditWindow::TransportChanged() {
    // With no view attached, there is nobody to tell about the change.
    if (host_.View != nullptr) {
        host_.View->ControlsChanged();
    }
}

void Form1EditWindow::ShowOverlays(const PaletteState& palette) {
    // Each overlay index takes its visibility from the palette state, so an overlay left on by an
    // earlier state is turned off here.
    for (int i = 0; i < PaletteState::OverlayCount; ++i) {
        form_.MIR[static_cast<std::size_t>(i)]->setVisible(palette.Overlay(i));
    }
    // Help mode may have been switched by a key: the pointers follow it.
    if (palette.HelpMode != helpPointers_) {
        helpPointers_ = palette.HelpMode;
        ShowPalettePointers(form_, helpPointers_);
    }
}

}  // namespace nuvelo
