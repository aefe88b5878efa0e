// The play range as the running program reaches it: the measure labels of the
// wired score picture.
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "render/view_chrome.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

class PlayRangeWindowTest : public test::WiredAppTest {
protected:
    Application& Opened() {
        Application& a = Started();
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        wiring->PrepareScoreViewNow();
        return a;
    }
    ViewChrome& Chrome() { return wiring->Editing().Context().Chrome; }
    void Measure(Application& a, MouseAction action, int index, int button, int shift) {
        PictureMouse mouse;
        mouse.action = action;
        mouse.button = button;
        mouse.shift = shift;
        ASSERT_TRUE(a.Form().Pic->onLabelMouse);
        a.Form().Pic->onLabelMouse(LabelKind::Measure, index, mouse);
    }
};

TEST_F(PlayRangeWindowTest, MeasureLabelsSetTheRangeThePlayerReads) {
    Application& a = Opened();
    ViewChrome& c = Chrome();
    c.VScrollStartMess = {1, 10, 3};
    c.VScrollEndMess = {1, 10, 8};
    a.Edit.SelFirst = 4;
    a.Edit.SelLast = 5;

    Measure(a, MouseAction::Down, 5, 2, 0);
    EXPECT_EQ(c.VScrollStartMess.Value, 3);
    EXPECT_EQ(c.VScrollEndMess.Value, 5);
    EXPECT_EQ(a.Edit.SelLast, 0);

    Measure(a, MouseAction::Down, 6, 1, 0);
    Measure(a, MouseAction::DblClick, 6, 0, 0);
    EXPECT_EQ(c.VScrollStartMess.Value, 6);
    EXPECT_EQ(c.VScrollEndMess.Value, 6);

    Measure(a, MouseAction::Down, 2, 4, 1);
    EXPECT_EQ(c.VScrollStartMess.Value, 1);
    EXPECT_EQ(c.VScrollEndMess.Value, 10);
}

TEST_F(PlayRangeWindowTest, HoverShowsTheHelpOnlyInHelpMode) {
    Application& a = Opened();
    a.Form().HpLb->setPlainText(QStringLiteral("x"));
    Measure(a, MouseAction::Move, 1, 0, 0);
    EXPECT_EQ(a.Form().HpLb->toPlainText(), QStringLiteral("x"));
    a.Palette.HelpMode = true;
    Measure(a, MouseAction::Move, 1, 0, 0);
    EXPECT_TRUE(a.Form().HpLb->toPlainText().startsWith(QStringLiteral("دوبل کليک فقط")));
}

}  // namespace
}  // namespace nuvelo
