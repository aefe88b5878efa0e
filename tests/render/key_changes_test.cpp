#include <gtest/gtest.h>

#include <cmath>

#include "render/key_changes.h"
#include "render/render_score.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-4;
constexpr int kLine = 9;

// Line 9 of a score is the keyword line; the staff at y 40, the cursor at x 20, k = 1.2.
void SetUpLine(RenderRig& rig, const char* line, bool edit) {
    rig.SetEditMode(edit);
    rig.doc.ScoreLines[kLine] = line;
    rig.doc.ScoreLineCount = kLine;
    rig.state.LineBuf = LineBuf(line);
    rig.state.ActiveLine = kLine;
    rig.state.StaffY = 40;
    rig.state.DrawX = 20;
    rig.state.NoteSpacing = 1.2;
    rig.state.KeySig = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
}

TEST(DrawKeyChange, SignAtItsStepAndTheKeyInForce) {
    struct Case {
        const char* line;
        QByteArray glyph;  // empty: nothing visible
        double h;
        char keySig;  // KeySig of the step afterwards
    };
    const Case cases[] = {
        {"ALL3B", "b", 3.5, 'B'},  // the top space of the treble staff
        {"ALL6S", "<", 1.5, 'S'},  // sori, in the lower octave
        {"ALL7K", "!", 2, 'K'},    // koron
        {"ALL1D", "#", 2.5, 'D'},
        {"ALL5N", "n", 4.5, 'N'},
        {"ALL2K   comment", "!", 3, 'K'},
        {"ALL3 ", "", 0, ' '},  // clears the step, shows nothing, takes the room
        {"ALL4", "", 0, ' '},   // no letter: reads as a blank
        {"ALL4x", "", 0, 'x'},  // kept as written; draws nothing
    };
    for (const auto& c : cases) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + " edit " + std::to_string(edit));
            RenderRig rig;
            SetUpLine(rig, c.line, edit);
            rig.state.KeySig[3] = 'D';
            const int step = Column(c.line, 4) - '0';
            DrawKeyChange(rig.rc);

            EXPECT_NEAR(rig.state.DrawX, 20 + 1.3 * 1.2, kTol);
            EXPECT_EQ(rig.state.KeySig[step], c.keySig);
            const double x = 20 - 1.3 * 1.2;
            const double y = 40 - c.h - 5.5;
            const auto texts = rig.pic.Texts();
            if (c.glyph.isEmpty()) {
                for (const auto& t : texts) {
                    EXPECT_TRUE(t.bytes.isEmpty());
                }
                continue;
            }
            // Printed in both views.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].bytes, c.glyph);
            EXPECT_NEAR(rig.Units(texts[0].x), x, kTol);
            EXPECT_NEAR(rig.Units(texts[0].y), y, kTol);
            // Only edit view gives the line a label.
            const ScoreLabel& label = rig.labels.L(kLine);
            EXPECT_EQ(label.Visible(), edit);
            if (edit) {
                EXPECT_EQ(label.CaptionCodes(), c.glyph);
                EXPECT_NEAR(rig.Units(label.Left()), x, kTol);
                EXPECT_NEAR(rig.Units(label.Top()), y, kTol);
            }
        }
    }
}

TEST(DrawKeyChange, StepsOutsideOneToSevenChangeNothing) {
    for (const char* line : {"ALL0B", "ALL8B", "ALL9B", "ALL8N", "ALLxB", "ALL B", "ALL"}) {
        SCOPED_TRACE(line);
        RenderRig rig;
        SetUpLine(rig, line, false);
        const auto keySig = rig.state.KeySig;
        DrawKeyChange(rig.rc);
        EXPECT_EQ(rig.state.DrawX, 20);
        EXPECT_EQ(rig.state.KeySig, keySig);
        EXPECT_TRUE(rig.pic.Texts().empty());
    }
}

// The vertical strokes of the two-measure sign whose sign stands at x.
int CountStrokes(const RenderRig& rig, double x) {
    int strokes = 0;
    for (const auto& line : rig.pic.Lines()) {
        const double x1 = rig.Units(line.x1);
        const bool atStroke = std::abs(x1 - (x + 1.2)) < kTol || std::abs(x1 - (x + 1.3)) < kTol;
        if (atStroke && line.x2 == line.x1 && std::abs(rig.Units(line.y1) - 36.5) < kTol &&
            std::abs(rig.Units(line.y2) - 39.5) < kTol) {
            ++strokes;
        }
    }
    return strokes;
}

// Bar lines over the whole staff at x.
int CountBarLines(const RenderRig& rig, double x) {
    int bars = 0;
    for (const auto& line : rig.pic.Lines()) {
        if (std::abs(rig.Units(line.x1) - x) < kTol && line.x2 == line.x1 &&
            std::abs(rig.Units(line.y1) - 40) < kTol && std::abs(rig.Units(line.y2) - 36) < kTol) {
            ++bars;
        }
    }
    return bars;
}

TEST(DrawMeasureRepeat, SignRoomAndBookkeeping) {
    struct Case {
        int measures;
        double signX;  // from the cursor x before the line
        double barX;
        double drawXAfter;
        double lastBarX;
        int strokes;
    };
    const double k = 1.2;
    const Case cases[] = {
        {1, 0.5 * k, 5 * k, 6.8 * k, 6.8 * k, 0},
        {2, 0.5 * k, 1.2 + 4.75 * k, 1.2 + 6.55 * k, 1.2 + 4.75 * k, 2},
    };
    for (const auto& c : cases) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(std::to_string(c.measures) + " edit " + std::to_string(edit));
            RenderRig rig;
            SetUpLine(rig, c.measures == 1 ? "REPB1" : "REPB2", edit);
            rig.doc.ScoreLineCount = kLine + 4;
            rig.state.LineWidth = 200;
            rig.state.MeasureNo = 3;
            rig.state.LastBarX = 14;
            rig.state.LastStepWidth = 6;
            rig.state.MeasureFill = 32;
            rig.state.ElapsedSeconds = 10;
            rig.playback.Tempo.ShownTempo = 60;
            DrawMeasureRepeat(rig.rc, c.measures);

            const ScoreLabel& label = rig.labels.L(kLine);
            EXPECT_EQ(label.CaptionCodes(), QByteArray("\x91"));
            EXPECT_NEAR(rig.Units(label.Left()), 20 + c.signX, kTol);
            EXPECT_NEAR(rig.Units(label.Top()), 40 - 6.45, kTol);
            EXPECT_EQ(CountStrokes(rig, 20 + c.signX), c.strokes);
            // One numbered bar line closes the sign's measure; the cursor stays
            // at the bar while the system goes on.
            EXPECT_EQ(rig.state.MeasureNo, 4);
            EXPECT_EQ(CountBarLines(rig, 20 + c.barX), 1);
            EXPECT_NEAR(rig.state.DrawX, 20 + c.drawXAfter, kTol);
            EXPECT_NEAR(rig.state.LastBarX, 20 + c.lastBarX, kTol);
            EXPECT_NEAR(rig.state.LastStepWidth, 20 + c.lastBarX - 14, kTol);
            // One 4/4 measure at 60 a minute: 4 seconds.
            EXPECT_NEAR(rig.state.ElapsedSeconds, 14, 1e-9);
            EXPECT_EQ(rig.state.MeasureFill, 0);
        }
    }
}

TEST(DrawMeasureRepeat, NoTimeCountedWithoutATempo) {
    for (double tempo : {0.0, -2.0}) {
        SCOPED_TRACE(tempo);
        RenderRig rig;
        SetUpLine(rig, "REPB1", false);
        rig.doc.ScoreLineCount = kLine + 4;
        rig.state.LineWidth = 200;
        rig.state.MeasureFill = 24;
        rig.state.ElapsedSeconds = 3;
        rig.playback.Tempo.ShownTempo = tempo;
        DrawMeasureRepeat(rig.rc, 1);
        EXPECT_EQ(rig.state.ElapsedSeconds, 3);
        EXPECT_EQ(rig.state.MeasureFill, 0);
    }
}

// Through the renderer: a key change shows in the next staff start of the
// pass; measure-repeat keywords in any case with trailing blanks are found,
// with leading blanks they are not.
TEST(KeyChangesInAScore, RenderedInBothViews) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        RenderRig rig;
        rig.SetEditMode(edit);
        rig.SetScore({"  K    G", "TEMPO60", "RHYTM4/4", "ALL6S", "repb1   ", " REPB2", "FSIGN", "GSIGN"});
        RenderScore(rig.rc);
        EXPECT_EQ(rig.state.KeySig[6], 'S');
        EXPECT_EQ(rig.state.KeySig[3], 'K');
        EXPECT_EQ(rig.Printed("!").size(), 1u);
        EXPECT_EQ(rig.Printed("<").size(), 1u);
        EXPECT_EQ(rig.labels.L(4).Visible(), edit);
        EXPECT_EQ(rig.labels.L(5).CaptionCodes(), QByteArray("\x91"));
        EXPECT_TRUE(rig.labels.L(6).CaptionCodes().isEmpty());
        EXPECT_TRUE(rig.labels.L(7).CaptionCodes().isEmpty());
        EXPECT_TRUE(rig.labels.L(8).CaptionCodes().isEmpty());
    }
}

// A key change holds for the rest of the pass: the next system's key
// signature shows the flat on Mi where the key-signature line has a koron.
TEST(KeyChangesInAScore, NextSystemStartsWithTheChangedKey) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        RenderRig rig;
        rig.SetEditMode(edit);
        rig.SetScore({"  K    G", "TEMPO60", "RHYTM4/4", "14 32", "ALL3B", "14 32", "14 32", "14 32", "14 32", "14 32",
                      "14 32", "14 32", "14 32", "14 32", "14 32", "14 32", "14 32"});
        RenderScore(rig.rc);
        ASSERT_GE(rig.state.SystemNo, 2);
        const double firstStaff = 26;
        const double secondStaff = 26 + 14;
        auto countAt = [&](const QByteArray& glyph, double staffY) {
            int n = 0;
            for (const auto& t : rig.Printed(glyph)) {
                n += std::abs(rig.Units(t.y) - (staffY - 3.5 - 5.5)) < kTol ? 1 : 0;
            }
            return n;
        };
        EXPECT_EQ(countAt("!", firstStaff), 1);   // the key signature
        EXPECT_EQ(countAt("b", firstStaff), 1);   // the key change
        EXPECT_EQ(countAt("!", secondStaff), 0);
        EXPECT_EQ(countAt("b", secondStaff), 1);  // the changed key signature
        EXPECT_EQ(rig.state.KeySig[3], 'B');
    }
}

// Each measure-repeat line closes one measure of its own, and the bar in
// front of it stays unnumbered: six measures, four numbered bars.
TEST(KeyChangesInAScore, MeasureRepeatsCountAsMeasures) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        RenderRig rig;
        rig.SetEditMode(edit);
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "14 32", "REPB1", "14 32", "REPB2", "14 32", "14 32"});
        RenderScore(rig.rc);
        EXPECT_EQ(rig.labels.L(5).CaptionCodes(), QByteArray("\x91"));
        EXPECT_EQ(rig.labels.L(7).CaptionCodes(), QByteArray("\x91"));
        EXPECT_EQ(rig.Printed("\x91").size(), edit ? 0u : 2u);
        EXPECT_EQ(rig.state.MeasureNo, 4);
        // The double stroke of the two-measure sign.
        const double strokeX = rig.Units(rig.labels.L(7).Left()) + 1.2;
        int strokes = 0;
        for (const auto& line : rig.pic.Lines()) {
            strokes += std::abs(rig.Units(line.x1) - strokeX) < kTol && std::abs(rig.Units(line.y1) - 22.5) < kTol &&
                               std::abs(rig.Units(line.y2) - 25.5) < kTol
                           ? 1
                           : 0;
        }
        EXPECT_EQ(strokes, 1);
    }
}

}  // namespace
}  // namespace nuvelo
