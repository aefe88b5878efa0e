// The real window (offscreen) shows what a full redraw set in the chrome:
// geometry, scroll range, play range, the controls enabled, and the window
// disabled while the render lets events run.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/startup.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

class ViewChromeWindowTest : public test::WiredAppTest {};

TEST_F(ViewChromeWindowTest, OpeningAScoreShowsTheChromeOnTheWindow) {
    Application& a = Started();
    Form1& f = a.Form();
    ASSERT_FALSE(f.VScroll3->isEnabled());
    // Scrolled down before: the redraw takes the picture back to the top
    // through the bar's change handler, which also moves the status label.
    f.PicScroll->setRange(0, 21);
    f.PicScroll->setValue(15);
    SetTwipsTop(f.LbLPause, 50);

    // What the window shows while the render lets events run.
    std::vector<std::pair<bool, bool>> duringRender;  // enabled, picture shown
    pump.At([](int, PumpPoint point) { return point == PumpPoint::RenderLine; }, [&] { duringRender.emplace_back(f.isEnabled(), !f.Pic->isHidden()); });
    dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
    emit f.LoadFile->mouseDown(1, 0, 0, 0);
    const ViewChrome& c = wiring->Chrome();

    EXPECT_EQ(duringRender, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_TRUE(f.isEnabled());
    EXPECT_FALSE(f.Pic->isHidden());
    const TwipsRect pic = TwipsGeometry(f.Pic);
    EXPECT_DOUBLE_EQ(pic.left, 360);
    EXPECT_DOUBLE_EQ(pic.top, 150);
    EXPECT_DOUBLE_EQ(pic.width, c.PicWidth);
    EXPECT_DOUBLE_EQ(pic.height, c.PicHeight);
    EXPECT_DOUBLE_EQ(pic.height, TwipsHeight(&f) - 700);
    EXPECT_DOUBLE_EQ(TwipsTop(f.LbLPause), TwipsHeight(&f) / 2);

    EXPECT_EQ(f.PicScroll->minimum(), 1);
    EXPECT_EQ(f.PicScroll->maximum(), 1);
    EXPECT_EQ(f.PicScroll->value(), 1);
    EXPECT_EQ(f.PicScroll->pageStep(), 1);
    EXPECT_DOUBLE_EQ(TwipsTop(f.PicScroll), 10);
    EXPECT_DOUBLE_EQ(TwipsLeft(f.PicScroll), 1);
    EXPECT_DOUBLE_EQ(TwipsHeight(f.PicScroll), TwipsHeight(&f) - 520);

    // The play range after the load, shown in the bars' captions.
    EXPECT_EQ(c.VScrollStartMess.Value, 1);
    EXPECT_EQ(f.LabelStartMess->text(), QStringLiteral("1"));
    EXPECT_EQ(f.LabelEndmess->text(), QString::number(c.VScrollEndMess.Value));
    EXPECT_EQ(f.VScrollEndMess->maximum(), c.VScrollEndMess.Max);

    for (QWidget* w : std::initializer_list<QWidget*>{
             f.LoadFile, f.VScroll3, f.VScrollEndMess, f.VScrollStartMess, f.ViewFont[3], f.ViewFont[4],
             f.ViewFont[5], f.PedalCh, f.ChLoop, f.Image1, f.Image2, f.InsImage[0], f.InsImage[7], f.HScroll1}) {
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }

    // The title at view size 3, centred over the picture.
    EXPECT_DOUBLE_EQ(f.DescriptLabel->font().pointSizeF(), 15);
    EXPECT_DOUBLE_EQ(TwipsTop(f.DescriptLabel), 60);
    EXPECT_DOUBLE_EQ(TwipsLeft(f.DescriptLabel), c.PicWidth / 2 - c.DescriptLabel.Width / 2);
    EXPECT_DOUBLE_EQ(TwipsWidth(f.DescriptText), 1.1 * c.DescriptLabel.Width);
    EXPECT_GT(c.DescriptLabel.Width, 0);
}

}  // namespace
}  // namespace nuvelo
