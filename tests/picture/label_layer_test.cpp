/*
 * Checks that LabelLayer keeps element labels reachable by index with no creation step, and makes
 * measure labels beyond number 1 only through CreateMeasLabel; indexes outside either table give a
 * label that drops every change. Labels size themselves from FixedTextMetrics at 0.55 em per
 * character by 1.2 em, with 20 twips to the em per point. Hit testing and paint order follow one
 * stacking: measure labels at the bottom, element labels above them by rising index, and element 0
 * on top. Hit testing skips hidden and disabled labels, painting skips hidden ones, and a change
 * listener hears changes to real labels only.
 */
#include <gtest/gtest.h>

#include "platform/legacy_color.h"
#include "picture/label_layer.h"

namespace nuvelo {
namespace {

class LabelLayerTest : public ::testing::Test {
protected:
    // Shows a label with a one-character caption of 0.55 × 400 by 1.2 × 400 twips
    // (220 × 480) at (left, top).
    ScoreLabel& Show(ScoreLabel& label, double left, double top) {
        label.SetFontSize(20.0);
        label.SetCaption("x");
        label.Move(left, top);
        label.SetVisible(true);
        return label;
    }

    // Declared before layer because members are built in declaration order and layer is given this
    // object when it is constructed.
    FixedTextMetrics metrics;
    LabelLayer layer{metrics};
};

TEST_F(LabelLayerTest, AllElementLabelsExistAndMeasureLabelsAreMadeOnDemand) {
    // Indexes 0, 1, 57 and 2048 are all usable. The next test shows 2049 is ignored, so 2048 is
    // the last element index.
    for (int i : {0, 1, 57, 2048}) {
        layer.L(i).SetCaption("c");
        EXPECT_EQ(layer.L(i).Caption(), "c") << i;
    }
    // Before anything is created, only measure label 1 exists.
    EXPECT_TRUE(layer.MeasLabelExists(1));
    EXPECT_FALSE(layer.MeasLabelExists(2));
    EXPECT_EQ(layer.MeasLabelCount(), 1);

    layer.MeasLabel(7).SetCaption("7");  // not made yet: passed over
    EXPECT_FALSE(layer.MeasLabelExists(7));
    layer.CreateMeasLabel(7).SetCaption("7");
    EXPECT_TRUE(layer.MeasLabelExists(7));
    EXPECT_EQ(layer.MeasLabel(7).Caption(), "7");
    EXPECT_FALSE(layer.MeasLabel(7).Visible());
    // The count follows the highest number made, 7, although only labels 1 and 7 exist. A newly
    // created measure label starts hidden.
    EXPECT_EQ(layer.MeasLabelCount(), 7);
    // Creating it again keeps what it holds.
    EXPECT_EQ(layer.CreateMeasLabel(7).Caption(), "7");
}

TEST_F(LabelLayerTest, IndexesOutsideTheTablesAreIgnored) {
    // For indexes -1, 2049 and 100000 the layer hands back a label whose changes are lost: on the
    // next lookup its caption is empty and it is hidden again.
    for (int i : {-1, 2049, 100000}) {
        ScoreLabel& label = layer.L(i);
        label.SetCaption("lost");
        label.SetVisible(true);
        EXPECT_EQ(layer.L(i).Caption(), "") << i;
        EXPECT_FALSE(layer.L(i).Visible()) << i;
    }
    // Measure numbers 0 and -3 lie below the table and 2047 lies outside it, so CreateMeasLabel
    // makes none of them.
    for (int n : {0, -3, 2047}) {
        layer.CreateMeasLabel(n).SetCaption("lost");
        EXPECT_FALSE(layer.MeasLabelExists(n)) << n;
        EXPECT_EQ(layer.MeasLabel(n).Caption(), "") << n;
    }
    const LabelLayer& constLayer = layer;
    EXPECT_EQ(constLayer.L(5000).Caption(), "");
    // With no label shown, a hit test at the origin finds nothing.
    EXPECT_FALSE(layer.HitTest({0, 0}).has_value());
}

TEST_F(LabelLayerTest, LabelsSizeThemselvesToTheirCaption) {
    ScoreLabel& label = layer.L(12);
    label.SetFontName("ZelF31");
    label.SetFontSize(30.0);  // 600 twips an em
    label.SetCaptionCodes(QByteArray("q."));
    // "q." has two characters, so the label is 2 × 0.55 × 600 = 660 wide and 1.2 × 600 = 720 high.
    // Setting the font size to 15 resizes it at once to 330, and an empty caption gives width 0.
    EXPECT_DOUBLE_EQ(label.Width(), 2 * 0.55 * 600);
    EXPECT_DOUBLE_EQ(label.Height(), 1.2 * 600);
    EXPECT_EQ(label.CaptionCodes(), QByteArray("q."));
    label.SetFontSize(15.0);
    EXPECT_DOUBLE_EQ(label.Width(), 2 * 0.55 * 300);
    label.SetCaption("");
    EXPECT_DOUBLE_EQ(label.Width(), 0.0);

    // With auto-size off, a width set by hand survives a caption change.
    label.SetAutoSize(false);
    label.SetWidth(1000);
    label.SetCaption("abc");
    EXPECT_DOUBLE_EQ(label.Width(), 1000);
}

TEST_F(LabelLayerTest, LabelsKeepTheirLooks) {
    ScoreLabel& label = layer.L(3);
    // A fresh label is transparent, unboxed and hidden.
    EXPECT_TRUE(label.Transparent());
    EXPECT_EQ(label.BorderStyle(), 0);
    EXPECT_FALSE(label.Visible());
    label.SetBorderStyle(1);
    // LegacyColor 0xFF0000 reads back as (0, 0, 255), so the legacy number keeps red in its low
    // byte.
    label.SetForeColor(LegacyColor(0xFF0000));
    label.SetBackColor(QColor(255, 255, 0));
    label.SetTransparent(false);
    EXPECT_EQ(label.BorderStyle(), 1);
    EXPECT_EQ(label.ForeColor(), QColor(0, 0, 255));
    EXPECT_EQ(label.BackColor(), QColor(255, 255, 0));
    EXPECT_FALSE(label.Transparent());
}

TEST_F(LabelLayerTest, HitTestingFollowsTheStacking) {
    // Each shown label is 220 × 480 twips, so L(0) covers x 1000..1219 and y 1000..1479, and L(12)
    // reaches x 1319. Measure 3 lies under L(0), and measure 4 stands alone. At (1250, 1050), L(0)
    // has already ended, which leaves 57 over 12.
    Show(layer.L(0), 1000, 1000);
    Show(layer.L(57), 1050, 1000);
    Show(layer.L(12), 1100, 1000);
    Show(layer.CreateMeasLabel(3), 1000, 1000);
    Show(layer.CreateMeasLabel(4), 5000, 5000);
    Show(layer.L(30), 8000, 8000);
    // L(30) is disabled and L(31) is hidden; both are missed by HitTest even though they are in
    // place.
    layer.L(30).SetEnabled(false);
    Show(layer.L(31), 9000, 9000);
    layer.L(31).SetVisible(false);

    struct Case {
        double x;
        double y;
        std::optional<LabelHit> hit;
    };
    const Case cases[] = {
        {1050, 1050, LabelHit{LabelKind::Element, 0}},    // the pen lies over everything
        {1219, 1479, LabelHit{LabelKind::Element, 0}},    // last twip inside
        {1250, 1050, LabelHit{LabelKind::Element, 57}},   // a higher index over a lower one
        {1300, 1050, LabelHit{LabelKind::Element, 12}},
        {1321, 1050, std::nullopt},                       // right edge is outside
        {1050, 1480, std::nullopt},                       // bottom edge is outside
        {5100, 5100, LabelHit{LabelKind::Measure, 4}},
        {8100, 8100, std::nullopt},                       // disabled
        {9100, 9100, std::nullopt},                       // hidden
        {999, 1050, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layer.HitTest({c.x, c.y}), c.hit) << c.x << ", " << c.y;
    }

    // Element labels lie over measure labels; with them hidden the measure label is hit.
    layer.L(0).SetVisible(false);
    layer.L(57).SetVisible(false);
    EXPECT_EQ(layer.HitTest({1050, 1050}), (LabelHit{LabelKind::Measure, 3}));
}

TEST_F(LabelLayerTest, PaintOrderIsBottomFirstAndOnlyVisible) {
    // All four labels sit at the origin. Measure 1 is hidden and left out, and the order runs from
    // bottom to top: measure 2, then element 2, then 9, and finally 0.
    Show(layer.L(0), 0, 0);
    Show(layer.L(9), 0, 0);
    Show(layer.L(2), 0, 0);
    Show(layer.CreateMeasLabel(2), 0, 0);
    layer.MeasLabel(1).SetVisible(false);
    std::vector<LabelHit> order;
    for (const auto& entry : layer.PaintOrder()) {
        order.push_back(entry.first);
    }
    const std::vector<LabelHit> expected{{LabelKind::Measure, 2},
                                         {LabelKind::Element, 2},
                                         {LabelKind::Element, 9},
                                         {LabelKind::Element, 0}};
    EXPECT_EQ(order, expected);
}

TEST_F(LabelLayerTest, ChangesAreReportedButNotThoseOfIgnoredIndexes) {
    // Showing L(5), then creating and captioning measure 2, gives two reports between them. Index
    // 9999 is outside the table and measure 99 was never made, so changes through them report
    // nothing.
    int changes = 0;
    layer.SetChangeListener([&] { ++changes; });
    layer.L(5).SetVisible(true);
    layer.CreateMeasLabel(2).SetCaption("2");
    EXPECT_EQ(changes, 2);
    layer.L(9999).SetVisible(true);
    layer.MeasLabel(99).SetVisible(true);
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace nuvelo
