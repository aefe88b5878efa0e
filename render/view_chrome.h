#pragma once
#include <QString>

namespace nuvelo {

// The parts of the main window around the score picture that a render reads
// and sets, as plain values in twips. The layout works on these; the window
// copies its widgets' geometry in before a render and shows the values the
// render left (so the layout never needs a widget, and tests read them back).
struct ViewChrome {
    // The view size chosen with the view-size buttons (2, 3 or 4): the view
    // scale is a fifth of it.
    double FontSizeSetting = 3.0;

    // Read by the render: the window and the panes beside the picture.
    double FormWidth = 15360.0;
    double FormHeight = 11520.0;
    bool FormMinimized = false;
    double PicScrollWidth = 255.0;
    double ComPicWidth = 2130.0;
    double EditorFrameWidth = 2400.0;

    // The picture box Pic: its size, and whether it is shown.
    double PicWidth = 12000.0;
    double PicHeight = 10000.0;
    bool PicVisible = false;
    // Width of the reference-picture box, kept equal to the picture's.
    double PicJpgWidth = 2340.0;
    // Font of the score title (DescriptLabel and DescriptText).
    QString TitleFontName;

    // The play-range bars VScrollStartMess and VScrollEndMess, as plain
    // numbers: a range may legitimately read 1..0 (a metered score without a
    // bar line), which a scroll-bar widget would clamp.
    struct PlayRangeBar {
        int Min = 1;
        int Max = 1;
        int Value = 1;
    };
    PlayRangeBar VScrollStartMess;
    PlayRangeBar VScrollEndMess;
    // The bars hold the score's measure range since it was loaded.
    bool MeasureRangeSet = false;
};

}  // namespace nuvelo
