/*
 * Checks that ScorePicture records drawing as lines, arcs and texts, tracking a current position,
 * a pen and a font, and measuring text through FixedTextMetrics. Each item keeps the pen width,
 * style, colour or font that was in force when it was drawn. Print and Line move the current
 * position, and Clear drops every item and returns the position to the origin. Texts keep the
 * bytes they were printed from, Extent bounds every item, and a change listener hears each drawing
 * call and each Clear.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/legacy_color.h"
#include "picture/score_picture.h"

namespace nuvelo {
namespace {

class ScorePictureTest : public ::testing::Test {
protected:
    // Declared before pic because members are built in declaration order and pic is given this
    // object at construction.
    FixedTextMetrics metrics;
    ScorePicture pic{metrics};
};

TEST_F(ScorePictureTest, PrintPutsTextAtTheCurrentPositionAndMovesBelowIt) {
    pic.SetFontName("ZelF31");
    pic.SetFontSize(30.0);
    pic.SetCurrentX(750.0);
    pic.SetCurrentY(4125.0);
    pic.Print(QByteArray("&"));

    // The text is found by the bytes it was printed from. The entry keeps the position and font at
    // print time, with black as the default colour.
    const auto texts = pic.TextsWithBytes("&");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[0].x, 750.0);
    EXPECT_DOUBLE_EQ(texts[0].y, 4125.0);
    EXPECT_EQ(texts[0].font.name, "ZelF31");
    EXPECT_DOUBLE_EQ(texts[0].font.size, 30.0);
    EXPECT_EQ(texts[0].color, QColor(Qt::black));
    // The next line starts at the left edge, one line (1.2 em of 600 twips) lower.
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 0.0);
    EXPECT_DOUBLE_EQ(pic.CurrentY(), 4125.0 + 720.0);
    // Reading the size back gives exactly what was set.
    pic.SetFontSize(50.0 * 0.6);
    EXPECT_EQ(pic.FontSize(), 50.0 * 0.6);
}

TEST_F(ScorePictureTest, GlyphCodesMapOneToOneAndNeverThroughACodePage) {
    // 145 (measure repeat), 174 (32nd rest) and 216 (augmentation dot) are
    // letters or punctuation in Windows-1256; as glyph codes they stay themselves.
    const QByteArray codes("\x91\xae\xd8\x80", 4);
    // Printing raw bytes marks the text printedAsBytes and widens each byte to the character of
    // the same value, so 0x91 becomes U+0091. MusicFontCodes turns these back into the same bytes;
    // a character above 0xFF has no such code and becomes "?".
    pic.Print(codes);
    const auto texts = pic.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].printedAsBytes);
    EXPECT_EQ(texts[0].bytes, codes);
    ASSERT_EQ(texts[0].text.size(), 4);
    EXPECT_EQ(texts[0].text[0].unicode(), 0x91);
    EXPECT_EQ(texts[0].text[1].unicode(), 0xAE);
    EXPECT_EQ(texts[0].text[2].unicode(), 0xD8);
    EXPECT_EQ(texts[0].text[3].unicode(), 0x80);
    EXPECT_EQ(MusicFontCodes(texts[0].text), codes);
    EXPECT_EQ(MusicFontCodes(QString::fromUtf8("\u06cc")), QByteArray("?"));
}

TEST_F(ScorePictureTest, TextsPrintedAsStringsAreFoundByText) {
    // Text printed as a QString is found by TextsWithText.
    pic.Print(QString::fromUtf8("\u0633\u0644\u0627\u0645"));
    EXPECT_EQ(pic.TextsWithText(QString::fromUtf8("\u0633\u0644\u0627\u0645")).size(), 1u);
    EXPECT_TRUE(pic.TextsWithBytes(QByteArray()).empty());
}

TEST_F(ScorePictureTest, LinesKeepThePenTheyWereDrawnWith) {
    // The first line uses the defaults: width 1, solid style, black. LegacyColor(255) reads back
    // as pure red.
    pic.Line(0, 0, 1000, 0);
    pic.SetDrawWidth(3);
    pic.SetDrawStyle(DrawStyle::Dot);
    pic.Line(10, 20, 30, 40, LegacyColor(255));
    pic.SetDrawWidth(0);  // the pen is never thinner than one pixel
    pic.Line(1, 1, 2, 2);

    const auto lines = pic.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].width, 1);
    EXPECT_EQ(lines[0].style, DrawStyle::Solid);
    EXPECT_EQ(lines[0].color, QColor(Qt::black));
    EXPECT_EQ(lines[1].width, 3);
    EXPECT_EQ(lines[1].style, DrawStyle::Dot);
    EXPECT_EQ(lines[1].color, QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(lines[1].x1, 10);
    EXPECT_DOUBLE_EQ(lines[1].y2, 40);
    EXPECT_EQ(lines[2].width, 1);
    // A line leaves the current position at its end.
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 2);
    EXPECT_DOUBLE_EQ(pic.CurrentY(), 2);
}

TEST_F(ScorePictureTest, ArcsAndClear) {
    // Centre, radius and both angles are stored as given, in the default black.
    pic.Arc(2000, 3000, 1175, 1.06, 2.16);
    const auto arcs = pic.Arcs();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_DOUBLE_EQ(arcs[0].cx, 2000);
    EXPECT_DOUBLE_EQ(arcs[0].radius, 1175);
    EXPECT_DOUBLE_EQ(arcs[0].startAngle, 1.06);
    EXPECT_DOUBLE_EQ(arcs[0].endAngle, 2.16);
    EXPECT_EQ(arcs[0].color, QColor(Qt::black));

    pic.SetCurrentX(500);
    // Clear also increments ClearCount and puts the current position back at the origin, even
    // after SetCurrentX(500).
    pic.Clear();
    EXPECT_TRUE(pic.Items().empty());
    EXPECT_EQ(pic.ClearCount(), 1);
    EXPECT_DOUBLE_EQ(pic.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(pic.CurrentY(), 0);
}

TEST_F(ScorePictureTest, ExtentCoversLinesArcsAndTexts) {
    // An empty picture has a null extent.
    EXPECT_TRUE(pic.Extent().isNull());
    pic.Line(100, 200, 100, 5000);  // a vertical line still counts
    pic.Arc(3000, 1000, 500, 0, std::numbers::pi);
    pic.SetFontSize(10);
    pic.SetCurrentX(4000);
    pic.SetCurrentY(6000);
    pic.Print(QString("ab"));  // 220 × 240 twips by the fixed metrics
    // At 10 points the em is 200 twips, so "ab" is 2 × 0.55 × 200 = 220 wide and 1.2 × 200 = 240
    // high, ending at 4220 and 6240. The zero-width line alone supplies left 100 and top 200.
    const QRectF extent = pic.Extent();
    EXPECT_DOUBLE_EQ(extent.left(), 100);
    EXPECT_DOUBLE_EQ(extent.top(), 200);
    EXPECT_DOUBLE_EQ(extent.right(), 4220);
    EXPECT_DOUBLE_EQ(extent.bottom(), 6240);
}

TEST_F(ScorePictureTest, EveryChangeIsReported) {
    int changes = 0;
    // Line, Print, Arc and Clear each report once: four calls give four changes.
    pic.SetChangeListener([&] { ++changes; });
    pic.Line(0, 0, 1, 1);
    pic.Print(QByteArray("q"));
    pic.Arc(0, 0, 1, 0, 1);
    pic.Clear();
    EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace nuvelo
