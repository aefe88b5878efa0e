// A long score on the real window (offscreen): the picture stays hidden while a
// redraw lets events run, a resize ends with one finished picture, and the
// tool pane stays over the picture through scrolling, resizing and redrawing.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "forms/form1.h"
#include "forms/main_window_frame.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "picture/score_picture.h"
#include "startup_fixture.h"
#include "support/generated_score.h"

namespace nuvelo {
namespace {

class RenderWindowTest : public test::WiredAppTest {
protected:
    // Opens a generated score of every line, through the Open command.
    void OpenLongScore() {
        QByteArray file = "\"Nuvelo4 ZEL File\"\r\n\"Long\"\r\n";
        for (const QByteArray& line : test::GeneratedScoreLines(ScoreLineCapacity, 21)) {
            file += line + "\r\n";
        }
        const QString path = TempPath(QStringLiteral("long.zel"));
        ASSERT_TRUE(test::WriteFileBytes(path, file));
        dialogs.QueueOpenFile(path);
        emit app->Form().LoadFile->mouseDown(1, 0, 0, 0);
        ASSERT_GE(app->Document.ScoreLineCount, ScoreLineCapacity - 1);
    }

    // Whether the picture was hidden at every chance a render gave events.
    void WatchRenderPumps(Form1& f) {
        pump.At(
            [this, &f](int, PumpPoint point) {
                if (point == PumpPoint::RenderLine) {
                    picShownDuringRender.push_back(!f.Pic->isHidden());
                }
                return false;
            },
            [] {});
    }

    // As on a wide screen: the picture runs under the pane's left half.
    static void PlacePaneOverPicture(Form1& f) {
        f.ComPic->move(f.Pic->geometry().right() - f.ComPic->width() / 2, 3);
        QApplication::processEvents();
    }

    // The tool pane lies over the picture where they overlap: what a click
    // at the pane's left half reaches, and the stacking of the two.
    static void ExpectPaneOnTop(Form1& f) {
        QApplication::processEvents();
        if (!f.ComPic->geometry().intersects(f.Pic->geometry())) {
            // A render placed the pane for a wider window than the test's.
            PlacePaneOverPicture(f);
        }
        const QRect pane = f.ComPic->geometry();
        const QRect overlap = pane.intersected(f.Pic->geometry());
        ASSERT_FALSE(overlap.isEmpty());
        QWidget* hit = f.childAt(overlap.center());
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == f.ComPic || f.ComPic->isAncestorOf(hit)) << hit->objectName().toStdString();
        const QObjectList& children = f.children();
        EXPECT_GT(children.indexOf(f.ComPic), children.indexOf(f.Pic));

        // What the window shows there once its updates are painted: the pane
        // as the pane paints itself, not the score.
        QApplication::processEvents();
        const QImage shown = f.screen()->grabWindow(f.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage paneItself = f.ComPic->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shown.isNull());
        const QPoint at = f.ComPic->mapTo(&f, QPoint(0, 0));
        int differing = 0;
        for (int y = 0; y < paneItself.height(); y += 2) {
            for (int x = 0; x < paneItself.width(); x += 2) {
                const QPoint p = at + QPoint(x, y);
                if (shown.rect().contains(p) && shown.pixel(p) != paneItself.pixel(x, y)) {
                    ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }

    std::vector<bool> picShownDuringRender;
};

TEST_F(RenderWindowTest, ThePictureIsHiddenWhileARedrawRunsAndAResizeEndsWithOnePicture) {
    Application& a = Started();
    Form1& f = a.Form();
    OpenLongScore();
    WatchRenderPumps(f);
    const std::vector<PictureItem> opened = f.Picture().Items();

    // A direct redraw, as every edit ends.
    a.Commands.RenderScore();
    ASSERT_FALSE(picShownDuringRender.empty());
    EXPECT_EQ(std::count(picShownDuringRender.begin(), picShownDuringRender.end(), true), 0);
    EXPECT_FALSE(f.Pic->isHidden());

    // The redraw after a resize.
    picShownDuringRender.clear();
    const int clears = f.Picture().ClearCount();
    wiring->Frame().FormResize();
    ASSERT_TRUE(QMetaObject::invokeMethod(f.TimerResizing, "timeout"));
    ASSERT_FALSE(picShownDuringRender.empty());
    EXPECT_EQ(std::count(picShownDuringRender.begin(), picShownDuringRender.end(), true), 0);
    EXPECT_FALSE(f.Pic->isHidden());
    // One render of two passes: cleared at its set-up and before its second pass.
    EXPECT_EQ(f.Picture().ClearCount(), clears + 2);
    EXPECT_EQ(f.Picture().Items().size(), opened.size());
}

TEST_F(RenderWindowTest, TheToolPaneStaysOverThePicture) {
    Application& a = Started();
    Form1& f = a.Form();
    OpenLongScore();
    ASSERT_GT(f.PicScroll->maximum(), 10);
    QApplication::processEvents();
    PlacePaneOverPicture(f);
    ExpectPaneOnTop(f);
    // Whatever stacked the picture over the pane, the next scroll puts it back under.
    f.Pic->raise();

    // Page down on the scroll bar's track, twice, then back up.
    f.PicScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    f.PicScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ExpectPaneOnTop(f);
    f.PicScroll->triggerAction(QAbstractSlider::SliderPageStepSub);
    ExpectPaneOnTop(f);

    wiring->Frame().FormResize();
    ExpectPaneOnTop(f);
    ASSERT_TRUE(QMetaObject::invokeMethod(f.TimerResizing, "timeout"));
    ExpectPaneOnTop(f);
    a.Commands.RenderScore();
    ExpectPaneOnTop(f);
}

}  // namespace
}  // namespace nuvelo
