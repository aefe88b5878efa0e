#pragma once
#include "playback/playback_host.h"

namespace nuvelo {

class Form1;

// The main window as the player sees it: label borders and visibility go to
// the score picture's label layer, and the sound controls show the values the
// PlaybackHost holds.
class WindowPlaybackView final : public PlaybackView {
public:
    WindowPlaybackView(Form1& form, const PlaybackHost& host);  // both not owned

    void SetLabelBorder(int index, int style) override;
    void ShowLabel(int index) override;
    void FocusScorePicture() override;
    void ControlsChanged() override;

private:
    Form1& form_;
    const PlaybackHost& host_;
};

}  // namespace nuvelo
