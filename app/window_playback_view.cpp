#include "app/window_playback_view.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"

namespace nuvelo {

namespace {

// Showing a value must not raise the control's change handler again.
void ShowValue(QScrollBar* bar, int value) {
    const QSignalBlocker quiet(bar);
    bar->setValue(value);
}

}  // namespace

WindowPlaybackView::WindowPlaybackView(Form1& form, const PlaybackHost& host) : form_(form), host_(host) {}

void WindowPlaybackView::SetLabelBorder(int index, int style) { form_.Labels().L(index).SetBorderStyle(style); }

void WindowPlaybackView::ShowLabel(int index) { form_.Labels().L(index).SetVisible(true); }

void WindowPlaybackView::FocusScorePicture() {
    if (form_.Pic->isVisible()) {
        form_.Pic->setFocus();
    }
}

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
    ToggleImage* playWav = form_.InsImage[10];
    playWav->SetBorderStyle(host_.PlayWavBorder);
    playWav->setEnabled(host_.PlayWavEnabled);
    form_.PedalCh->SetBorderStyle(host_.PedalBorder);
}

}  // namespace nuvelo
