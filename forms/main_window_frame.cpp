/*
 * Lays out the main window in twips and handles its frame-level events. The free functions compute
 * the score picture's scroll range, its scrolled top and the Pause label's place; MainWindowFrame
 * connects its handlers to the form's controls and hooks when built and clears the hooks when
 * destroyed. A resize places the picture, resets the scroll bar quietly and arms TimerResizing,
 * whose timeout calls RenderScore once; scrolling moves the picture and the Pause label. The
 * view-size buttons, the loop toggle and the key O act through the context's state and callbacks.
 */
#include "forms/main_window_frame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "forms/shell_state.h"
#include "score/edit_state.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "keys/key_translation.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

// Gaps in twips around the score picture.
constexpr double kPicLeft = 360;
constexpr double kPicTopGap = 150;
constexpr double kPicBottomGap = 700;
constexpr double kPicScrollBottomGap = 520;
// Delay after the last size change before the full redraw.
constexpr int kRelayoutDelayMs = 2000;
constexpr int kReloadKeyCode = 79;  // O

// Measure numbers are yellow outside the play range and blue inside it; the edit pen label is red.
const QColor kOutsidePlayRange(255, 255, 0);
const QColor kInsidePlayRange(0, 0, 255);
const QColor kPenColor(255, 0, 0);

// An unset callback in the context is skipped, so a missing command does nothing.
void Run(const std::function<void()>& command) {
    if (command) {
        command();
    }
}

PicScrollRange RangeOf(const QScrollBar* bar) { return {bar->minimum(), bar->maximum(), bar->pageStep()}; }

}  // namespace

PicScrollRange ScrollRangeFor(double picHeight, double formHeight) {
    // The ratio is truncated. Picture 25000 in a window of 10000 gives n 2 and {0, 21, 10}; a
    // picture of 9000 gives n 0 and {1, 1, 1}, as does a window height of zero or less.
    const int n = formHeight > 0 ? static_cast<int>(std::trunc(picHeight / formHeight)) : 0;
    if (n == 0) {
        return {1, 1, 1};
    }
    return {0, 10 * n + 1, 10};
}

double ScrollFraction(int value, const PicScrollRange& range) {
    // With Max + LargeChange as the span, the bar's largest value stays below 1: for n 2, value 21
    // gives 21/31 and value 10 gives about 0.32. The 1..1 range has span 2, so value 1 gives 0.5.
    const int span = range.Max + range.LargeChange;
    return span != 0 ? double(value) / span : 0.0;
}

void PlacePauseLabel(Form1& f) {
    const double formHeight = TwipsHeight(&f);
    const double picTop = TwipsTop(f.Pic);
    const double picHeight = TwipsHeight(f.Pic);
    const PicScrollRange range = RangeOf(f.PicScroll);
    double top = formHeight / 2 + ScrollFraction(f.PicScroll->value(), range) * picHeight;
    // The shown part of the picture, in the picture's own twips.
    const double shownTop = std::max(0.0, -picTop);
    const double shownBottom = std::min(picHeight, formHeight - picTop);
    // The inner min keeps the label's bottom at the shown part's bottom; the outer max wins when
    // the label is taller than that part, putting its top at the shown top. With picTop -3000,
    // window 10000 and picture 30000, the shown part is 3000..13000.
    top = std::max(shownTop, std::min(top, shownBottom - TwipsHeight(f.LbLPause)));
    SetTwipsTop(f.LbLPause, top);

    // Across: centred over the picture, then moved into the part of it that
    // the window shows and the tool pane leaves uncovered (the picture runs on
    // under the pane, and the edit tools move it right). A label wider than
    // that part begins where the part begins.
    const double picLeft = TwipsLeft(f.Pic);
    const double picWidth = TwipsWidth(f.Pic);
    double shownRightOnForm = TwipsWidth(&f);
    if (!f.ComPic->isHidden()) {
        shownRightOnForm = std::min(shownRightOnForm, TwipsLeft(f.ComPic));
    }
    const double shownLeft = std::max(0.0, -picLeft);
    const double shownRight = std::min(picWidth, shownRightOnForm - picLeft);
    const double width = TwipsWidth(f.LbLPause);
    const double left = std::max(shownLeft, std::min(picWidth / 2 - width / 2, shownRight - width));
    SetTwipsLeft(f.LbLPause, left);
}

double ScrolledPicTop(int value, const PicScrollRange& range, double picHeight, double jpgHeight) {
    // Only the exact minimum gets the gap. Range 0..21, value 0 gives jpgHeight + 150; value 10
    // gives jpgHeight - 10/31 of the picture. The no-scroll range 1..1 always sits at its minimum.
    if (value == range.Min) {
        return jpgHeight + kPicTopGap;
    }
    return jpgHeight - ScrollFraction(value, range) * picHeight;
}

MainWindowFrame::MainWindowFrame(Form1& form, MainWindowFrameContext ctx) : form_(form), ctx_(std::move(ctx)) {
    Form1& f = form_;
    // The hooks capture this, so the destructor clears them before the frame goes away.
    f.onResize = [this] { FormResize(); };
    f.onKeyDown = [this](QKeyEvent* event) {
        // The window's handler sees only keys that no control took; O is the
        // O key under any keyboard layout.
        const TranslatedKey key = TranslateKeyEvent(*event);
        if (key.KeyCode == kReloadKeyCode) {
            FormKeyDown(key.KeyCode, key.Shift);
        }
    };
    f.onMouseMove = [this](QMouseEvent*) { FormMouseMove(); };
    QObject::connect(f.TimerResizing, &QTimer::timeout, &f, [this] { TimerResizingTimer(); });
    QObject::connect(f.PicScroll, &QScrollBar::valueChanged, &f, [this] { PicScrollChange(); });
    QObject::connect(f.ViewFontGroup, &QButtonGroup::idClicked, &f, [this](int id) { ViewFontClick(id); });
    // pressed comes before the group's idClicked, so the five-line staff is set before
    // ViewFontClick prepares the view.
    for (int i = 3; i <= 5; ++i) {
        QObject::connect(f.ViewFont[static_cast<std::size_t>(i)], &QToolButton::pressed, &f,
                         [this] { ctx_.View.FiveLineStaff = true; });
    }
    QObject::connect(f.MM3, &SlideToggle::slideInClicked, &f, [this] { SlideToolPaneIn(); });
    QObject::connect(f.MM3, &SlideToggle::slideOutClicked, &f, [this] { SlideToolPaneOut(); });
    QObject::connect(f.MinimizedCMD, &QPushButton::clicked, &f, [this] { MinimizedClick(); });
    QObject::connect(f.MicInCmd, &QPushButton::clicked, &f, [this] { Run(ctx_.ShowFMeter); });
    QObject::connect(f.ChLoop, &ToggleImage::clicked, &f, [this] { ChLoopClick(); });
    // The pane starts fully in view.
    f.MM3->OfferSlideOut();
}

MainWindowFrame::~MainWindowFrame() {
    form_.onResize = nullptr;
    form_.onKeyDown = nullptr;
    form_.onMouseMove = nullptr;
}

void MainWindowFrame::FormResize() {
    Form1& f = form_;
    // Nothing is laid out while minimised or playing; the next resize does the whole layout again.
    if (f.isMinimized() || ctx_.Transport.IsPlaying) {
        return;
    }
    const TwipsRect form = TwipsGeometry(&f);
    SetTwipsLeft(f.Pic, kPicLeft);
    if (!f.PicJpg->isHidden()) {
        SetTwipsWidth(f.PicJpg, TwipsWidth(f.Pic));
        SetTwipsLeft(f.PicJpg, TwipsLeft(f.Pic));
        SetTwipsTop(f.Pic, TwipsHeight(f.PicJpg) + kPicTopGap);
    } else {
        SetTwipsTop(f.Pic, kPicTopGap);
    }
    // The picture only grows here.
    if (form.height - kPicBottomGap > TwipsHeight(f.Pic)) {
        SetTwipsHeight(f.Pic, form.height - kPicBottomGap);
    }

    const PicScrollRange range = ScrollRangeFor(TwipsHeight(f.Pic), form.height);
    {
        // The range is set as one step; its change handler runs on the value
        // it settles at, below.
        const QSignalBlocker quiet(f.PicScroll);
        f.PicScroll->setSingleStep(1);
        f.PicScroll->setPageStep(range.LargeChange);
        f.PicScroll->setRange(range.Min, range.Max);
    }
    SetTwipsHeight(f.PicScroll, form.height - kPicScrollBottomGap);

    // The picture takes the window's width less the scroll bar and the tool pane; in edit mode it
    // also loses the editor frame's width and 20, otherwise 20 and pw's remaining range (maximum
    // minus value).
    double picWidth = form.width - TwipsWidth(f.PicScroll) - TwipsWidth(f.ComPic);
    if (InEditMode(ctx_.Edit)) {
        picWidth -= TwipsWidth(f.EditorFrame) + 20;
    } else {
        picWidth -= 20 + (f.pw->maximum() - f.pw->value());
    }
    SetTwipsWidth(f.Pic, picWidth);
    SetTwipsWidth(f.PicJpg, picWidth);

    SetTwipsTop(f.PicScroll, 10);
    SetTwipsLeft(f.PicScroll, 1);
    f.PicScroll->show();

    PlacePauseLabel(f);

    if (!f.Pic->isHidden()) {
        // start() restarts the two seconds: a run of size changes gives one
        // re-layout, after the last.
        f.TimerResizing->start(kRelayoutDelayMs);
    }
}

void MainWindowFrame::TimerResizingTimer() {
    // Stopped first so that one arming gives a single RenderScore and the timer does not fire
    // again.
    form_.TimerResizing->stop();
    Run(ctx_.RenderScore);
}

void MainWindowFrame::PicScrollChange() {
    Form1& f = form_;
    const PicScrollRange range = RangeOf(f.PicScroll);
    const int value = f.PicScroll->value();
    // A hidden reference picture counts as no height, so the picture moves up to the top.
    const double jpgHeight = f.PicJpg->isHidden() ? 0.0 : TwipsHeight(f.PicJpg);
    SetTwipsTop(f.Pic, ScrolledPicTop(value, range, TwipsHeight(f.Pic), jpgHeight));
    PlacePauseLabel(f);
    FocusPicture();
}

void MainWindowFrame::ViewFontClick(int index) {
    Form1& f = form_;
    // Buttons 3..5 become settings 2..4, set before PrepareScoreView so that it uses the new size.
    ctx_.View.FontSizeSetting = index - 1;
    Run(ctx_.PrepareScoreView);

    const ViewChrome::PlayRangeBar& end = ctx_.Chrome.VScrollEndMess;
    const ViewChrome::PlayRangeBar& start = ctx_.Chrome.VScrollStartMess;
    LabelLayer& labels = f.Labels();
    // Measure labels run from max(end.Min, 1) to the smaller of end.Max and the label count. With
    // start 4 and end 9, measures 4..9 are blue and the rest yellow.
    for (int m = std::max(end.Min, 1); m <= end.Max && m <= labels.MeasLabelCount(); ++m) {
        const bool outside = m > end.Value || m < start.Value;
        labels.MeasLabel(m).SetForeColor(outside ? kOutsidePlayRange : kInsidePlayRange);
    }

    const TransportState& t = ctx_.Transport;
    // While playing, Play is enabled only when paused and Pause only when not; the view is told so
    // that it redraws the images.
    if (t.IsPlaying) {
        PlaybackHost& host = ctx_.Host;
        host.PlayCmd.Enabled = t.IsPaused;
        host.PauseCmd.Enabled = !t.IsPaused;
        host.StopCmd.Enabled = true;
        if (host.View) {
            host.View->ControlsChanged();
        }
    }

    if (InEditMode(ctx_.Edit)) {
        // Label 0 is the pen: it takes the font, size and place of the label at the edit cursor,
        // drawn red.
        ScoreLabel& pen = labels.L(0);
        const ScoreLabel& cursor = labels.L(ctx_.Edit.CursorIndex);
        pen.SetFontName(cursor.FontName());
        pen.SetFontSize(cursor.FontSize());
        pen.Move(cursor.Left(), cursor.Top());
        pen.SetForeColor(kPenColor);
    }
}

void MainWindowFrame::SlideToolPaneIn() {
    Form1& f = form_;
    f.MM3->OfferSlideOut();
    SetTwipsLeft(f.ComPic, TwipsWidth(&f) - TwipsWidth(f.ComPic));
    FocusPicture();
}

void MainWindowFrame::SlideToolPaneOut() {
    Form1& f = form_;
    f.MM3->OfferSlideIn();
    // Slid in, the pane's right edge meets the window's; slid out, only 1/2.1 of its width stays
    // in view. Window 12000 and pane 2100 give 9900 in and 11000 out.
    SetTwipsLeft(f.ComPic, TwipsWidth(&f) - TwipsWidth(f.ComPic) / 2.1);
    FocusPicture();
}

void MainWindowFrame::MinimizedClick() { form_.showMinimized(); }

void MainWindowFrame::ChLoopClick() {
    // The player reads the loop toggle from the sound controls at every line.
    PlaybackHost& host = ctx_.Host;
    // Flips between 0 and 1 and shows the value as the toggle's border.
    host.LoopBorder = host.LoopBorder == 0 ? 1 : 0;
    form_.ChLoop->SetBorderStyle(host.LoopBorder);
    FocusPicture();
}

void MainWindowFrame::FormKeyDown(int keyCode, int /*shift*/) {
    // Qt hands a control's unused keys on to its window; the window's own
    // handler is for keys while no control has the focus.
    QWidget* focus = QApplication::focusWidget();
    // Keys are acted on only when no widget has the focus or the form itself has it.
    if (focus != nullptr && focus != &form_) {
        return;
    }
    if (keyCode == kReloadKeyCode) {
        Run(ctx_.ReloadScore);
    }
}

void MainWindowFrame::FormMouseMove() {
    Form1& f = form_;
    // On each mouse move the editor frame is pinned at the left edge and HpLb is centred over the
    // picture.
    SetTwipsLeft(f.EditorFrame, 1);
    SetTwipsLeft(f.HpLb, TwipsWidth(f.Pic) / 2 + TwipsLeft(f.Pic) - TwipsWidth(f.HpLb) / 2);
}

void MainWindowFrame::FocusPicture() {
    // The focus goes back to the picture after each tool action, so the next keys reach it.
    if (!form_.Pic->isHidden()) {
        form_.Pic->setFocus();
    }
}

}  // namespace nuvelo
