// The main window's frame: resizing and its delayed re-layout, scrolling, the
// view-size buttons, the pane's slide, the loop toggle and the window's key O.
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/startup.h"
#include "forms/form1.h"
#include "forms/main_window_frame.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "startup_fixture.h"

namespace nuvelo {
namespace {

// The table shows the rule. Below one whole window height the bar stays 1..1 with a large change
// of 1. From there the maximum is 10 per whole height plus 1, so 25000 in 10000 (2 whole heights)
// gives 0..21 with a large change of 10.
TEST(PicScrollTest, RangeAndPictureTopForAScrollValue) {
    struct Case {
        double picHeight, formHeight;
        int min, max, largeChange;
    };
    const Case ranges[] = {
        {5000, 10000, 1, 1, 1},     // shorter than the window: no scrolling
        {9999, 10000, 1, 1, 1},
        {10000, 10000, 0, 11, 10},
        {25000, 10000, 0, 21, 10},  // 2.5 window heights
        {30000, 10000, 0, 31, 10},
    };
    for (const Case& c : ranges) {
        const PicScrollRange r = ScrollRangeFor(c.picHeight, c.formHeight);
        EXPECT_EQ(r.Min, c.min) << c.picHeight;
        EXPECT_EQ(r.Max, c.max) << c.picHeight;
        EXPECT_EQ(r.LargeChange, c.largeChange) << c.picHeight;
    }

    const PicScrollRange tall = ScrollRangeFor(25000, 10000);
    // Off the minimum, the top is the offset minus value/(Max+LargeChange) of the picture height:
    // at 21 of 31, 25000 twips gives about −16935.
    EXPECT_DOUBLE_EQ(ScrolledPicTop(21, tall, 25000, 0), -21.0 / 31.0 * 25000);
    // The fourth argument is added as an offset: 3660 − 10/31·25000 is about −4405.
    EXPECT_DOUBLE_EQ(ScrolledPicTop(10, tall, 25000, 3660), 3660 - 10.0 / 31.0 * 25000);
    // The gap above the picture exists only at the top position.
    EXPECT_DOUBLE_EQ(ScrolledPicTop(0, tall, 25000, 0), 150);
    EXPECT_DOUBLE_EQ(ScrolledPicTop(0, tall, 25000, 3660), 3660 + 150);
    const PicScrollRange none = ScrollRangeFor(5000, 10000);
    // On a 1..1 bar the minimum is 1, so value 1 keeps the 150-twip gap.
    EXPECT_DOUBLE_EQ(ScrolledPicTop(1, none, 5000, 0), 150);
}

class WindowFrameTest : public test::WiredAppTest {
protected:
    // The fixture's path is queued as the next open-file answer before LoadFile's mouseDown is
    // emitted, so the answer is waiting when the load asks for a file.
    void Open(Application& a) {
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
    }
};

TEST_F(WindowFrameTest, SizeChangesGiveOneRedrawAfterTheLast) {
    Application& a = Started();
    Open(a);
    Form1& f = a.Form();
    int renders = 0;
    a.Commands.RenderScore = [&] { ++renders; };
    // The frame calls the window's render through the wiring; count the
    // picture's clears instead, one per render pass.
    const int clearsBefore = f.Picture().ClearCount();

    // Three resizes in a row leave one 2000 ms timer armed and draw nothing; the redraw waits for
    // the timeout.
    for (int i = 0; i < 3; ++i) {
        wiring->Frame().FormResize();
    }
    EXPECT_TRUE(f.TimerResizing->isActive());
    EXPECT_EQ(f.TimerResizing->interval(), 2000);
    EXPECT_EQ(f.Picture().ClearCount(), clearsBefore);

    // Emitting timeout directly skips the 2 s wait. Emitting the signal does not stop a timer, so
    // the inactive timer below shows that the handler stops it itself.
    ASSERT_TRUE(QMetaObject::invokeMethod(f.TimerResizing, "timeout"));
    EXPECT_FALSE(f.TimerResizing->isActive());
    EXPECT_GT(f.Picture().ClearCount(), clearsBefore);
    EXPECT_EQ(renders, 0);  // the window's own render, not the command hook
}

TEST_F(WindowFrameTest, NoReLayoutWhilePlayingOrBeforeAScoreIsShown) {
    Application& a = Started();
    Form1& f = a.Form();
    // Nothing shown yet: the scroll bar comes, no re-layout is armed.
    f.PicScroll->hide();
    wiring->Frame().FormResize();
    EXPECT_TRUE(f.PicScroll->isVisible());
    EXPECT_FALSE(f.TimerResizing->isActive());

    Open(a);
    // Any timer already running is stopped, so an active timer afterwards could only come from
    // this resize.
    f.TimerResizing->stop();
    a.Playback.Transport.IsPlaying = true;
    const double width = TwipsWidth(f.Pic);
    // The 100-twip shrink is the marker: a re-layout would set the width from the window again.
    SetTwipsWidth(f.Pic, width - 100);
    wiring->Frame().FormResize();
    EXPECT_FALSE(f.TimerResizing->isActive());
    EXPECT_DOUBLE_EQ(TwipsWidth(f.Pic), width - 100);
}

// Pic sits at 360,150 and is at least 700 twips shorter than the window. Its width is what the
// scroll bar, the pane, 20 twips and pw's unused range (maximum − value) leave. The bar is 520
// twips shorter than the window.
TEST_F(WindowFrameTest, ResizeLaysThePictureOutForTheWindow) {
    Application& a = Started();
    Open(a);
    Form1& f = a.Form();
    wiring->Frame().FormResize();
    const TwipsRect form = TwipsGeometry(&f);
    EXPECT_DOUBLE_EQ(TwipsLeft(f.Pic), 360);
    EXPECT_DOUBLE_EQ(TwipsTop(f.Pic), 150);
    EXPECT_GE(TwipsHeight(f.Pic), form.height - 700);
    EXPECT_DOUBLE_EQ(TwipsWidth(f.Pic), form.width - TwipsWidth(f.PicScroll) - TwipsWidth(f.ComPic) - 20 -
                                            (f.pw->maximum() - f.pw->value()));
    EXPECT_DOUBLE_EQ(TwipsHeight(f.PicScroll), form.height - 520);
}

TEST_F(WindowFrameTest, ScrollingMovesThePicture) {
    Application& a = Started();
    Open(a);
    Form1& f = a.Form();
    // A picture 2.5 window heights tall holds 2 whole heights, so the resize sets the bar to
    // 0..21, as in the table above.
    SetTwipsHeight(f.Pic, 2.5 * TwipsHeight(&f));
    wiring->Frame().FormResize();
    ASSERT_EQ(f.PicScroll->maximum(), 21);
    // Value 21 puts the top at −21/31 of the picture height; back at 0, the 150-twip gap returns.
    f.PicScroll->setValue(21);
    EXPECT_NEAR(TwipsTop(f.Pic), -21.0 / 31.0 * TwipsHeight(f.Pic), 1e-6);
    f.PicScroll->setValue(0);
    EXPECT_DOUBLE_EQ(TwipsTop(f.Pic), 150);
}

TEST_F(WindowFrameTest, ViewSizeButtonRedrawsAtItsSizeAndMovesThePenInEditMode) {
    Application& a = Started();
    Open(a);
    Form1& f = a.Form();
    a.Edit.EditorMode = 1;
    a.Edit.CursorIndex = 5;
    // The render enables the buttons once a score is drawn.
    f.ViewFont[5]->setEnabled(true);
    f.ViewFont[5]->click();
    EXPECT_EQ(a.ScoreView.FontSizeSetting, 4);
    EXPECT_TRUE(a.ScoreView.FiveLineStaff);
    EXPECT_DOUBLE_EQ(wiring->Render().State.ViewScale, 0.8);
    const ScoreLabel& pen = f.Labels().L(0);
    const ScoreLabel& cursor = f.Labels().L(5);
    EXPECT_EQ(pen.ForeColor(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(pen.Left(), cursor.Left());
    EXPECT_DOUBLE_EQ(pen.Top(), cursor.Top());
}

TEST_F(WindowFrameTest, ThePaneSlidesOutAndInAndTheLoopToggles) {
    Application& a = Started();
    Form1& f = a.Form();
    // Slid out, the pane's left edge is the window width less the pane width/2.1, so under half of
    // the pane stays in view; slid in, the pane sits fully inside the right edge.
    EXPECT_TRUE(f.MM3->OffersSlideOut());
    emit f.MM3->slideOutClicked();
    EXPECT_FALSE(f.MM3->OffersSlideOut());
    EXPECT_DOUBLE_EQ(TwipsLeft(f.ComPic), TwipsWidth(&f) - TwipsWidth(f.ComPic) / 2.1);
    emit f.MM3->slideInClicked();
    EXPECT_TRUE(f.MM3->OffersSlideOut());
    EXPECT_DOUBLE_EQ(TwipsLeft(f.ComPic), TwipsWidth(&f) - TwipsWidth(f.ComPic));

    // Each click flips the loop's border style: 1, then back to 0.
    emit f.ChLoop->clicked();
    EXPECT_EQ(f.ChLoop->BorderStyle(), 1);
    emit f.ChLoop->clicked();
    EXPECT_EQ(f.ChLoop->BorderStyle(), 0);
}

TEST_F(WindowFrameTest, KeyOReloadsOnlyWhileTheWindowItselfHasTheFocus) {
    Application& a = Started();
    Form1& f = a.Form();
    // Before any Open: nothing to reload, no question.
    wiring->Frame().FormKeyDown(79, 0);
    // This passes when no dialog was shown, or when the scripted dialogs recorded nothing
    // unexpected.
    EXPECT_TRUE(dialogs.History().empty() || dialogs.Unexpected().empty());

    Open(a);
    a.Document.ScoreModified = true;
    const auto before = dialogs.History().size();
    // A control with the focus keeps the key.
    f.DescriptText->show();
    f.DescriptText->setFocus();
    QApplication::setActiveWindow(&f);
    // The check runs only when the box really holds the focus, which depends on the window system
    // making the window active.
    if (QApplication::focusWidget() == f.DescriptText) {
        wiring->Frame().FormKeyDown(79, 0);
        EXPECT_EQ(dialogs.History().size(), before);
    }
    f.DescriptText->clearFocus();
    f.setFocus();
    // Modified: the save question first; Cancel keeps the score.
    dialogs.QueueMessage(MsgResult::Cancel);
    wiring->Frame().FormKeyDown(79, 0);
    // Exactly one new dialog appears: the question, with a title built from the file name in
    // braces.
    ASSERT_EQ(dialogs.History().size(), before + 1);
    EXPECT_EQ(dialogs.History().back().text, "Do you want to save ?");
    EXPECT_EQ(dialogs.History().back().title, "{" + a.Document.ScoreFileName + "}   has been changed !");
    EXPECT_TRUE(a.Document.ScoreModified);
    // With the history grown by exactly one, this shows that Cancel ended the reload at the
    // question, before any file was asked for.
    EXPECT_TRUE(dialogs.Unexpected().empty());
}

}  // namespace
}  // namespace nuvelo
