/*
 * Checks PutScoreGlyph, which shows a glyph through the label of a score line and may also print
 * it on the picture. The type of line the document holds at that index decides the label's font,
 * size, caption and visibility, and whether the glyph is printed. The edit view never prints a
 * note glyph but still fills its label. Further tests cover index 0, indices outside the score,
 * font sizes and view scale. They also cover the staff position, stem and ledger helpers and
 * SwapVariants.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "glyphs/glyph_output.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-4;

// One row per line type and view. The label is checked afterwards, along with what the picture
// printed and the glyph argument itself, which the call may change.
struct PutCase {
    const char* name;
    const char* line;  // ScoreLines(i); i is 7
    QByteArray glyph;
    bool edit;
    // Label 7 afterwards.
    bool textFont;  // else the music font
    double size;
    QString caption;
    bool visible;
    // Printed on the picture (empty: nothing) and the glyph after the call.
    QByteArray printed;
    // Empty rows show that PutScoreGlyph cleared the glyph passed in by reference.
    QByteArray glyphAfter;
};

TEST(PutScoreGlyph, LabelAndPictureByLineKindAndView) {
    // "L^", "L_" and "Lv" lines show the text after their two-character tag in the text font at
    // 15. In the plain view, "L^" and "L_" leave their label hidden. A final command ("LCfin" or
    // "Lcfin") is printed only in the plain view, where its caption is empty and the glyph is
    // kept.
    const PutCase cases[] = {
        {"note, plain", "35  8", "q", false, false, 30, QStringLiteral("q"), true, "q", "q"},
        {"note, edit", "35  8", "q", true, false, 30, QStringLiteral("q"), true, {}, "q"},
        {"measure text, edit", "L^Ms=12", "/", true, true, 15, QStringLiteral("Ms=12"), true, {}, {}},
        {"measure text, plain", "L^Ms=12", "/", false, true, 15, QStringLiteral("Ms=12"), false, {}, {}},
        {"microphone mark, plain", "L_MicOn", "/", false, true, 15, QStringLiteral("MicOn"), false, {}, {}},
        {"text line Lv, plain", "Lvabc", "/", false, true, 15, QStringLiteral("abc"), true, {}, {}},
        {"LV is no text line", "LVabc", "/", false, false, 30, QStringLiteral("/"), true, "/", "/"},
        {"command line, plain", "LCTOP=30", "C", false, true, 15, QStringLiteral("C"), true, {}, {}},
        {"command line, edit", "LCTOP=30", "C", true, true, 15, QStringLiteral("C"), true, {}, {}},
        {"lower-case lc is any other line", "lcTOP=30", "C", true, false, 30, QStringLiteral("C"), true, {}, "C"},
        {"final command, edit", "LCfin", "[", true, true, 15, QStringLiteral("C"), true, {}, "["},
        {"final command, plain", "LCfin", "[", false, true, 15, QString(), true, "[", "["},
        {"Lcfin is a final command", "Lcfin", "[", false, true, 15, QString(), true, "[", "["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        rig.SetEditMode(c.edit);
        rig.doc.ScoreLines[7] = c.line;
        // Border 1 is set beforehand so the check below can see the edit view reset it to 0.
        rig.labels.L(7).SetBorderStyle(1);
        // A copy, since PutScoreGlyph may change the glyph it is given.
        QByteArray glyph = c.glyph;
        PutScoreGlyph(rig.rc, 7, 10, 20.45, glyph);

        const ScoreLabel& label = rig.labels.L(7);
        EXPECT_EQ(label.FontName(), c.textFont ? QStringLiteral("DejaVu Sans") : QStringLiteral("ZelF31"));
        EXPECT_DOUBLE_EQ(label.FontSize(), c.size);
        EXPECT_EQ(label.Caption(), c.caption);
        EXPECT_EQ(label.Visible(), c.visible);
        EXPECT_NEAR(rig.Units(label.Left()), 10, kTol);
        EXPECT_NEAR(rig.Units(label.Top()), 20.45, kTol);
        // Edit view puts labels without border; plain view leaves the border.
        EXPECT_EQ(label.BorderStyle(), c.edit ? 0 : 1);
        EXPECT_EQ(glyph, c.glyphAfter);

        const auto texts = rig.pic.Texts();
        if (c.printed.isEmpty()) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].bytes, c.printed);
            // The label lies exactly over its printed copy.
            EXPECT_EQ(texts[0].x, label.Left());
            EXPECT_EQ(texts[0].y, label.Top());
        }
    }
}

// Index 0 prints the glyph in both views, even though the pen line holds a text line. Label 0's
// caption, position and visibility must stay as set here.
TEST(PutScoreGlyph, IndexZeroPrintsInBothViewsAndLeavesThePenLabel) {
    for (bool edit : {false, true}) {
        RenderRig rig;
        rig.SetEditMode(edit);
        rig.doc.PenLine() = "L^Ms=5";
        ScoreLabel& pen = rig.labels.L(0);
        pen.SetCaption(QStringLiteral("pen"));
        pen.Move(100, 200);
        pen.SetVisible(true);
        PutScoreGlyph(rig.rc, 0, 4, 5, QByteArray("\xD8"));
        const auto texts = rig.pic.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].bytes, QByteArray("\xD8"));
        EXPECT_NEAR(rig.Units(texts[0].x), 4, kTol);
        EXPECT_NEAR(rig.Units(texts[0].y), 5, kTol);
        EXPECT_EQ(pen.Caption(), QStringLiteral("pen"));
        EXPECT_EQ(pen.Left(), 100);
        EXPECT_EQ(pen.Top(), 200);
        EXPECT_TRUE(pen.Visible());
    }
}

TEST(PutScoreGlyph, IndexOutsideTheScoreDrawsNothing) {
    // Each of these indices lies outside the score lines, so nothing may reach the picture.
    for (int index : {-1, 2049, 100000}) {
        RenderRig rig;
        PutScoreGlyph(rig.rc, index, 4, 5, QByteArray("q"));
        EXPECT_TRUE(rig.pic.Items().empty()) << index;
    }
}

// Even with TextSizeFactor at 2, both labels and the printed "3" take the picture's current font
// size of 30/2.2.
TEST(PutScoreGlyph, SizesFollowThePictureAndTheTextFactor) {
    RenderRig rig;
    rig.doc.ScoreLines[5] = "L-text";
    rig.doc.ScoreLines[6] = "35  8";
    rig.state.TextSizeFactor = 2;
    rig.pic.SetFontSize(30 / 2.2);
    PutScoreGlyph(rig.rc, 5, 1, 1, QByteArray("/"));
    PutScoreGlyph(rig.rc, 6, 1, 1, QByteArray("3"));
    EXPECT_DOUBLE_EQ(rig.labels.L(5).FontSize(), 30 / 2.2);
    EXPECT_DOUBLE_EQ(rig.labels.L(6).FontSize(), 30 / 2.2);
    ASSERT_EQ(rig.Printed("3").size(), 1u);
    EXPECT_DOUBLE_EQ(rig.Printed("3")[0].font.size, 30 / 2.2);
}

// Units map to coordinates as units × 250 × ViewScale. For example, at 0.4, x 12.34 gives 1234,
// and the label must match the printed glyph exactly at every scale.
TEST(PutScoreGlyph, LabelLiesOverItsPrintedCopyAtEveryViewSize) {
    for (double scale : {0.4, 0.6, 0.8}) {
        RenderRig rig;
        rig.state.ViewScale = scale;
        rig.doc.ScoreLines[9] = "41  8";
        PutScoreGlyph(rig.rc, 9, 12.34, 17.89, QByteArray("h"));
        const auto printed = rig.Printed("h");
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].x, rig.labels.L(9).Left());
        EXPECT_EQ(printed[0].y, rig.labels.L(9).Top());
        EXPECT_NEAR(printed[0].x, 12.34 * 250 * scale, 1e-2);
    }
}

// Position counts staff steps from step 3, octave 3 (position 0). Stems point down from position 5
// upward. Positions 10 and −2 need ledger lines, while 9 and −1 do not, matching the thresholds
// tested for DrawLedgerLines.
TEST(StaffCoordinates, PositionsStemsAndLedgerThresholds) {
    struct Case {
        int step, octave, position;
        bool stemDown, ledger;
    };
    const Case cases[] = {
        {3, 3, 0, false, false}, {7, 3, 4, false, false}, {1, 4, 5, true, false}, {5, 4, 9, true, false},
        {6, 4, 10, true, true},  {2, 3, -1, false, false}, {1, 3, -2, false, true}, {8, 4, 12, true, true},
    };
    for (const auto& c : cases) {
        const int pos = StaffPosition(c.step, c.octave);
        EXPECT_EQ(pos, c.position);
        EXPECT_EQ(StemDown(pos), c.stemDown) << pos;
        EXPECT_EQ(NeedsLedgerLines(StaffHeight(pos)), c.ledger) << pos;
    }
}

// Swaps work both for QVariants holding different types and for plain doubles.
TEST(SwapVariants, ExchangesANumberAndAText) {
    QVariant a = 12.5;
    QVariant b = QStringLiteral("text");
    SwapVariants(a, b);
    EXPECT_EQ(a, QVariant(QStringLiteral("text")));
    EXPECT_EQ(b, QVariant(12.5));
    double x = 1;
    double y = 2;
    SwapVariants(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

}  // namespace
}  // namespace nuvelo
