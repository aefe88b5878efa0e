/*
 * Checks how DrawLedgerLines and DrawDot place their output, each time on a fresh RenderRig with
 * the staff at 30 and the cursor at 12. The ledger cases compare the line segments on the picture,
 * and the dot cases compare where the dot is printed and what GlyphY becomes. Every case also
 * checks DrawX afterwards: ledger lines and the dot beside a head leave it at 12, while a staccato
 * dot moves it by stem direction.
 */
#include <gtest/gtest.h>

#include "glyphs/dots_ledgers.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-4;

// Heights come out nearest the staff first. For example, h 7.5 gives heights 5, 6 and 7, so the
// lines sit at y 25, 24 and 23.
TEST(DrawLedgerLines, LinesAroundTheThresholds) {
    struct Case {
        double h;
        std::vector<int> heights;
    };
    const Case cases[] = {
        {5, {5}},   {5.5, {5}},     {6, {5, 6}},   {7.5, {5, 6, 7}},
        {-1, {-1}}, {-1.5, {-1}},   {-2.5, {-1, -2}}, {-3, {-1, -2, -3}},
        // The spaces just outside the staff need none (callers do not call).
        {4.5, {}},  {-0.5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        RenderRig rig;
        rig.state.StaffY = 30;
        rig.state.DrawX = 12;
        DrawLedgerLines(rig.rc, c.h);
        const auto lines = rig.pic.Lines();
        ASSERT_EQ(lines.size(), c.heights.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // Every ledger line has the same fixed span around DrawX, from 11.6 to 14.0.
            EXPECT_NEAR(rig.Units(lines[i].x1), 11.6, kTol);
            EXPECT_NEAR(rig.Units(lines[i].x2), 14.0, kTol);
            // The line's y is StaffY minus its height, so height -2 lies at y 32, below the staff.
            EXPECT_NEAR(rig.Units(lines[i].y1), 30 - c.heights[i], kTol);
            EXPECT_NEAR(rig.Units(lines[i].y2), 30 - c.heights[i], kTol);
        }
        // Drawing ledger lines must not move the cursor.
        EXPECT_EQ(rig.state.DrawX, 12);
    }
}

TEST(DrawDot, AugmentationDotBesideAHeadOnALineOrInASpace) {
    struct Case {
        int step, octave;
        QByteArray layer;
        double y;  // from StaffY
    };
    // The dot stands a fixed distance above the head's height: 5.25 for a head on a line and 4.95
    // for one in a space. For example, step 4, octave 3 is h 0.5, so the dot lands at 30 − 0.5 −
    // 4.95 = 24.55.
    const Case cases[] = {
        {3, 3, "2", -0.0 - 5.25},  // bottom line
        {4, 3, "2", -0.5 - 4.95},  // first space
        {7, 3, "", -2 - 5.25},     // middle line; any layer but "finger"
        {1, 4, "note", -2.5 - 4.95},
        {1, 3, "2", 1 - 5.25},     // below the staff, on a ledger line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step + 10 * c.octave);
        RenderRig rig;
        rig.state.StaffY = 30;
        rig.state.DrawX = 12;
        rig.state.DxfLayer = c.layer;
        rig.state.StemDir = "UP";
        DrawDot(rig.rc, c.step, c.octave, QByteArray("P"));
        const auto dots = rig.Printed("\xD8");
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_NEAR(rig.Units(dots[0].x), 12, kTol);
        EXPECT_NEAR(rig.Units(dots[0].y), 30 + c.y, kTol);
        // GlyphY is left at the dot's height.
        EXPECT_NEAR(rig.state.GlyphY, 30 + c.y, kTol);
        EXPECT_EQ(rig.state.DrawX, 12);
    }
}

TEST(DrawDot, StaccatoDotFollowsTheStem) {
    struct Case {
        QByteArray stemDir;
        double y;  // GlyphY after, from StaffY; NaN: unchanged
        double drawX;
    };
    // Head at step 7, octave 3: h = 2.
    const Case cases[] = {
        {"DOWN", -2 - 7.3, 12.5},
        {"UP", -2 - 4.4, 11.55},
        {" ", 0, 12},
        {"", 0, 12},
    };
    // With the layer set to "finger", DrawDot prints "." instead of the other dot. Its height and
    // DrawX depend on StemDir, and a blank or empty direction leaves both where they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stemDir.constData());
        RenderRig rig;
        rig.state.StaffY = 30;
        rig.state.DrawX = 12;
        rig.state.GlyphY = 30;  // left unchanged by a blank stem direction
        rig.state.DxfLayer = "finger";
        rig.state.StemDir = c.stemDir;
        DrawDot(rig.rc, 7, 3, QByteArray());
        const auto dots = rig.Printed(".");
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_NEAR(rig.state.DrawX, c.drawX, kTol);
        EXPECT_NEAR(rig.state.GlyphY, 30 + c.y, kTol);
        EXPECT_NEAR(rig.Units(dots[0].x), c.drawX, kTol);
        EXPECT_NEAR(rig.Units(dots[0].y), 30 + c.y, kTol);
        // The finger layer rules out the other dot entirely.
        EXPECT_TRUE(rig.Printed("\xD8").empty());
    }
}

}  // namespace
}  // namespace nuvelo
