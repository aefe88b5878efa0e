/*
 * Redraws the score in a copy, render, show cycle over a shared RenderContext.
 * CopyWindowIntoChrome snapshots the main form's geometry in twips, its scroll bar, the title font
 * and the controls' own enabled flags into the chrome; the render function runs on the context;
 * ShowChromeOnWindow writes the results back to the widgets. While the render gate is busy, a
 * redraw asked for runs on the context with neither copy nor show. Scroll-bar writes that should
 * not count as user scrolls are made under signal blockers.
 */
#include "app/score_redraw.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/application.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "picture/render_context.h"
#include "playback/playback_host.h"
#include "picture/render_gate.h"
#include "picture/view_chrome.h"
#include "render/prepare_view.h"
#include "render/render_score.h"

namespace nuvelo {

void ScoreRedraw::RenderScore() { Redraw(nuvelo::RenderScore); }

void ScoreRedraw::PrepareScoreView() { Redraw(nuvelo::PrepareScoreView); }

void ScoreRedraw::Redraw(void (*render)(RenderContext&)) {
    // Asked for during a render: the render runs it afterwards, on the window
    // state that render copied in and shows.
    if (rc_.Gate.Busy()) {
        render(rc_);
        return;
    }
    // Copied fresh each time, so changes made on the widgets since the last render reach this one.
    CopyWindowIntoChrome();
    render(rc_);
    ShowChromeOnWindow();
}

bool ScoreRedraw::Busy() const { return rc_.Gate.Busy(); }

namespace {

// Whether the control itself is enabled, whatever its containers are.
bool OwnEnabled(const QWidget* widget) { return !widget->testAttribute(Qt::WA_ForceDisabled); }

void CopyBox(const QWidget* widget, ViewChrome::Box& box) {
    const TwipsRect r = TwipsGeometry(widget);
    box = {r.left, r.top, r.width, r.height};
}

void ShowBox(QWidget* widget, const ViewChrome::Box& box) {
    SetTwipsGeometry(widget, box.Left, box.Top, box.Width, box.Height);
}

// A hidden play-range bar shows the chrome's numbers as far as a scroll bar
// can; the chrome keeps the exact ones, and no change handler runs again.
void ShowPlayRangeBar(QScrollBar* bar, QLabel* caption, const ViewChrome::PlayRangeBar& range, bool enabled) {
    {
        const QSignalBlocker quiet(bar);
        // The chrome's Min may exceed its Max, so they are ordered: Min 40 and Max 10 show as
        // 10..40.
        bar->setRange(std::min(range.Min, range.Max), std::max(range.Min, range.Max));
        bar->setValue(range.Value);
    }
    bar->setEnabled(enabled);
    // The caption shows the chrome's value even where the bar clamped its own: 50 on a 10..40 bar
    // reads 50 while the bar sits at 40.
    caption->setText(QString::number(range.Value));
}

}  // namespace

void ScoreRedraw::CopyWindowIntoChrome() {
    Form1& f = app_.Form();
    ViewChrome& c = rc_.Chrome;
    const TwipsRect form = TwipsGeometry(&f);
    // The view size comes from the application's state, not from a widget.
    c.FontSizeSetting = app_.ScoreView.FontSizeSetting;
    c.FormWidth = form.width;
    c.FormHeight = form.height;
    c.FormMinimized = f.isMinimized();
    c.FormVisible = !f.isHidden();
    // Uses the control's own flag, not isEnabled(): a control inside a disabled container still
    // counts as enabled, so writing the flag back does not disable it for good.
    c.FormEnabled = OwnEnabled(&f);

    const TwipsRect pic = TwipsGeometry(f.Pic);
    c.PicLeft = pic.left;
    c.PicTop = pic.top;
    c.PicWidth = pic.width;
    c.PicHeight = pic.height;
    c.PicVisible = !f.Pic->isHidden();
    // Focus and scroll-to-top are requests the render may raise; both start false on each copy, so
    // an old request is not repeated.
    c.PicFocus = false;

    const TwipsRect scroll = TwipsGeometry(f.PicScroll);
    // The whole bar state, steps included, so the show can restore it exactly.
    c.PicScroll = {f.PicScroll->minimum(), f.PicScroll->maximum(), f.PicScroll->value(), f.PicScroll->singleStep(),
                   f.PicScroll->pageStep()};
    c.PicScrollLeft = scroll.left;
    c.PicScrollTop = scroll.top;
    c.PicScrollWidth = scroll.width;
    c.PicScrollHeight = scroll.height;
    c.PicScrollVisible = !f.PicScroll->isHidden();
    c.PicScrollToTop = false;

    const TwipsRect jpg = TwipsGeometry(f.PicJpg);
    c.PicJpgVisible = !f.PicJpg->isHidden();
    c.PicJpgLeft = jpg.left;
    c.PicJpgWidth = jpg.width;
    c.PicJpgHeight = jpg.height;

    const TwipsRect pane = TwipsGeometry(f.ComPic);
    c.ComPicLeft = pane.left;
    c.ComPicTop = pane.top;
    c.ComPicWidth = pane.width;
    c.ComPicHeight = pane.height;
    c.ToolPaneFullyInView = f.MM3->OffersSlideOut();
    const TwipsRect tools = TwipsGeometry(f.EditorFrame);
    c.EditorFrameLeft = tools.left;
    c.EditorFrameTop = tools.top;
    c.EditorFrameWidth = tools.width;
    c.EditorFrameHeight = tools.height;
    c.HpLbLeft = TwipsLeft(f.HpLb);
    c.HpLbWidth = TwipsWidth(f.HpLb);
    c.PwMax = f.pw->maximum();
    c.PwValue = f.pw->value();

    c.TitleText = f.DescriptLabel->text();
    c.TitleFontName = f.DescriptLabel->font().family();
    c.TitleFontSize = f.DescriptLabel->font().pointSizeF();
    CopyBox(f.DescriptLabel, c.DescriptLabel);
    CopyBox(f.DescriptText, c.DescriptText);

    c.LoadFileEnabled = OwnEnabled(f.LoadFile);
    c.VScroll3Enabled = OwnEnabled(f.VScroll3);
    c.VScrollEndMessEnabled = OwnEnabled(f.VScrollEndMess);
    c.VScrollStartMessEnabled = OwnEnabled(f.VScrollStartMess);
    // Indices 3 to 5, the same ones ShowChromeOnWindow writes back.
    for (int i = 3; i <= 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        c.ViewFontEnabled[k] = OwnEnabled(f.ViewFont[k]);
    }
    c.PedalChEnabled = OwnEnabled(f.PedalCh);
    c.ChLoopEnabled = OwnEnabled(f.ChLoop);
    c.Image2Enabled = OwnEnabled(f.Image2);
    c.Image1Enabled = OwnEnabled(f.Image1);
    for (std::size_t i = 0; i < c.InsImageEnabled.size(); ++i) {
        c.InsImageEnabled[i] = OwnEnabled(f.InsImage[i]);
    }
    c.HScroll1Enabled = OwnEnabled(f.HScroll1);
}

void ScoreRedraw::ShowChromeOnWindow() {
    Form1& f = app_.Form();
    const ViewChrome& c = rc_.Chrome;
    // The window is only shown or restored here, never hidden or minimized; restoring a minimized
    // window maximizes it.
    if (c.FormVisible && f.isHidden()) {
        f.show();
    }
    if (!c.FormMinimized && f.isMinimized()) {
        f.showMaximized();
    }
    // Set on the bar's old range, so that its change handler takes the
    // picture to the top as a user's scroll would.
    if (c.PicScrollToTop) {
        f.PicScroll->setValue(0);
    }

    // Each widget gets back only these fields: left and width for PicJpg, the top-left corner for
    // ComPic and EditorFrame, and the left for HpLb; the other copied values are not written back.
    SetTwipsGeometry(f.Pic, c.PicLeft, c.PicTop, c.PicWidth, c.PicHeight);
    f.Pic->setVisible(c.PicVisible);
    SetTwipsLeft(f.PicJpg, c.PicJpgLeft);
    SetTwipsWidth(f.PicJpg, c.PicJpgWidth);
    SetTwipsLeft(f.ComPic, c.ComPicLeft);
    SetTwipsTop(f.ComPic, c.ComPicTop);
    SetTwipsLeft(f.EditorFrame, c.EditorFrameLeft);
    SetTwipsTop(f.EditorFrame, c.EditorFrameTop);
    SetTwipsLeft(f.HpLb, c.HpLbLeft);

    {
        // The range is the render's; the picture is already where its value puts it.
        const QSignalBlocker quiet(f.PicScroll);
        f.PicScroll->setSingleStep(c.PicScroll.SmallChange);
        f.PicScroll->setPageStep(c.PicScroll.LargeChange);
        // Steps first, then range and value; the bar's geometry and visibility follow once its
        // values are in.
        f.PicScroll->setRange(c.PicScroll.Min, c.PicScroll.Max);
        f.PicScroll->setValue(c.PicScroll.Value);
    }
    SetTwipsGeometry(f.PicScroll, c.PicScrollLeft, c.PicScrollTop, c.PicScrollWidth, c.PicScrollHeight);
    f.PicScroll->setVisible(c.PicScrollVisible);

    for (QWidget* title : {static_cast<QWidget*>(f.DescriptLabel), static_cast<QWidget*>(f.DescriptText)}) {
        QFont font = title->font();
        font.setFamily(c.TitleFontName);
        // A size of zero or less, such as the -1 a pixel-sized font reports, keeps each title's
        // own size and changes only its family.
        if (c.TitleFontSize > 0) {
            font.setPointSizeF(c.TitleFontSize);
        }
        title->setFont(font);
    }
    ShowBox(f.DescriptLabel, c.DescriptLabel);
    ShowBox(f.DescriptText, c.DescriptText);

    // These bars' ranges and values are never copied in, so the chrome's own numbers stand from
    // one render to the next.
    ShowPlayRangeBar(f.VScrollStartMess, f.LabelStartMess, c.VScrollStartMess, c.VScrollStartMessEnabled);
    ShowPlayRangeBar(f.VScrollEndMess, f.LabelEndmess, c.VScrollEndMess, c.VScrollEndMessEnabled);
    f.LoadFile->setEnabled(c.LoadFileEnabled);
    f.VScroll3->setEnabled(c.VScroll3Enabled);
    for (int i = 3; i <= 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        f.ViewFont[k]->setEnabled(c.ViewFontEnabled[k]);
    }
    f.PedalCh->setEnabled(c.PedalChEnabled);
    f.ChLoop->setEnabled(c.ChLoopEnabled);
    f.Image2->setEnabled(c.Image2Enabled);
    f.Image1->setEnabled(c.Image1Enabled);
    for (std::size_t i = 0; i < c.InsImageEnabled.size(); ++i) {
        f.InsImage[i]->setEnabled(c.InsImageEnabled[i]);
    }
    f.HScroll1->setEnabled(c.HScroll1Enabled);
    f.setEnabled(c.FormEnabled);
    // The transport images and "Play Wav" show the PlaybackHost.
    if (app_.Host.View != nullptr) {
        app_.Host.View->ControlsChanged();
    }

    // Focus is set only when asked for and the picture really shows; a hidden widget cannot take
    // it.
    if (c.PicFocus && f.Pic->isVisible()) {
        f.Pic->setFocus();
    }
    // Repainted on every redraw, whether or not anything moved.
    f.Pic->update();
}

}  // namespace nuvelo
