/*
 * Tests DrawBeamGroup by loading a pending group into the rig's drawing state, drawing it, and
 * comparing the recorded picture lines, converted to units, with worked coordinates. SetGroup
 * fills the state's beam arrays from index 1 and then sets the count, and every test calls it
 * before DrawBeamGroup. The expected lines come in a fixed order: all stems first, then for each
 * gap its primary beam followed by any extra beams chosen by the code. The tests also check that a
 * draw empties the group and how the pen width is left afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "glyphs/beams.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

// Tolerance, in units, for comparing coordinates after rig.Units has converted them.
constexpr double kTol = 1e-3;

// One note of a group: beam point, stem direction, and a code that picks extra beams for the gap
// ending at this entry; every test gives the first entry code 0.
struct Entry {
    double x;
    double y;
    int up;  // −1 stem up, 0 stem down
    int code;
};

// Expected line endpoints in units, listed in the order the picture records them.
struct Seg {
    double x1, y1, x2, y2;
};

// Puts a pending group of these entries (1..n) into the drawing state.
void SetGroup(RenderRig& rig, const std::vector<Entry>& entries) {
    DrawingState& s = rig.state;
    const size_t n = entries.size();
    // Index 0 is a zero placeholder and entries sit at 1..n, so each array is n + 1 long; assign
    // also discards whatever a previous group left.
    s.BeamX.assign(n + 1, 0.0);
    s.BeamY.assign(n + 1, 0.0);
    s.BeamUp.assign(n + 1, 0);
    s.BeamCode.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        s.BeamX[i + 1] = entries[i].x;
        s.BeamY[i + 1] = entries[i].y;
        s.BeamUp[i + 1] = entries[i].up;
        s.BeamCode[i + 1] = entries[i].code;
    }
    // A group of n entries gives a count of n, which is what DrawBeamGroup reads.
    s.BeamCount = static_cast<int>(n);
}

void ExpectLines(const RenderRig& rig, const std::vector<Seg>& expected) {
    const auto lines = rig.pic.Lines();
    // ASSERT stops on a size mismatch, so the loop below never indexes past either vector.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rig.Units(lines[i].x1), expected[i].x1, kTol);
        EXPECT_NEAR(rig.Units(lines[i].y1), expected[i].y1, kTol);
        EXPECT_NEAR(rig.Units(lines[i].x2), expected[i].x2, kTol);
        EXPECT_NEAR(rig.Units(lines[i].y2), expected[i].y2, kTol);
    }
}

// Worked numbers: an up stem at (10, 20) runs from (9.78, 23.5) to (9.78, 20) and its beam end
// sits at x 9.8; a down stem at (10, 30) runs from (9.76, 26.8) to the note. For code 24, the
// forward stub at offset −1.5 starts at (9.8, 28.5) and covers 0.4 of the 5-unit gap, ending at
// (11.8, 28.9).
TEST(DrawBeamGroup, WorkedExamplesStemsUpAndDown) {
    struct Case {
        const char* name;
        std::vector<Entry> group;
        std::vector<Seg> lines;
    };
    const Case cases[] = {
        {"stems up, code 20",
         {{10, 20, -1, 0}, {13, 19, -1, 20}},
         {{9.78, 23.5, 9.78, 20},
          {12.78, 22.5, 12.78, 19},
          {12.8, 19, 9.8, 20},
          {12.8, 19.75, 9.8, 20.75}}},
        {"stems down, code 24",
         {{10, 30, 0, 0}, {15, 31, 0, 24}},
         {{9.76, 26.8, 9.76, 30},
          {14.76, 27.8, 14.76, 31},
          {14.8, 31, 9.8, 30},
          {14.8, 30.25, 9.8, 29.25},
          {9.8, 28.5, 11.8, 28.9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        SetGroup(rig, c.group);
        DrawBeamGroup(rig.rc);
        ExpectLines(rig, c.lines);
        EXPECT_EQ(rig.state.BeamCount, 0);
    }
}

// One gap, stems up, sloped: beam points (9.8, 20) and (13.8, 22). A full
// line at offset o runs (13.8, 22 + o) to (9.8, 20 + o); a forward stub
// (9.8, 20 + o) to (11.4, 20.8 + o); a backward stub (13.8, 22 + o) to
// (12.2, 21.2 + o).
TEST(DrawBeamGroup, ExtraLinesByBeamCode) {
    // Forward stubs start at the left beam point and Backward stubs at the right one; each covers
    // 0.4 of the gap, so 1.6 of the 4 units here.
    enum Span { Full, Forward, Backward };
    struct Extra {
        Span span;
        double offset;
    };
    struct Case {
        int code;
        std::vector<Extra> extras;
    };
    const Case cases[] = {
        {10, {}},
        {11, {}},
        {15, {}},
        {21, {}},
        {14, {{Forward, 0.75}}},
        {20, {{Full, 0.75}}},
        {23, {{Full, 0.75}}},
        {25, {{Full, 0.75}}},
        {22, {{Backward, 0.75}}},
        {24, {{Full, 0.75}, {Forward, 1.5}}},
        {26, {{Forward, 0.75}, {Forward, 1.5}}},
        {30, {{Full, 0.75}, {Full, 1.46}}},
        {33, {{Full, 0.75}, {Full, 1.46}}},
        {35, {{Full, 0.75}, {Full, 1.46}}},
        {31, {{Full, 0.75}}},
        {32, {{Full, 0.75}, {Backward, 1.5}}},
        {36, {{Forward, 0.75}, {Forward, 1.46}}},
        {37, {{Backward, 0.75}, {Backward, 1.5}}},
        // Codes outside the table: the primary beam only.
        {12, {}},
        {27, {}},
        {34, {}},
        {99, {}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        RenderRig rig;
        SetGroup(rig, {{10, 20, -1, 0}, {14, 22, -1, c.code}});
        DrawBeamGroup(rig.rc);
        // Drawn in every case: the two stems, then the primary beam from right to left.
        std::vector<Seg> expected = {
            {9.78, 23.5, 9.78, 20}, {13.78, 25.5, 13.78, 22}, {13.8, 22, 9.8, 20}};
        for (const Extra& e : c.extras) {
            const double o = e.offset;
            switch (e.span) {
            case Full: expected.push_back({13.8, 22 + o, 9.8, 20 + o}); break;
            case Forward: expected.push_back({9.8, 20 + o, 11.4, 20.8 + o}); break;
            case Backward: expected.push_back({13.8, 22 + o, 12.2, 21.2 + o}); break;
            }
        }
        ExpectLines(rig, expected);
    }
}

// The second gap ends on an up stem, so its extra beam is at +0.75; the third ends on a down stem,
// so it is at −0.75.
TEST(DrawBeamGroup, OffsetsOfAGapFollowItsRightHandStem) {
    RenderRig rig;
    // Down, up, down: gap 2 moves its second beam down the picture, gap 3 up.
    SetGroup(rig, {{10, 30, 0, 0}, {13, 20, -1, 20}, {16, 30, 0, 20}});
    DrawBeamGroup(rig.rc);
    ExpectLines(rig, {{9.76, 26.8, 9.76, 30},
                      {12.78, 23.5, 12.78, 20},
                      {15.76, 26.8, 15.76, 30},
                      {12.8, 20, 9.8, 30},
                      {12.8, 20.75, 9.8, 30.75},
                      {15.8, 30, 12.8, 20},
                      {15.8, 29.25, 12.8, 19.25}});
}

TEST(DrawBeamGroup, PenWidthsAtEachViewSize) {
    struct Case {
        double viewScale;
        int stem, beam, after;
    };
    const Case cases[] = {{0.4, 1, 2, 1}, {0.6, 1, 2, 1}, {0.8, 1, 3, 1}, {2.4, 3, 7, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewScale);
        RenderRig rig;
        rig.state.ViewScale = c.viewScale;
        // Presetting width 5 shows that the widths drawn come from the view scale and not from the
        // pen already set.
        rig.pic.SetDrawWidth(5);
        // Code 30 adds two full beams, so there are two stems and three beams: five lines.
        SetGroup(rig, {{10, 20, -1, 0}, {13, 19, -1, 30}});
        DrawBeamGroup(rig.rc);
        const auto lines = rig.pic.Lines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].width, c.stem);
        EXPECT_EQ(lines[1].width, c.stem);
        for (size_t i = 2; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].width, c.beam);
        }
        EXPECT_EQ(rig.pic.DrawWidth(), c.after);
    }
}

TEST(DrawBeamGroup, OneEntryDrawsItsStemThenTheGroupIsEmpty) {
    RenderRig rig;
    rig.pic.SetDrawWidth(4);
    SetGroup(rig, {{10, 30, 0, 0}});
    DrawBeamGroup(rig.rc);
    // With one entry there is no gap, so only the stem is drawn.
    ExpectLines(rig, {{9.76, 26.8, 9.76, 30}});
    EXPECT_EQ(rig.state.BeamCount, 0);
    EXPECT_EQ(rig.pic.DrawWidth(), 1);
    // The arrays keep their values; only the count empties the group.
    EXPECT_EQ(rig.state.BeamX[1], 10);

    // Nothing pending: nothing drawn, and the pen stays as it is.
    rig.pic.SetDrawWidth(4);
    // The count is now zero, so this call must draw nothing and leave the pen at 4.
    DrawBeamGroup(rig.rc);
    EXPECT_EQ(rig.pic.Lines().size(), 1u);
    EXPECT_EQ(rig.pic.DrawWidth(), 4);
}

TEST(DrawBeamGroup, LongGroupDrawsEveryStemAndGap) {
    RenderRig rig;
    std::vector<Entry> group;
    for (int i = 0; i < 14; ++i) {
        group.push_back({10.0 + 3 * i, 20.0 + (i % 3), -1, i == 0 ? 0 : 20});
    }
    SetGroup(rig, group);
    DrawBeamGroup(rig.rc);
    const auto lines = rig.pic.Lines();
    // 14 stems, then 13 gaps of a primary and a second beam each.
    ASSERT_EQ(lines.size(), 14u + 13u * 2u);
    // lines[13] is the last of the 14 stems, at x 49 − 0.22.
    EXPECT_NEAR(rig.Units(lines[13].x1), 10 + 3 * 13 - 0.22, kTol);
    // The second-to-last line is gap 13's primary beam, drawn from (48.8, 21) back to x 45.8.
    const PictureLine& lastBeam = lines[lines.size() - 2];
    EXPECT_NEAR(rig.Units(lastBeam.x1), 10 + 3 * 13 - 0.2, kTol);
    EXPECT_NEAR(rig.Units(lastBeam.y1), 20 + 13 % 3, kTol);
    EXPECT_NEAR(rig.Units(lastBeam.x2), 10 + 3 * 12 - 0.2, kTol);
    EXPECT_EQ(rig.state.BeamCount, 0);
}

TEST(DrawBeamGroup, CountBeyondTheStoredEntriesDrawsOnlyThoseStored) {
    RenderRig rig;
    SetGroup(rig, {{10, 20, -1, 0}, {13, 19, -1, 10}});
    // The count claims 40 entries, but only two are stored; code 10 adds no extra beam, so three
    // lines are expected.
    rig.state.BeamCount = 40;
    DrawBeamGroup(rig.rc);
    EXPECT_EQ(rig.pic.Lines().size(), 3u);
    EXPECT_EQ(rig.state.BeamCount, 0);

    RenderRig empty;
    // With no arrays filled, the draw must produce nothing and still reset the count.
    empty.state.BeamCount = 3;  // nothing was ever stored
    DrawBeamGroup(empty.rc);
    EXPECT_TRUE(empty.pic.Lines().empty());
    EXPECT_EQ(empty.state.BeamCount, 0);
}

}  // namespace
}  // namespace nuvelo
