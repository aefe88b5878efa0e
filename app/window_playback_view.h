#pragma once
#include "playback/playback_host.h"

namespace nuvelo {

class Form1;

// The main window as the player and the transport see it: label borders and
// visibility go to the score picture's label layer, the sound and transport
// controls show the values the PlaybackHost holds, and the player scrolls the
// picture through PicScroll.
class WindowPlaybackView final : public PlaybackView {
public:
    WindowPlaybackView(Form1& form, const PlaybackHost& host);  // both not owned

    void SetLabelBorder(int index, int style) override;
    void ShowLabel(int index) override;
    void FocusScorePicture() override;
    void ControlsChanged() override;
    void ShowPauseLabel(bool visible) override;
    void ShowMainWindow() override;
    QByteArray RawTextBoxLine() const override;
    double PictureTop() const override;
    ScrollBarState PicScroll() const override;
    void SetPicScrollValue(int value) override;

private:
    Form1& form_;
    const PlaybackHost& host_;
};

}  // namespace nuvelo
