#pragma once
#include <QString>

#include <array>
#include <functional>

namespace nuvelo {

// The parts of the main window around the score picture that a render reads
// and sets, as plain values in twips. The layout works on these; the window
// copies its widgets' state in before a render and shows the values the
// render left (so the layout never needs a widget, and tests read them back).
struct ViewChrome {
    // The view size chosen with the view-size buttons (2, 3 or 4): the view
    // scale is a fifth of it.
    double FontSizeSetting = 3.0;

    // ---- The main window Form1 ----
    double FormWidth = 15360.0;
    double FormHeight = 11520.0;
    bool FormMinimized = false;
    // Shown on the screen; the render's end shows it.
    bool FormVisible = true;
    // The view preparation disables the whole window for its render, so that
    // no click or key is taken while the render lets events run.
    bool FormEnabled = true;

    // ---- The picture box Pic ----
    double PicLeft = 360.0;
    double PicTop = 150.0;
    double PicWidth = 12000.0;
    double PicHeight = 10000.0;
    bool PicVisible = false;
    // Pic is to take the keyboard focus when the window shows these values.
    bool PicFocus = false;

    // ---- PicScroll, the picture's vertical scroll bar ----
    struct ScrollRange {
        int Min = 1;
        int Max = 1;
        int Value = 1;
        int SmallChange = 1;
        int LargeChange = 1;
    };
    ScrollRange PicScroll;
    double PicScrollLeft = 1.0;
    double PicScrollTop = 10.0;
    double PicScrollWidth = 255.0;
    double PicScrollHeight = 10000.0;
    bool PicScrollVisible = true;
    // The render set the bar's value to 0 (the top position). The window sets
    // it on the bar while the bar still has its old range, which raises the
    // bar's change handler, before it shows the new range.
    bool PicScrollToTop = false;

    // ---- The reference-picture holder PicJpg above the score ----
    bool PicJpgVisible = false;
    double PicJpgLeft = 360.0;
    double PicJpgHeight = 3660.0;
    // Kept equal to the picture's width.
    double PicJpgWidth = 2340.0;

    // ---- The tool pane ComPic, the edit-mode tools, the help box ----
    double ComPicLeft = 13210.0;
    double ComPicTop = 45.0;
    double ComPicWidth = 2130.0;
    double ComPicHeight = 11430.0;
    // The pane's toggle MM3 offers its slide-out button: the pane stands fully in view.
    bool ToolPaneFullyInView = true;
    double EditorFrameLeft = 1.0;
    double EditorFrameTop = 0.0;
    double EditorFrameWidth = 2400.0;
    double EditorFrameHeight = 10500.0;
    double HpLbLeft = 4000.0;
    double HpLbWidth = 5000.0;
    // The hidden bar pw narrows the view by PwMax − PwValue (0 while it
    // stands at its maximum).
    int PwMax = 0;
    int PwValue = 0;

    // ---- The score title: the label DescriptLabel and the box DescriptText ----
    // The label's caption; the label sizes itself to it.
    QString TitleText;
    QString TitleFontName;
    double TitleFontSize = 15.0;
    struct Box {
        double Left = 0.0;
        double Top = 0.0;
        double Width = 0.0;
        double Height = 0.0;
    };
    Box DescriptLabel{0.0, 60.0, 3000.0, 400.0};
    Box DescriptText{0.0, 60.0, 3300.0, 440.0};

    // ---- The play-range bars VScrollStartMess and VScrollEndMess ----
    // Plain numbers: a range may legitimately read 1..0 (a metered score
    // without a bar line), which a scroll-bar widget would clamp.
    struct PlayRangeBar {
        int Min = 1;
        int Max = 1;
        int Value = 1;
    };
    PlayRangeBar VScrollStartMess;
    PlayRangeBar VScrollEndMess;
    // The hidden labels LabelStartMess and LabelEndmess: the values as the
    // bars' change handlers last wrote them.
    QString LabelStartMess;
    QString LabelEndmess;
    // The bars hold the score's measure range since it was loaded.
    bool MeasureRangeSet = false;

    // ---- Controls that stay disabled until a score has been drawn ----
    // The transport images and the "Play Wav" picture live in the
    // PlaybackHost; these are the others.
    bool LoadFileEnabled = true;
    bool VScroll3Enabled = true;
    bool VScrollEndMessEnabled = true;
    bool VScrollStartMessEnabled = true;
    // ViewFont(3..5); 0..2 unused.
    std::array<bool, 6> ViewFontEnabled{true, true, true, true, true, true};
    bool PedalChEnabled = true;
    bool ChLoopEnabled = true;
    // The speed bar's knob and track.
    bool Image2Enabled = true;
    bool Image1Enabled = true;
    // InsImage(0..7), the instrument pictures.
    std::array<bool, 8> InsImageEnabled{true, true, true, true, true, true, true, true};
    bool HScroll1Enabled = true;

    // Shows these values on the real window at once; empty where nothing
    // shows them (tools, tests). The view preparation calls it before its
    // render, so that the window is disabled and the picture hidden while
    // the render lets events run.
    std::function<void()> ShowOnWindow;
};

}  // namespace nuvelo
