/*
 * Checks CountMeasureTimeAndTuplet, which adds a line's duration to MeasureFill and looks for a
 * tuplet code in columns 8–9. A matching code draws a small digit and a three-line bracket below
 * the staff and opens a group whose first note adds nothing. When the counted line is the cursor
 * line, CursorMeasureFill takes the fill after counting. MeasureStep is checked for the same
 * cursor rule on a text line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/measures.h"
#include "render/tuplets.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

// Tolerance in staff units for positions converted by rig.Units.
constexpr double kTol = 1e-4;

// Line 5 of a small score is the one being counted, at DrawX 50 on the staff
// at 26.
void Prepare(RenderRig& rig, const char* line, int duration) {
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "14  8", line, "14  8"});
    DrawingState& s = rig.state;
    s.ActiveLine = 5;
    s.LineBuf = LineBuf(line);
    s.NoteDur = static_cast<qint16>(duration);
    s.DrawX = 50;
    s.StaffY = 26;
    s.GlyphY = 20;
    s.MeasureLength = 32;
    rig.edit.CursorIndex = 3;
}

struct MarkCase {
    const char* line;
    QByteArray digit;
    double a;  // digit offset × k
    double b;  // bracket end, unscaled
};

// The digit sits at DrawX + a·k − 2 and 0.5 below the staff, in a font 2.2 times smaller than the
// picture's 30. The bracket does not scale: vertical ends at x 47.2 and 50 + b run from y 29 to 30
// and are joined at 30. For L3 at k 0.8 the digit lands at 49.76 and the right end at 54.3.
TEST(TupletMark, DigitAndBracketForEachKind) {
    const MarkCase cases[] = {
        {"14  4  L3", "3", 2.2, 4.3},
        {"14  2  L5", "5", 5.1, 9.9},
        {"14  2  L7", "7", 8.2, 15.3},
        {"14  1  L9", "9", 10.2, 19.3},
    };
    for (const MarkCase& c : cases) {
        for (const double k : {1.0, 0.8}) {
            for (const bool edit : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.line << " k " << k << (edit ? " edit" : " view"));
                RenderRig rig;
                rig.SetEditMode(edit);
                Prepare(rig, c.line, 4);
                rig.state.NoteSpacing = k;
                CountMeasureTimeAndTuplet(rig.rc);

                // Printed on the picture in both views, small, just below the staff.
                const auto digits = rig.Printed(c.digit);
                ASSERT_EQ(digits.size(), 1u);
                EXPECT_NEAR(rig.Units(digits[0].x), 50 + c.a * k - 2, kTol);
                EXPECT_NEAR(rig.Units(digits[0].y), 26.5, kTol);
                EXPECT_NEAR(digits[0].font.size, 30 / 2.2, 1e-9);
                // The picture's font size must be back at 30 after the small digit.
                EXPECT_EQ(rig.pic.FontSize(), 30.0);

                const auto lines = rig.pic.Lines();
                ASSERT_EQ(lines.size(), 3u);
                const double left = 50 - 2.8;
                const double right = 50 + c.b;
                const double expected[3][4] = {
                    {left, 29, left, 30}, {left, 30, right, 30}, {right, 29, right, 30}};
                for (int n = 0; n < 3; ++n) {
                    EXPECT_NEAR(rig.Units(lines[n].x1), expected[n][0], kTol) << n;
                    EXPECT_NEAR(rig.Units(lines[n].y1), expected[n][1], kTol) << n;
                    EXPECT_NEAR(rig.Units(lines[n].x2), expected[n][2], kTol) << n;
                    EXPECT_NEAR(rig.Units(lines[n].y2), expected[n][3], kTol) << n;
                    EXPECT_EQ(lines[n].color, QColor(Qt::black));
                }

                const DrawingState& s = rig.state;
                EXPECT_EQ(s.DrawX, 50);
                // GlyphY is left at the bracket's bottom.
                EXPECT_EQ(s.GlyphY, 30);
                EXPECT_EQ(s.MeasureFill, 0);
                EXPECT_FALSE(rig.labels.L(5).Visible());
                EXPECT_TRUE(rig.labels.L(5).Caption().isEmpty());
            }
        }
    }
}

struct FillCase {
    const char* line;
    int duration;
    double fill;
    bool marked;
};

TEST(TupletMark, WhatALineAddsToTheMeasure) {
    // The code must be an upper-case L with 3, 5, 7 or 9 in columns 8–9. Otherwise the note adds
    // its duration, an untimed or non-note line adds 0, and GlyphY stays 20.
    const FillCase cases[] = {
        {"14  4  L3", 4, 0, true},
        {"04  8  L3", 8, 0, true},    // a rest opens a group as well
        {"14  4  l3", 4, 4, false},   // exact case
        {"14  4  L4", 4, 4, false},
        {"14  4   L3", 4, 4, false},  // columns 8-9 only
        {"14  4  L", 4, 4, false},    // a line of 8 columns has no code
        {"14 -1", -1, 0, false},      // untimed
        {"TEMPO90", 0, 0, false},
        {"14 12", 12, 12, false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.line);
        RenderRig rig;
        Prepare(rig, c.line, c.duration);
        rig.state.MeasureFill = 0;
        CountMeasureTimeAndTuplet(rig.rc);
        EXPECT_EQ(rig.state.MeasureFill, c.fill);
        EXPECT_EQ(rig.pic.Lines().size(), c.marked ? 3u : 0u);
        EXPECT_EQ(rig.state.GlyphY, c.marked ? 30 : 20);
    }
}

// The first note adds nothing and each later one adds its duration: L3 of 4 gives 2·4 = 8 and L7
// of 2 gives 6·2 = 12. Only one bracket is drawn.
TEST(TupletMark, GroupsCountAllButTheirFirstNote) {
    struct GroupCase {
        const char* first;
        const char* rest;
        int notes;
        int duration;
        double fill;
    };
    const GroupCase cases[] = {
        {"14  4  L3", "14  4", 3, 4, 8},  // three eighths in the time of two
        {"14  2  L5", "14  2", 5, 2, 8},  // five sixteenths in the time of four
        {"14  2  L7", "14  2", 7, 2, 12}, // seven in the time of six
        {"14  1  L9", "14  1", 9, 1, 8},  // nine in the time of eight
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.first);
        RenderRig rig;
        Prepare(rig, c.first, c.duration);
        for (int n = 0; n < c.notes; ++n) {
            rig.doc.ScoreLines[5] = n == 0 ? c.first : c.rest;
            CountMeasureTimeAndTuplet(rig.rc);
        }
        EXPECT_EQ(rig.state.MeasureFill, c.fill);
        EXPECT_EQ(rig.pic.Lines().size(), 3u);
    }
}

// The cursor is on the counted line. The fill is read after this line's own count, so a group's
// first note leaves 16, a plain 8 gives 24 and an untimed note leaves 16.
TEST(TupletMark, CursorFillIsTakenAfterTheCount) {
    struct Case {
        const char* line;
        int duration;
        double cursorFill;
    };
    // Two quarters counted before the cursor line.
    const Case cases[] = {
        {"14  4  L3", 4, 16},  // a group's first note: without its own duration
        {"14  8", 8, 24},      // a plain note: with it
        {"14 -1", -1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RenderRig rig;
        Prepare(rig, c.line, c.duration);
        rig.state.MeasureFill = 16;
        rig.state.CursorMeasureFill = 99;
        rig.edit.CursorIndex = 5;
        CountMeasureTimeAndTuplet(rig.rc);
        EXPECT_EQ(rig.state.CursorMeasureFill, c.cursorFill);

        // Another line leaves it alone.
        rig.state.CursorMeasureFill = 99;
        rig.edit.CursorIndex = 6;
        CountMeasureTimeAndTuplet(rig.rc);
        EXPECT_EQ(rig.state.CursorMeasureFill, 99);
    }
}

// A text line under the cursor still sets CursorMeasureFill to the fill counted so far, replacing
// the earlier value.
TEST(TupletMark, CursorOnATextLineAfterTwoQuartersReadsTheirFill) {
    RenderRig rig;
    Prepare(rig, "L-some text", 0);
    rig.state.MeasureFill = 16;
    rig.state.CursorMeasureFill = 99;  // what an earlier render left
    rig.state.LineWidth = 200;
    rig.edit.CursorIndex = 5;
    MeasureStep(rig.rc);
    EXPECT_EQ(rig.state.CursorMeasureFill, 16);
}

}  // namespace
}  // namespace nuvelo
