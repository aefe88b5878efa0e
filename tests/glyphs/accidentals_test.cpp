/*
 * Tests DrawAccidental through a RenderRig: each test calls SetUpNote to place a note line, calls
 * DrawAccidental with a step, octave and text, then checks what was printed on the picture, the
 * note line's label, and the state fields DrawX, GlyphY, DxfX1, LineX and LineY. In plain view a
 * sign is printed; in edit view it becomes the caption of the active line's label instead. Key
 * signatures, key changes and measure repeats are the exceptions the later tests cover. In every
 * test that checks it, DrawX ends 1.5 × NoteSpacing past where it started.
 */
#include <gtest/gtest.h>

#include "glyphs/accidentals.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

// Positions come back through rig.Units, so they are compared within this tolerance.
constexpr double kTol = 1e-4;
// SetUpNote makes this both the line count and the active line, so the drawn note is the score's
// last line.
constexpr int kNoteLine = 20;

// A rig with the staff at y 40, the cursor at x 12, k = 1.2, line 20 a note line.
void SetUpNote(RenderRig& rig, bool edit) {
    // The view decides whether the sign goes to the picture or to the label of ActiveLine.
    rig.SetEditMode(edit);
    rig.doc.ScoreLines[kNoteLine] = "34  8";
    rig.doc.ScoreLineCount = kNoteLine;
    rig.state.StaffY = 40;
    rig.state.DrawX = 12;
    rig.state.NoteSpacing = 1.2;
    rig.state.ActiveLine = kNoteLine;
}

// A case's h is the sign's height above the bottom staff line, (7 × octave + step − 24) / 2. For
// example, step 1 at octave 4 gives (28 + 1 − 24) / 2 = 2.5, and step 1 at octave 3 gives −1,
// below the staff.
TEST(DrawAccidental, EachLetterAtItsStepInBothViews) {
    struct Case {
        const char* text;
        int step, octave;
        QByteArray glyph;
        double h;
    };
    const Case cases[] = {
        {"D P ", 1, 4, "#", 2.5},  // sharp on Do above the staff's middle
        {"B   ", 7, 3, "b", 2},
        {"N   ", 3, 3, "n", 0},    // bottom line
        {"S   ", 3, 4, "<", 3.5},  // sori
        {"K   ", 6, 3, "!", 1.5},  // koron
        {"K   ", 2, 5, "!", 6.5},  // above the staff
        {"S   ", 1, 3, "<", -1},   // below it
        {"D", 5, 4, "#", 4.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" step ") + std::to_string(c.step) + " octave " + std::to_string(c.octave));
        // The glyph cell's top is 5.5 above the sign's height. With h = 2.5 that is 40 − 2.5 − 5.5
        // = 32.
        const double y = 40 - c.h - 5.5;

        // Plain view: printed on the picture; the note's label is not touched.
        RenderRig plain;
        SetUpNote(plain, false);
        // The text's first character picks the glyph: D, B, N, S and K give #, b, n, < and ! in
        // these cases.
        DrawAccidental(plain.rc, c.step, c.octave, QByteArray(c.text));
        const auto printed = plain.Printed(c.glyph);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_NEAR(plain.Units(printed[0].x), 12, kTol);
        EXPECT_NEAR(plain.Units(printed[0].y), y, kTol);
        EXPECT_NEAR(plain.state.GlyphY, y, kTol);
        // With NoteSpacing 1.2, DrawX moves from 12 to 13.8.
        EXPECT_NEAR(plain.state.DrawX, 12 + 1.5 * 1.2, kTol);
        EXPECT_FALSE(plain.labels.L(kNoteLine).Visible());

        // Edit view: the glyph becomes the note's label, nothing is printed.
        RenderRig edit;
        SetUpNote(edit, true);
        DrawAccidental(edit.rc, c.step, c.octave, QByteArray(c.text));
        EXPECT_TRUE(edit.pic.Texts().empty());
        const ScoreLabel& label = edit.labels.L(kNoteLine);
        EXPECT_EQ(label.CaptionCodes(), c.glyph);
        EXPECT_TRUE(label.Visible());
        EXPECT_NEAR(edit.Units(label.Left()), 12, kTol);
        EXPECT_NEAR(edit.Units(label.Top()), y, kTol);
        EXPECT_NEAR(edit.state.DrawX, 12 + 1.5 * 1.2, kTol);
    }
}

TEST(DrawAccidental, OtherTextsDrawNothingButStillTakeTheRoom) {
    // The score line here is still "34  8". Texts whose first character is none of the sign
    // letters, lower case included, print nothing.
    for (const char* text : {" P  ", "X   ", "d   ", "", "tempo60", "REPB1 ", "REPB3"}) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(std::string("'") + text + "' edit " + std::to_string(edit));
            RenderRig rig;
            SetUpNote(rig, edit);
            // A preset GlyphY shows that it still drops by 5.5 (30 → 24.5) when nothing is drawn.
            rig.state.GlyphY = 30;
            DrawAccidental(rig.rc, 3, 4, QByteArray(text));
            // Only empty texts may reach the picture.
            for (const auto& t : rig.pic.Texts()) {
                EXPECT_TRUE(t.bytes.isEmpty());
            }
            EXPECT_TRUE(rig.labels.L(kNoteLine).Caption().isEmpty());
            EXPECT_NEAR(rig.state.GlyphY, 30 - 5.5, kTol);
            EXPECT_NEAR(rig.state.DrawX, 12 + 1.5 * 1.2, kTol);
        }
    }
}

// Key signatures are drawn while the active line is 0: printed in both views.
TEST(DrawAccidental, KeySignatureAccidentalsArePrintedInBothViews) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        RenderRig rig;
        SetUpNote(rig, edit);
        rig.state.ActiveLine = 0;
        rig.state.NoteSpacing = 1;
        DrawAccidental(rig.rc, 3, 4, QByteArray("K"));
        DrawAccidental(rig.rc, 7, 3, QByteArray("B"));
        const auto texts = rig.pic.Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].bytes, QByteArray("!"));
        EXPECT_NEAR(rig.Units(texts[0].x), 12, kTol);
        EXPECT_NEAR(rig.Units(texts[0].y), 40 - 3.5 - 5.5, kTol);
        EXPECT_EQ(texts[1].bytes, QByteArray("b"));
        // The second call starts where the first one left DrawX.
        EXPECT_NEAR(rig.Units(texts[1].x), 13.5, kTol);
        EXPECT_NEAR(rig.Units(texts[1].y), 40 - 2 - 5.5, kTol);
        EXPECT_FALSE(rig.labels.L(0).Visible());
    }
}

// In edit view a key-change element is a hit target over its printed sign.
TEST(DrawAccidental, KeyChangeInEditViewLabelsAndPrintsTheSign) {
    RenderRig rig;
    SetUpNote(rig, true);
    // A score line of "ALL3K" makes the element a key change rather than a note.
    rig.doc.ScoreLines[kNoteLine] = "ALL3K";
    DrawAccidental(rig.rc, 3, 4, QByteArray("K"));
    const double y = 40 - 3.5 - 5.5;
    const ScoreLabel& label = rig.labels.L(kNoteLine);
    EXPECT_EQ(label.CaptionCodes(), QByteArray("!"));
    EXPECT_EQ(label.FontName(), QStringLiteral("ZelF31"));
    EXPECT_TRUE(label.Visible());
    // A border style of 0 leaves the label itself unframed over the printed sign.
    EXPECT_EQ(label.BorderStyle(), 0);
    EXPECT_NEAR(rig.Units(label.Left()), 12, kTol);
    EXPECT_NEAR(rig.Units(label.Top()), y, kTol);
    const auto printed = rig.Printed("!");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NEAR(rig.Units(printed[0].x), 12, kTol);
    EXPECT_NEAR(rig.Units(printed[0].y), y, kTol);
}

TEST(DrawAccidental, MeasureRepeatSigns) {
    for (bool edit : {false, true}) {
        for (const char* text : {"REPB1", "REPB2"}) {
            SCOPED_TRACE(std::string(text) + " edit " + std::to_string(edit));
            RenderRig rig;
            SetUpNote(rig, edit);
            rig.doc.ScoreLines[kNoteLine] = text;
            // DxfX1 is preset to 12 so that the test can see whether the double stroke moves it.
            rig.state.DxfX1 = 12;
            DrawAccidental(rig.rc, 7, 3, QByteArray(text));

            const ScoreLabel& label = rig.labels.L(kNoteLine);
            // Both repeat codes use the same caption, whose top is 6.45 above the staff line
            // whatever the step.
            EXPECT_EQ(label.CaptionCodes(), QByteArray("\x91"));
            EXPECT_TRUE(label.Visible());
            EXPECT_NEAR(rig.Units(label.Left()), 12, kTol);
            EXPECT_NEAR(rig.Units(label.Top()), 40 - 6.45, kTol);
            // The sign is printed only in plain view; edit view shows it through the label alone.
            EXPECT_EQ(rig.Printed("\x91").size(), edit ? 0u : 1u);
            EXPECT_NEAR(rig.state.DrawX, 12 + 1.5 * 1.2, kTol);

            const auto lines = rig.pic.Lines();
            if (QByteArray(text) == "REPB1") {
                EXPECT_TRUE(lines.empty());
                EXPECT_EQ(rig.state.DxfX1, 12);
                continue;
            }
            // The double stroke, and the resume point moved on to it.
            ASSERT_EQ(lines.size(), 2u);
            // The two strokes stand 0.1 apart and run from y 36.5 to 39.5. DxfX1 ends on the first
            // of them.
            const double xs[] = {13.2, 13.3};
            for (int i = 0; i < 2; ++i) {
                EXPECT_NEAR(rig.Units(lines[i].x1), xs[i], kTol);
                EXPECT_NEAR(rig.Units(lines[i].x2), xs[i], kTol);
                EXPECT_NEAR(rig.Units(lines[i].y1), 40 - 3.5, kTol);
                EXPECT_NEAR(rig.Units(lines[i].y2), 40 - 0.5, kTol);
            }
            EXPECT_NEAR(rig.state.DxfX1, 13.2, kTol);
        }
    }
}

TEST(DrawAccidental, TempoMark) {
    struct Case {
        const char* line;
        bool edit;
        QByteArray printed;  // empty: nothing printed
        bool labelVisibleAfter;
    };
    // The label starts visible, to show that plain view leaves it alone for a
    // value of 0 or less.
    const Case cases[] = {
        {"TEMPO60", false, "q 60  ", false},
        {"TEMPO-60", false, "", true},
        {"TEMPO0", false, "", true},
        {"TEMPO60", true, "q", true},
        {"TEMPO-60", true, "q", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " edit " + std::to_string(c.edit));
        RenderRig rig;
        SetUpNote(rig, c.edit);
        // The label's caption is whatever Columns cuts from columns 6 to 9 of this line.
        const QByteArray line = LineBuf(c.line);
        rig.doc.ScoreLines[kNoteLine] = line;
        rig.labels.L(kNoteLine).SetVisible(true);
        // Here the step argument is the line index, 20.
        DrawAccidental(rig.rc, kNoteLine, 3, line);

        // The tempo mark sits 10.5 above the staff line (y 29.5), whatever the step.
        const double y = 40 - 10.5;
        EXPECT_NEAR(rig.state.GlyphY, y, kTol);
        EXPECT_NEAR(rig.state.LineX[kNoteLine], 12, kTol);
        EXPECT_NEAR(rig.state.LineY[kNoteLine], y, kTol);
        const ScoreLabel& label = rig.labels.L(kNoteLine);
        EXPECT_EQ(label.CaptionCodes(), Columns(line, 6, 9));
        // The label and the printed text use 30 / 2.2 ≈ 13.64, yet the picture's font size is back
        // at 30 afterwards.
        EXPECT_NEAR(label.FontSize(), 30 / 2.2, 1e-9);
        EXPECT_NEAR(rig.Units(label.Left()), 11, kTol);
        EXPECT_NEAR(rig.Units(label.Top()), y, kTol);
        EXPECT_EQ(label.Visible(), c.labelVisibleAfter);

        const auto texts = rig.pic.Texts();
        // Plain view prints "q 60  " and hides the label only for a value above 0. Edit view
        // prints "q" for any value and leaves the label visible.
        if (c.printed.isEmpty()) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].bytes, c.printed);
            // The printed text starts 2.7 left of DrawX, while the label starts only 1 left of it.
            EXPECT_NEAR(rig.Units(texts[0].x), 12 - 2.7, kTol);
            EXPECT_NEAR(rig.Units(texts[0].y), y, kTol);
            EXPECT_NEAR(texts[0].font.size, 30 / 2.2, 1e-9);
        }
        EXPECT_EQ(rig.pic.FontSize(), 30);
        EXPECT_NEAR(rig.state.DrawX, 12 + 1.5 * 1.2, kTol);
    }
}

}  // namespace
}  // namespace nuvelo
