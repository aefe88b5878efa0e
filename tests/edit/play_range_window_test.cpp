// The play range as the running program reaches it: the measure labels of the
// wired score picture.
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <algorithm>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "platform/twips.h"
#include "score/palette_state.h"
#include "picture/view_chrome.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

// Builds the event at a widget-local point, takes the global position from mapToGlobal, and
// delivers it with sendEvent, so the widget's handlers have run by the time this returns.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers, QPoint at) {
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

class PlayRangeWindowTest : public test::WiredAppTest {
protected:
    // Queues the open-file answer before the LoadFile press fires, so the dialog it raises returns
    // the two-note fixture; PrepareScoreViewNow then lays out the picture so its labels exist
    // before a test reads them.
    Application& Opened() {
        Application& a = Started();
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        wiring->PrepareScoreViewNow();
        return a;
    }
    // Returned by reference: the play-range scroll values a test writes here are the ones the
    // label handlers read and change.
    ViewChrome& Chrome() { return wiring->Editing().Context().Chrome; }
    // Calls the picture's label-mouse hook directly, as if the mouse had acted on measure label
    // index, so no pixel geometry is involved.
    void Measure(Application& a, MouseAction action, int index, int button, int shift) {
        PictureMouse mouse;
        mouse.action = action;
        mouse.button = button;
        mouse.shift = shift;
        // In a void helper a failed ASSERT only returns from the helper; the calling test carries
        // on and fails on its own checks.
        ASSERT_TRUE(a.Form().Pic->onLabelMouse);
        a.Form().Pic->onLabelMouse(LabelKind::Measure, index, mouse);
    }
};

TEST_F(PlayRangeWindowTest, MeasureLabelsSetTheRangeThePlayerReads) {
    Application& a = Opened();
    ViewChrome& c = Chrome();
    // The third member is the value, between bounds 1 and 10: start 3, end 8.
    c.VScrollStartMess = {1, 10, 3};
    c.VScrollEndMess = {1, 10, 8};
    // A selection end is set so the test can see the first measure press clear it.
    a.Edit.SelFirst = 4;
    a.Edit.SelLast = 5;

    // Button 2 on measure 5 moves only the end: start stays 3, end becomes 5, and SelLast drops to
    // 0.
    Measure(a, MouseAction::Down, 5, 2, 0);
    EXPECT_EQ(c.VScrollStartMess.Value, 3);
    EXPECT_EQ(c.VScrollEndMess.Value, 5);
    EXPECT_EQ(a.Edit.SelLast, 0);

    // A button-1 press and then a double-click on measure 6 set both ends to 6.
    Measure(a, MouseAction::Down, 6, 1, 0);
    Measure(a, MouseAction::DblClick, 6, 0, 0);
    EXPECT_EQ(c.VScrollStartMess.Value, 6);
    EXPECT_EQ(c.VScrollEndMess.Value, 6);

    // Button 4 with shift set widens the range to its bounds, 1..10, whichever measure was hit.
    Measure(a, MouseAction::Down, 2, 4, 1);
    EXPECT_EQ(c.VScrollStartMess.Value, 1);
    EXPECT_EQ(c.VScrollEndMess.Value, 10);
}

TEST_F(PlayRangeWindowTest, HoverShowsTheHelpOnlyInHelpMode) {
    Application& a = Opened();
    // A marker text, so the test can tell whether a move rewrote the help box.
    a.Form().HpLb->setPlainText(QStringLiteral("x"));
    Measure(a, MouseAction::Move, 1, 0, 0);
    EXPECT_EQ(a.Form().HpLb->toPlainText(), QStringLiteral("x"));
    // With help mode on, the same move replaces the marker with the measure label's help text.
    a.Palette.HelpMode = true;
    Measure(a, MouseAction::Move, 1, 0, 0);
    EXPECT_TRUE(a.Form().HpLb->toPlainText().startsWith(QStringLiteral("دوبل کليک فقط")));
}

// A drag that starts on the empty picture and ends over a label: the picture
// keeps the mouse, so the release with Shift reaches it and selects.
TEST_F(PlayRangeWindowTest, ShiftDragFromThePictureSelectsTheLabelsInside) {
    Application& a = Opened();
    // Edit mode and a shown editor frame, then a second layout, so the labels are placed as edit
    // mode places them.
    a.Edit.EditorMode = 1;
    a.Form().EditorFrame->show();
    wiring->PrepareScoreViewNow();
    ScorePictureWidget* pic = a.Form().Pic;
    ViewChrome& c = Chrome();
    // The start is pushed to the top, so the reset to Min after the selection is visible.
    c.VScrollStartMess.Value = c.VScrollEndMess.Max;
    const ScoreLabel& first = pic->Labels().L(4);
    const ScoreLabel& last = pic->Labels().L(5);
    ASSERT_TRUE(first.Visible() && last.Visible());
    // Twips are turned into pixels at the picture's own dpi, the same conversion the picture uses
    // to hit-test.
    const double dpi = WidgetDpi(pic);
    // Just past both corners; the lower-right one lies within the last label.
    const QPoint end(static_cast<int>(TwipsToPixels(std::max(first.Left(), last.Left()), dpi)) + 3,
                     static_cast<int>(TwipsToPixels(std::max(first.Top(), last.Top()), dpi)) + 3);
    // The press point must miss every label, so the press starts a selection rectangle instead of
    // a label action.
    ASSERT_FALSE(pic->Labels().HitTest(pic->ToTwips(QPointF(1, 1))));
    // The release point must lie over a label; the release still has to reach the picture for the
    // selection to happen.
    ASSERT_TRUE(pic->Labels().HitTest(pic->ToTwips(QPointF(end))));

    // A right-button press on empty picture shows the rectangle at once.
    SendMouse(pic, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_TRUE(pic->SelSh.Visible);
    // Moving with the right button held stretches the rectangle past its starting width of 1.
    SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, Qt::NoModifier, end);
    EXPECT_GT(pic->SelSh.Width, 1.0);
    // Shift is held only on the release; that is where the modifier counts.
    SendMouse(pic, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier, end);
    EXPECT_FALSE(pic->SelSh.Visible);
    // Labels 4 and 5 are selected, the cut overlay and copy image light up, and the play start
    // returns to its minimum.
    EXPECT_EQ(a.Edit.SelFirst, 4);
    EXPECT_EQ(a.Edit.SelLast, 5);
    EXPECT_TRUE(a.Palette.Overlay(PaletteState::CutOverlay));
    EXPECT_TRUE(a.Form().MIR[PaletteState::CopyOverlay]->isVisibleTo(a.Form().EditorFrame));
    EXPECT_EQ(c.VScrollStartMess.Value, c.VScrollEndMess.Min);
}

// A drag without any modifier must leave the earlier selection exactly as it was.
TEST_F(PlayRangeWindowTest, ADragWithoutModifierSelectsNothing) {
    Application& a = Opened();
    ScorePictureWidget* pic = a.Form().Pic;
    a.Edit.SelFirst = 4;
    a.Edit.SelLast = 5;
    // Left-button press on empty picture at (1, 1), then a move and release at (400, 300), all
    // without modifiers.
    SendMouse(pic, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    SendMouse(pic, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    SendMouse(pic, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_FALSE(pic->SelSh.Visible);
    EXPECT_EQ(a.Edit.SelFirst, 4);
    EXPECT_EQ(a.Edit.SelLast, 5);
}

}  // namespace
}  // namespace nuvelo
