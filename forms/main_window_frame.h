#pragma once
#include <functional>

class QKeyEvent;

namespace nuvelo {

class Form1;
struct EditState;
struct TransportState;
struct PlaybackHost;
struct ViewSettings;
struct ViewChrome;

// The range of the score picture's scroll bar for a picture of picHeight in a
// window of formHeight (twips): with n whole window heights in the picture,
// 0..10n+1 in steps of 10, or 1..1 (no scrolling) for a picture shorter than
// the window.
struct PicScrollRange {
    int Min = 1;
    int Max = 1;
    int LargeChange = 1;
};
PicScrollRange ScrollRangeFor(double picHeight, double formHeight);

// How far down the picture a scroll value stands: value / (Max + LargeChange).
double ScrollFraction(int value, const PicScrollRange& range);

// The picture's top for a scroll value, with jpgHeight the height of the
// reference picture above it (0 while hidden): 150 twips below it at the top
// position, else moved up by the scrolled share of the picture.
double ScrolledPicTop(int value, const PicScrollRange& range, double picHeight, double jpgHeight);

// The "Pause" label's place: its top half a window below the scrolled share of
// the picture, centred across the picture, but never outside the part of the
// picture that the window shows and the tool pane leaves uncovered. A score
// that fits the window has the bar at 1..1, whose share of one half would put
// the label below the visible picture.
void PlacePauseLabel(Form1& form);

// What the window frame's handlers act on. Nothing here is owned.
struct MainWindowFrameContext {
    EditState& Edit;
    TransportState& Transport;
    // The transport images; the window shows them when told the controls changed.
    PlaybackHost& Host;
    ViewSettings& View;
    // The play range the measure numbers are coloured by.
    const ViewChrome& Chrome;
    std::function<void()> RenderScore;
    std::function<void()> PrepareScoreView;
    // The window's key O: reloads the score last opened.
    std::function<void()> ReloadScore;
    // Shows the transcription window, not modal.
    std::function<void()> ShowFMeter;
};

// The main window's frame: the layout after a size change with its delayed
// re-layout, the score picture's scrolling, the view-size buttons, the tool
// pane's slide, minimising, "Mic In", the loop toggle and the window's own
// keys and mouse. Connects itself to the window's controls; the window and the
// context must outlive it.
class MainWindowFrame {
public:
    MainWindowFrame(Form1& form, MainWindowFrameContext ctx);
    ~MainWindowFrame();
    MainWindowFrame(const MainWindowFrame&) = delete;
    MainWindowFrame& operator=(const MainWindowFrame&) = delete;

    // Form1.Form.Resize.
    void FormResize();
    // Form1.TimerResizing.Timer: one full redraw per arming.
    void TimerResizingTimer();
    // Form1.PicScroll.Change and .Scroll.
    void PicScrollChange();
    // Form1.ViewFont.Click(i), i = 3, 4, 5.
    void ViewFontClick(int index);
    void SlideToolPaneIn();
    void SlideToolPaneOut();
    void MinimizedClick();
    void ChLoopClick();
    // Form1.Form.KeyDown; acts only while no control of the window has the focus.
    void FormKeyDown(int keyCode, int shift);
    void FormMouseMove();

private:
    void FocusPicture();

    Form1& form_;
    MainWindowFrameContext ctx_;
};

}  // namespace nuvelo
