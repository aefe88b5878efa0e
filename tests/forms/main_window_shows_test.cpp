#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "support/qt_app.h"

namespace nuvelo {
namespace {

// Shows the main window maximised with a small picture in its score view and
// checks that it paints. Set NUVELO_KEEP_PNG to a path to keep the grab for a
// look; under Xvfb (QT_QPA_PLATFORM=xcb) it runs on a real X display.
TEST(MainWindowShows, WithItsPanesAndPlaceholders) {
    test::EnsureQtApplication();
    FontTextMetrics metrics;
    Form1 form(Edition{"B Nazanin"}, metrics);
    ScorePicture& pic = form.Picture();
    pic.SetFontName("DejaVu Sans");
    pic.SetFontSize(18);
    for (int i = 0; i < 5; ++i) {
        pic.Line(750, 1500 + i * 150, 9000, 1500 + i * 150);
    }
    pic.SetCurrentX(900);
    pic.SetCurrentY(450);
    pic.Print(QString("Pic"));
    ScoreLabel& pen = form.Labels().L(0);
    pen.SetFontName("DejaVu Sans");
    pen.SetFontSize(14);
    pen.SetCaption("L(0)");
    pen.SetBorderStyle(1);
    pen.SetForeColor(QColor(255, 0, 0));
    pen.Move(1500, 2400);
    pen.SetVisible(true);
    form.Pic->show();
    form.EditorFrame->show();
    SetTwipsLeft(form.Pic, 2400 + 360);

    form.showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.ComPic->isVisible());
    EXPECT_GT(form.width(), 0);
    // The pane stands at the right edge of the window, whatever size it got.
    EXPECT_NEAR(TwipsLeft(form.ComPic) + TwipsWidth(form.ComPic) + 20, TwipsWidth(&form), 1e-6);

    const QImage image = form.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString keep = qEnvironmentVariable("NUVELO_KEEP_PNG");
    if (!keep.isEmpty()) {
        image.save(keep, "PNG");
    }
    // The window colour shows between the panes.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() - 3)), QColor(255, 255, 192));
}

}  // namespace
}  // namespace nuvelo
