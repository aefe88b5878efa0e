#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <numbers>

#include "platform/legacy_color.h"
#include "platform/twips.h"
#include "picture/label_layer.h"
#include "picture/picture_painter.h"
#include "picture/score_picture.h"
#include "support/qt_app.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

bool IsDark(QRgb p) { return qGray(p) < 128; }

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; }

bool IsWhite(QRgb p) { return qRed(p) > 240 && qGreen(p) < 256 && qGreen(p) > 240 && qBlue(p) > 240; }

class PicturePainterTest : public test::PlatformTest {
protected:
    void SetUp() override {
        test::PlatformTest::SetUp();
        test::EnsureQtApplication();
    }

    FixedTextMetrics metrics;
    ScorePicture pic{metrics};
    LabelLayer labels{metrics};
};

TEST_F(PicturePainterTest, TextIsPlacedByTheTopOfItsCell) {
    for (double dpi : {96.0, 120.0}) {
        ScorePicture p{metrics};
        p.SetFontName("DejaVu Sans");
        p.SetFontSize(30.0);
        p.SetCurrentX(300);
        p.SetCurrentY(600);
        p.Print(QString("H"));
        const QImage image = RenderPictureImage(p, nullptr, {dpi, 3000, 3000});

        QFont font("DejaVu Sans");
        font.setPointSizeF(30.0);
        const QFontMetricsF fm(font, &image);
        // The em of a 30-point font spans 600 twips at every DPI.
        EXPECT_NEAR(font.pointSizeF() * image.logicalDpiY() / 72.0, TwipsToPixels(600, dpi), 0.01);
        const double baseline = TwipsToPixels(600, dpi) + fm.ascent();

        int lowestInk = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (IsDark(image.pixel(x, y))) {
                    lowestInk = y;
                }
            }
        }
        // "H" stands on the baseline: its last row of ink is just above it.
        EXPECT_NEAR(lowestInk + 1, baseline, 1.5) << "dpi " << dpi;
    }
}

TEST_F(PicturePainterTest, ArcsTurnCounterClockwiseWithYDown) {
    // From 0 to π: the upper half of the circle.
    pic.SetDrawWidth(2);
    pic.Arc(3000, 3000, 1500, 0.0, std::numbers::pi);
    const QImage image = RenderPictureImage(pic, nullptr, {96.0, 6000, 6000});
    EXPECT_TRUE(IsDark(image.pixel(200, 100)));   // top of the circle
    EXPECT_TRUE(IsWhite(image.pixel(200, 300)));  // bottom of the circle
}

TEST_F(PicturePainterTest, OnlyTheVisiblePartIsPainted) {
    pic.SetDrawWidth(3);
    pic.Line(0, 300, 3000, 300);
    pic.Line(0, 2700, 3000, 2700);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    QPainter painter(&image);
    PaintPicture(painter, pic, 96.0, QRectF(0, 0, 3000, 1500));
    painter.end();
    EXPECT_TRUE(IsDark(image.pixel(100, 20)));
    EXPECT_EQ(image.pixel(100, 180), QColor(Qt::green).rgba());  // outside: untouched
}

TEST_F(PicturePainterTest, PngOfPrimitivesAndLabels) {
    // Real metrics here, so the labels fit their captions as in the program.
    const FontTextMetrics fontMetrics(96.0);
    LabelLayer labels{fontMetrics};
    pic.SetFontName("DejaVu Sans");
    pic.SetFontSize(20);
    // A staff of five lines, a red bar line (colour number 255) and a dotted line.
    for (int i = 0; i < 5; ++i) {
        pic.Line(750, 1500 + i * 150, 6750, 1500 + i * 150);
    }
    pic.SetDrawWidth(3);
    pic.Line(6000, 1500, 6000, 2100, LegacyColor(255));
    pic.SetDrawWidth(1);
    pic.SetDrawStyle(DrawStyle::Dot);
    pic.Line(750, 2700, 6750, 2700);
    pic.SetDrawStyle(DrawStyle::Solid);
    pic.Arc(3000, 2400, 600, 3.5, 5.9);
    pic.SetCurrentX(900);
    pic.SetCurrentY(300);
    pic.Print(QString("Nuvelo"));

    ScoreLabel& blue = labels.CreateMeasLabel(2);
    blue.SetFontName("DejaVu Sans");
    blue.SetFontSize(12);
    blue.SetCaption("2");
    blue.SetForeColor(LegacyColor(0xFF0000));
    blue.Move(5850, 1050);
    blue.SetVisible(true);

    ScoreLabel& boxed = labels.L(0);
    boxed.SetFontName("DejaVu Sans");
    boxed.SetFontSize(14);
    boxed.SetCaption("pen");
    boxed.SetBorderStyle(1);
    boxed.SetTransparent(false);
    boxed.SetBackColor(QColor(255, 255, 0));
    boxed.SetForeColor(QColor(255, 0, 0));
    boxed.Move(1500, 3000);
    boxed.SetVisible(true);

    ScoreLabel& hidden = labels.L(40);
    hidden.SetFontSize(40);
    hidden.SetCaption("HIDDEN");
    hidden.SetTransparent(false);
    hidden.SetBackColor(QColor(0, 0, 0));
    hidden.Move(4500, 3000);

    const QString keep = qEnvironmentVariable("NUVELO_KEEP_PNG");
    const QString path = keep.isEmpty() ? TempPath("primitives.png") : keep;
    ASSERT_TRUE(ExportPng(pic, &labels, path));
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The extent of what is drawn and a quarter inch more.
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil(TwipsToPixels(6750 + 360, 96))));

    EXPECT_TRUE(IsRed(image.pixel(400, 120)));   // the bar line at x 6000 twips
    EXPECT_TRUE(IsDark(image.pixel(200, 100)));  // top staff line
    const QRgb inPen = image.pixel(101, 201);    // just inside the pen label's box, a back-colour pixel
    EXPECT_TRUE(qRed(inPen) > 200 && qGreen(inPen) > 200 && qBlue(inPen) < 80);
    EXPECT_TRUE(IsWhite(image.pixel(310, 210)));  // where the hidden label would be
}

}  // namespace
}  // namespace nuvelo
