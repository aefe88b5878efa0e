#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "glyphs/notes.h"
#include "glyphs/rests.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-4;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr int kLine = 4;
constexpr double kStaffY = 30;
constexpr double kX0 = 10;
constexpr double kK = 1.5;

const QByteArray kDot("\xD8");

// A rig drawing score line 4 (an element line) at x 10 on a staff at 30, k 1.5.
void PrepareRig(RenderRig& rig, bool edit) {
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "73  8"});
    rig.SetEditMode(edit);
    rig.state.ActiveLine = kLine;
    rig.state.StaffY = kStaffY;
    rig.state.DrawX = kX0;
    rig.state.NoteSpacing = kK;
    rig.state.DxfLayer = "2";
}

using NoteProcedure = void (*)(GlyphTarget&, int, int, const QByteArray&);

struct NoteCase {
    const char* name;
    NoteProcedure draw;
    int step, octave;
    QByteArray text;
    bool edit;
    QByteArray caption;  // label 4
    double headX;        // from the start
    double headY;        // cell top from StaffY
    double endX;         // DrawX after, from the start, in k ...
    double endUnits;     // ... plus these unscaled units
    QByteArray stemDir;  // after; StemDir starts as "preset"
    double dotX;         // from the start; NaN: no dot
    double dotY;         // from StaffY
    int ledgerLines;
};

// Step 7, octave 3 lies on the middle line (h 2); step 1, octave 4 in the
// space above it (h 2.5); the dot of a head on a line sits 5.25 above it.
const NoteCase kNoteCases[] = {
    {"quarter middle line", DrawQuarterNote, 7, 3, "    ", false, "q", 0, -2 - 5.55, 4, 0, "UP", kNone, 0, 0},
    {"quarter above middle", DrawQuarterNote, 1, 4, "    ", false, "Q", 0, -2.5 - 5.55, 4, 0, "DOWN", kNone, 0, 0},
    {"half middle line", DrawHalfNote, 7, 3, "    ", true, "h", 0, -2 - 5.55, 4, 0, "UP", kNone, 0, 0},
    {"half above middle", DrawHalfNote, 1, 4, "    ", true, "H", 0, -2.5 - 5.55, 4, 0, "DOWN", kNone, 0, 0},
    {"whole keeps stem", DrawWholeNote, 1, 4, "    ", false, "w", 0, -2.5 - 5.55, 8, 0, "preset", kNone, 0, 0},
    {"untimed middle line", DrawUntimedNote, 7, 3, "    ", false, ";", 0, -2 - 5.55, 2, 0, "preset", kNone, 0, 0},
    {"untimed above middle", DrawUntimedNote, 1, 4, "    ", true, ":", 0, -2.5 - 5.55, 2, 0, "preset", kNone, 0, 0},
    // Accidentals: 1.5 k for the sign, 2.5 k more before the advance.
    {"sharp half, view", DrawHalfNote, 7, 3, "D   ", false, "h", 1.5 * kK, -2 - 5.55, 8, 0, "UP", kNone, 0, 0},
    {"sharp half, edit", DrawHalfNote, 7, 3, "D   ", true, "#h", 1.5 * kK, -2 - 5.55, 8, 0, "UP", kNone, 0, 0},
    {"koron quarter, edit", DrawQuarterNote, 1, 4, "K   ", true, "!Q", 1.5 * kK, -2.5 - 5.55, 8, 0, "DOWN", kNone, 0,
     0},
    {"sori whole, edit", DrawWholeNote, 7, 3, "S   ", true, "<w", 1.5 * kK, -2 - 5.55, 12, 0, "preset", kNone, 0, 0},
    {"unknown letter", DrawQuarterNote, 7, 3, "X   ", true, "q", 1.5 * kK, -2 - 5.55, 5.5, 0, "UP", kNone, 0, 0},
    {"untimed sharp, edit", DrawUntimedNote, 7, 3, "D   ", true, ";", 1.5 * kK, -2 - 5.55, 3.5, 0, "preset", kNone, 0,
     0},
    // Dots: drawn beside the head in view mode, " ." in the label in edit view.
    {"dotted quarter, view", DrawQuarterNote, 7, 3, "  P ", false, "q", 0, -2 - 5.55, 4, 0, "UP", 1.2, -2 - 5.25, 0},
    {"dotted sharp quarter, edit", DrawQuarterNote, 7, 3, "D P ", true, "#q .", 1.5 * kK, -2 - 5.55, 8, 0, "UP",
     kNone, 0, 0},
    {"dotted half, view", DrawHalfNote, 1, 4, "  P ", false, "H", 0, -2.5 - 5.55, 4, 0, "DOWN", 2, -2.5 - 4.95, 0},
    {"dotted whole, view", DrawWholeNote, 7, 3, "  P ", false, "w", 0, -2 - 5.55, 8, 2, "preset", 2, -2 - 5.25, 0},
    {"dotted whole, edit", DrawWholeNote, 7, 3, "  P ", true, "w .", 0, -2 - 5.55, 8, 0, "preset", kNone, 0, 0},
    {"untimed has no dot", DrawUntimedNote, 7, 3, "  P ", false, ";", 0, -2 - 5.55, 2, 0, "preset", kNone, 0, 0},
    // Ledger lines only beyond the spaces next to the staff.
    {"h 4.5", DrawQuarterNote, 5, 4, "    ", false, "Q", 0, -4.5 - 5.55, 4, 0, "DOWN", kNone, 0, 0},
    {"h 5", DrawQuarterNote, 6, 4, "    ", false, "Q", 0, -5 - 5.55, 4, 0, "DOWN", kNone, 0, 1},
    {"h -0.5", DrawHalfNote, 2, 3, "    ", false, "h", 0, 0.5 - 5.55, 4, 0, "UP", kNone, 0, 0},
    {"h -1.5", DrawWholeNote, 7, 2, "    ", false, "w", 0, 1.5 - 5.55, 8, 0, "preset", kNone, 0, 1},
    // The empty rest's placeholder: the height of step 7, no ledger lines.
    {"placeholder", DrawUntimedNote, PlaceholderStep, 3, "    ", true, ")(", 0, -7.55, 2, 0, "preset", kNone, 0, 0},
    {"placeholder octave 2", DrawUntimedNote, PlaceholderStep, 2, "    ", true, ")(", 0, 1.5 - 5.55, 2, 0, "preset",
     kNone, 0, 0},
};

TEST(NotesWithoutFlags, GlyphPlaceLabelDotAndAdvance) {
    for (const NoteCase& c : kNoteCases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        PrepareRig(rig, c.edit);
        rig.state.StemDir = "preset";
        c.draw(rig.rc, c.step, c.octave, c.text);
        const DrawingState& s = rig.state;

        const ScoreLabel& label = rig.labels.L(kLine);
        EXPECT_EQ(label.CaptionCodes(), c.caption);
        EXPECT_TRUE(label.Visible());
        EXPECT_NEAR(rig.Units(label.Left()), kX0 + c.headX, kTol);
        EXPECT_NEAR(rig.Units(label.Top()), kStaffY + c.headY, kTol);
        // The annotation comes last (after any dot): its layer is left in force.
        EXPECT_EQ(s.DxfLayer, QByteArray("finger"));
        EXPECT_NEAR(s.LineX[kLine], kX0 + c.headX, kTol);
        EXPECT_FLOAT_EQ(s.LineY[kLine], kStaffY);
        EXPECT_NEAR(s.DrawX, kX0 + c.endX * kK + c.endUnits, kTol);
        EXPECT_EQ(s.StemDir, c.stemDir);

        // View mode prints the head under its label; edit view prints none.
        const auto heads = rig.Printed(c.caption);
        if (c.edit) {
            EXPECT_TRUE(heads.empty());
        } else {
            ASSERT_EQ(heads.size(), 1u);
            EXPECT_NEAR(rig.Units(heads[0].x), kX0 + c.headX, kTol);
            EXPECT_NEAR(rig.Units(heads[0].y), kStaffY + c.headY, kTol);
        }
        const auto dots = rig.Printed(kDot);
        if (std::isnan(c.dotX)) {
            EXPECT_TRUE(dots.empty());
        } else {
            ASSERT_EQ(dots.size(), 1u);
            EXPECT_NEAR(rig.Units(dots[0].x), kX0 + c.headX + c.dotX, kTol);
            EXPECT_NEAR(rig.Units(dots[0].y), kStaffY + c.dotY, kTol);
        }
        EXPECT_EQ(rig.pic.Lines().size(), static_cast<size_t>(c.ledgerLines));
    }
}

TEST(NotesWithoutFlags, AccidentalStandsBeforeTheHead) {
    // View mode: the sign is printed at the old DrawX, at the head's height.
    struct Case {
        QByteArray text, glyph;
    };
    const Case cases[] = {{"D   ", "#"}, {"B   ", "b"}, {"N   ", "n"}, {"S   ", "<"}, {"K   ", "!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.constData());
        RenderRig rig;
        PrepareRig(rig, false);
        DrawQuarterNote(rig.rc, 1, 4, c.text);
        const auto signs = rig.Printed(c.glyph);
        ASSERT_EQ(signs.size(), 1u);
        EXPECT_NEAR(rig.Units(signs[0].x), kX0, kTol);
        EXPECT_NEAR(rig.Units(signs[0].y), kStaffY - 2.5 - 5.5, kTol);
        EXPECT_EQ(rig.labels.L(kLine).CaptionCodes(), QByteArray("Q"));
        EXPECT_NEAR(rig.state.DrawX, kX0 + 8 * kK, kTol);
    }
}

TEST(NotesWithoutFlags, FingerLayerTurnsTheDotIntoAStaccatoDot) {
    // The element branch resets the layer before every note; a note drawn
    // while an annotation's layer is still set shows why it must.
    RenderRig rig;
    PrepareRig(rig, false);
    rig.state.DxfLayer = "finger";
    DrawQuarterNote(rig.rc, 7, 3, "  P ");
    EXPECT_TRUE(rig.Printed(kDot).empty());
    EXPECT_EQ(rig.Printed(".").size(), 1u);
}

struct RestCase {
    const char* name;
    std::function<void(RenderContext&)> draw;
    bool edit;
    QByteArray caption;
    std::vector<double> putYs;  // from StaffY, in order
    double endX;                // in k ...
    double endUnits;            // ... plus these unscaled units
    double dotX;                // from the start; NaN: no dot
    double dotY;                // from StaffY
};

const RestCase kRestCases[] = {
    {"eighth", [](RenderContext& rc) { DrawShortRest(rc, 1); }, false, "a", {-8}, 3, 0, kNone, 0},
    {"dotted eighth", [](RenderContext& rc) { DrawShortRest(rc, 11); }, false, "a", {-8}, 3, 0, 1.2, -6.45},
    {"sixteenth", [](RenderContext& rc) { DrawShortRest(rc, 2); }, false, "d", {-7.5}, 3, 0.16, kNone, 0},
    {"dotted sixteenth", [](RenderContext& rc) { DrawShortRest(rc, 12); }, false, "d", {-7.5}, 3, 0.16, 0.16 + 1.2,
     -6.45},
    {"32nd", [](RenderContext& rc) { DrawShortRest(rc, 3); }, false, "\xAE", {-7}, 3, 0.32, kNone, 0},
    {"dotted 32nd", [](RenderContext& rc) { DrawShortRest(rc, 13); }, false, "\xAE", {-7}, 3, 0.32, 0.32 + 1.2, -6.45},
    {"dotted sixteenth, edit", [](RenderContext& rc) { DrawShortRest(rc, 12); }, true, "d .", {-7.5}, 3, 0.16, kNone,
     0},
    {"quarter", [](RenderContext& rc) { DrawQuarterRest(rc, " "); }, false, "D", {-7.5}, 4, 0, kNone, 0},
    {"dotted quarter", [](RenderContext& rc) { DrawQuarterRest(rc, "  P "); }, false, "D", {-7.5}, 4, 0, 1.2, -6.25},
    {"dotted quarter, edit", [](RenderContext& rc) { DrawQuarterRest(rc, "  P "); }, true, "D .", {-7.5}, 4, 0, kNone,
     0},
    // The dot flag counts whatever columns 6 and 7 hold: the rest lasts dotted.
    {"dotted quarter with a mark", [](RenderContext& rc) { DrawQuarterRest(rc, "DCP "); }, false, "D", {-7.5}, 4, 0,
     1.2, -6.25},
    {"half", [](RenderContext& rc) { DrawHalfRest(rc, " "); }, false, "-", {-7.6, -7.7, -7.8}, 6, 0, kNone, 0},
    {"dotted half", [](RenderContext& rc) { DrawHalfRest(rc, "  P "); }, false, "-", {-7.6, -7.7, -7.8}, 6, 0, 1.4,
     -7.25},
    {"dotted half, edit", [](RenderContext& rc) { DrawHalfRest(rc, "  P "); }, true, "- .", {-7.6, -7.7, -7.8}, 6, 0,
     kNone, 0},
    {"whole", [](RenderContext& rc) { DrawWholeRest(rc, " "); }, true, "-", {-8.3, -8.4, -8.5}, 8, 0, kNone, 0},
    {"dotted whole", [](RenderContext& rc) { DrawWholeRest(rc, "P"); }, false, "-", {-8.3, -8.4, -8.5}, 8, 0, 1.4,
     -7.45},
};

TEST(Rests, GlyphPlaceLabelDotAndAdvance) {
    for (const RestCase& c : kRestCases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        PrepareRig(rig, c.edit);
        rig.doc.ScoreLines[kLine] = "03  8";
        c.draw(rig.rc);
        const DrawingState& s = rig.state;

        const ScoreLabel& label = rig.labels.L(kLine);
        EXPECT_EQ(label.CaptionCodes(), c.caption);
        EXPECT_TRUE(label.Visible());
        EXPECT_NEAR(rig.Units(label.Left()), kX0, kTol);
        // The label ends at the last put; GlyphY keeps the first, or the
        // height of a drawn dot.
        EXPECT_NEAR(rig.Units(label.Top()), kStaffY + c.putYs.back(), kTol);
        EXPECT_NEAR(s.GlyphY, kStaffY + (std::isnan(c.dotX) ? c.putYs.front() : c.dotY), kTol);
        EXPECT_NEAR(s.LineX[kLine], kX0, kTol);
        EXPECT_FLOAT_EQ(s.LineY[kLine], kStaffY);
        EXPECT_NEAR(s.DrawX, kX0 + c.endX * kK + c.endUnits, kTol);

        const auto printed = rig.Printed(c.caption);
        if (c.edit) {
            EXPECT_TRUE(printed.empty());
        } else {
            ASSERT_EQ(printed.size(), c.putYs.size());
            for (size_t i = 0; i < printed.size(); ++i) {
                EXPECT_NEAR(rig.Units(printed[i].x), kX0, kTol);
                EXPECT_NEAR(rig.Units(printed[i].y), kStaffY + c.putYs[i], kTol);
            }
        }
        const auto dots = rig.Printed(kDot);
        if (std::isnan(c.dotX)) {
            EXPECT_TRUE(dots.empty());
        } else {
            ASSERT_EQ(dots.size(), 1u);
            EXPECT_NEAR(rig.Units(dots[0].x), kX0 + c.dotX, kTol);
            EXPECT_NEAR(rig.Units(dots[0].y), kStaffY + c.dotY, kTol);
        }
    }
}

TEST(Rests, UnknownShortRestKindDrawsNothing) {
    RenderRig rig;
    PrepareRig(rig, false);
    DrawShortRest(rig.rc, 4);
    EXPECT_TRUE(rig.pic.Texts().empty());
    EXPECT_EQ(rig.state.DrawX, kX0);
}

}  // namespace
}  // namespace nuvelo
