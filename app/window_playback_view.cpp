/*
 * Implements the player's and transport's view of Form1. ControlsChanged copies the PlaybackHost's
 * current values into the sound and transport controls. The host is held by reference, so it must
 * be updated before that call. Label calls go to the score picture's label layer. The picture
 * scroll bar is read as a snapshot, and setting it moves the picture through the bar's own
 * handler.
 */
#include "app/window_playback_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/file_commands.h"
#include "forms/form1.h"
#include "forms/main_window_frame.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/cp1256.h"

namespace nuvelo {

namespace {

// Showing a value must not raise the control's change handler again.
void ShowValue(QScrollBar* bar, int value) {
    // The blocker keeps the bar's signals off until the end of the scope, so setting the value
    // does not reach the change handler.
    const QSignalBlocker quiet(bar);
    bar->setValue(value);
}

void ShowTransportImage(ToggleImage* image, const PlaybackHost::TransportImage& state) {
    image->setEnabled(state.Enabled);
    image->SetBorderStyle(state.Border);
}

// Pure yellow: full red and green, no blue.
const QColor PauseLabelColor(255, 255, 0);

}  // namespace

WindowPlaybackView::WindowPlaybackView(Form1& form, const PlaybackHost& host) : form_(form), host_(host) {}

void WindowPlaybackView::SetLabelBorder(int index, int style) { form_.Labels().L(index).SetBorderStyle(style); }

void WindowPlaybackView::ShowLabel(int index) { form_.Labels().L(index).SetVisible(true); }

// Focus only moves when the picture is shown.
void WindowPlaybackView::FocusScorePicture() {
    if (form_.Pic->isVisible()) {
        form_.Pic->setFocus();
    }
}

// Every scroll bar here is set quietly, so showing the host's values never calls back into the
// handlers that change them.
void WindowPlaybackView::ControlsChanged() {
    ShowValue(form_.VScroll3, host_.SpeedBar);
    form_.Label4->setText(host_.SpeedCaption);
    SetTwipsTop(form_.Image2, host_.SpeedKnobTop);
    ShowValue(form_.VolScr, host_.VolumeBar);
    ShowValue(form_.HScroll1, host_.TransposeBar);
    form_.TransposeLabel->setText(host_.TransposeCaption);
    for (std::size_t i = 0; i < host_.InstrumentBorder.size(); ++i) {
        form_.InsImage[i]->SetBorderStyle(host_.InstrumentBorder[i]);
    }
    // InsImage(10) is the play-wav toggle. It is set after the instrument loop, so its border wins
    // even if that loop reached index 10.
    ToggleImage* playWav = form_.InsImage[10];
    playWav->SetBorderStyle(host_.PlayWavBorder);
    playWav->setEnabled(host_.PlayWavEnabled);
    form_.PedalCh->SetBorderStyle(host_.PedalBorder);
    form_.ZarbAval->SetBorderStyle(host_.CountInBorder);
    form_.ChLoop->SetBorderStyle(host_.LoopBorder);
    ShowTransportImage(form_.PlayCmd, host_.PlayCmd);
    ShowTransportImage(form_.PauseCmd, host_.PauseCmd);
    ShowTransportImage(form_.StopCmd, host_.StopCmd);
}

void WindowPlaybackView::ShowPauseLabel(bool visible) {
    QLabel* label = form_.LbLPause;
    if (!visible) {
        label->hide();
        return;
    }
    // Open and Save borrow the label for their own captions.
    label->setText(QString::fromLatin1(PauseStatusText));
    // The text is set again each time because Open and Save leave their own captions. Fitting
    // comes before placing, so the placement uses the new size.
    FitToCaption(label);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, PauseLabelColor);
    label->setPalette(palette);
    PlacePauseLabel(form_);
    label->show();
    // Raised so the label stays above the score picture.
    label->raise();
}

// A minimized window comes back maximized rather than at its old size. A window that is shown and
// not minimized is left alone.
void WindowPlaybackView::ShowMainWindow() {
    if (form_.isMinimized()) {
        form_.showMaximized();
    } else if (form_.isHidden()) {
        form_.show();
    }
}

QByteArray WindowPlaybackView::RawTextBoxLine() const { return EncodeCp1256(form_.RCDTxt->text()); }

double WindowPlaybackView::PictureTop() const { return TwipsTop(form_.Pic); }

// The five fields are copied in the order minimum, maximum, value, single step, page step.
ScrollBarState WindowPlaybackView::PicScroll() const {
    const QScrollBar* bar = form_.PicScroll;
    return {bar->minimum(), bar->maximum(), bar->value(), bar->singleStep(), bar->pageStep()};
}

void WindowPlaybackView::SetPicScrollValue(int value) {
    // Not quiet: the bar's change handler moves the picture.
    form_.PicScroll->setValue(value);
}

}  // namespace nuvelo
