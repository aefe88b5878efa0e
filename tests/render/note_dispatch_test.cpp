/*
 * Tests how a score element line turns into drawing: ChooseElementCall maps a step and duration to
 * a note or rest procedure with its dot, step and rest kind, and DrawElementLine reads the line in
 * LineBuf, fills the note fields of DrawingState, draws, and advances DrawX. Each drawing test
 * first calls PrepareLine to fix the header, StaffY, DrawX and spacing. It then checks DrawX,
 * LineX for the active line, the label, and what reached the picture. DrawChordSymbolStep is
 * checked for moving only ChordSymbolY, and RenderScore is run over a fixture score.
 */
#include <gtest/gtest.h>

#include "score/score_file.h"
#include "render/note_dispatch.h"
#include "render/render_score.h"
#include "support/render_rig.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

using test::RenderRig;
using P = ElementProcedure;

// Tolerance for every EXPECT_NEAR on positions, which are doubles scaled by kK.
constexpr double kTol = 1e-4;
constexpr int kLine = 4;
constexpr double kX0 = 10;
// Note spacing; expected advances are written in units of k and multiplied by this.
constexpr double kK = 1.5;

// Step 3 asks for a note and step 0 for a rest. Durations 20, 24 and 28 all count as a dotted
// half. Any length outside the table, including 0, negatives and 64, gives None for both.
TEST(ChooseElementCall, DurationTable) {
    struct Case {
        int duration;
        P note;
        P rest;
        // Nonzero only for short rests: 3, 2 and 1 for plain ones, 12 and 11 for dotted ones.
        int restKind;
        bool dotted;
    };
    const Case cases[] = {
        {1, P::ThirtySecondNote, P::ShortRest, 3, false},
        {2, P::SixteenthNote, P::ShortRest, 2, false},
        {3, P::SixteenthNote, P::ShortRest, 12, true},
        {4, P::EighthNote, P::ShortRest, 1, false},
        {6, P::EighthNote, P::ShortRest, 11, true},
        {8, P::QuarterNote, P::QuarterRest, 0, false},
        {12, P::QuarterNote, P::QuarterRest, 0, true},
        {16, P::HalfNote, P::HalfRest, 0, false},
        {20, P::HalfNote, P::HalfRest, 0, true},
        {24, P::HalfNote, P::HalfRest, 0, true},
        {28, P::HalfNote, P::HalfRest, 0, true},
        {32, P::WholeNote, P::WholeRest, 0, false},
        {48, P::WholeNote, P::WholeRest, 0, true},
        {0, P::None, P::None, 0, false},
        {5, P::None, P::None, 0, false},
        {7, P::None, P::None, 0, false},
        {10, P::None, P::None, 0, false},
        {40, P::None, P::None, 0, false},
        {64, P::None, P::None, 0, false},
        {-2, P::None, P::None, 0, false},
    };
    for (const Case& c : cases) {
        // Timed durations must choose the same call in both views, so each case runs twice.
        for (bool edit : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.duration << (edit ? " edit" : " view"));
            const ElementCall note = ChooseElementCall(3, c.duration, edit);
            EXPECT_EQ(note.Procedure, c.note);
            const ElementCall rest = ChooseElementCall(0, c.duration, edit);
            EXPECT_EQ(rest.Procedure, c.rest);
            EXPECT_EQ(rest.RestKind, c.restKind);
            // Step and dot only mean something once a procedure was chosen.
            if (c.note != P::None) {
                EXPECT_EQ(note.Step, 3);
                EXPECT_EQ(note.Dotted, c.dotted);
                EXPECT_EQ(rest.Dotted, c.dotted);
            }
        }
    }
}

// Duration -1 marks an untimed element; a note keeps its step and is never dotted.
TEST(ChooseElementCall, UntimedNotesAndTheEmptyRest) {
    for (int step : {1, 7, 9}) {
        for (bool edit : {false, true}) {
            const ElementCall call = ChooseElementCall(step, -1, edit);
            EXPECT_EQ(call.Procedure, P::UntimedNote);
            EXPECT_EQ(call.Step, step);
            EXPECT_FALSE(call.Dotted);
        }
    }
    // An untimed rest becomes an untimed note at PlaceholderStep in edit mode only; in view mode
    // it yields None and draws nothing.
    const ElementCall placeholder = ChooseElementCall(0, -1, true);
    EXPECT_EQ(placeholder.Procedure, P::UntimedNote);
    EXPECT_EQ(placeholder.Step, PlaceholderStep);
    EXPECT_EQ(ChooseElementCall(0, -1, false).Procedure, P::None);
}

// A rig with `line` as score line 4, in LineBuf, drawn at x 10 on a staff at 30, k 1.5.
void PrepareLine(RenderRig& rig, const char* line, bool edit) {
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", line});
    rig.SetEditMode(edit);
    rig.state.ActiveLine = kLine;
    rig.state.LineBuf = LineBuf(line);
    rig.state.StaffY = 30;
    rig.state.DrawX = kX0;
    rig.state.NoteSpacing = kK;
    // -1 marks the line as not placed yet; tests read a positive LineX as drawn.
    rig.state.LineX[kLine] = -1;
}

// Going by the cases, column 0 holds the step, column 1 the octave, columns 3 and 4 the duration,
// and columns 7 and 8 the mark. The third text character is P in both dotted cases (12, 24) and
// blank otherwise.
TEST(DrawElementLine, FillsTheNoteParameterBlock) {
    struct Case {
        const char* line;
        int step, octave, duration;
        QByteArray text, mark;
    };
    const Case cases[] = {
        {"38 12DC1 ", 3, 8, 12, "DCP ", "1 "},
        {"73  8", 3 + 4, 3, 8, "    ", "  "},
        {"05 24  TR", 0, 5, 24, "  P ", "TR"},
        {"03 -1", 0, 3, -1, "    ", "  "},
        {"1 2.5", 1, 0, 2, "    ", "  "},  // halves round to even
        {"x4  8", 0, 4, 8, "    ", "  "},  // no digit reads 0: a rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RenderRig rig;
        PrepareLine(rig, c.line, false);
        rig.state.DxfLayer = "finger";
        DrawElementLine(rig.rc);
        const DrawingState& s = rig.state;
        EXPECT_EQ(s.NoteStep, c.step);
        EXPECT_EQ(s.NoteOctave, c.octave);
        EXPECT_EQ(s.NoteDur, c.duration);
        EXPECT_EQ(s.NoteText, c.text);
        EXPECT_EQ(s.AnnotationCode, c.mark);
        // AnnotationCode and NoteMark both get the same two mark characters.
        EXPECT_EQ(s.NoteMark, c.mark);
        // Reset to "2" before every element; a note's annotation then sets
        // "finger", a rest keeps "2".
        EXPECT_EQ(s.DxfLayer, c.step > 0 ? QByteArray("finger") : QByteArray("2"));
    }
}

TEST(DrawElementLine, AdvanceByDurationInBothViews) {
    struct Case {
        const char* line;
        double view, edit;  // advance in k
        double viewUnits, editUnits;  // unscaled
    };
    // Example: "73 32" advances 8 k, so DrawX = 10 + 8 × 1.5 = 22. Short rests 2 and 1 add 0.16
    // and 0.32 unscaled on top of 3 k. "03 -1" advances only in edit view, by its placeholder.
    // Lengths outside the duration table (0, 5, 40) advance nothing.
    const Case cases[] = {
        {"73  8", 4, 4, 0, 0},    {"73 12", 4, 4, 0, 0},       {"73 16", 4, 4, 0, 0},
        {"73 24", 4, 4, 0, 0},    {"73 32", 8, 8, 0, 0},       {"73 48", 8, 8, 2, 0},
        {"73 -1", 2, 2, 0, 0},    {"03  4", 3, 3, 0, 0},       {"03  6", 3, 3, 0, 0},
        {"03  2", 3, 3, 0.16, 0.16}, {"03  1", 3, 3, 0.32, 0.32}, {"03  8", 4, 4, 0, 0},
        {"03 12", 4, 4, 0, 0},    {"03 20", 6, 6, 0, 0},       {"03 48", 8, 8, 0, 0},
        {"03 -1", 0, 2, 0, 0},    {"73  0", 0, 0, 0, 0},       {"73  5", 0, 0, 0, 0},
        {"73 40", 0, 0, 0, 0},    {"03 40", 0, 0, 0, 0},
        // A sharp: 1.5 k for the sign, 2.5 k more; the untimed note takes no 2.5 k.
        {"73  8D", 8, 8, 0, 0},   {"73 -1D", 3.5, 3.5, 0, 0},
    };
    for (const Case& c : cases) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.line << (edit ? " edit" : " view"));
            RenderRig rig;
            PrepareLine(rig, c.line, edit);
            DrawElementLine(rig.rc);
            const double expected = kX0 + (edit ? c.edit * kK + c.editUnits : c.view * kK + c.viewUnits);
            EXPECT_NEAR(rig.state.DrawX, expected, kTol);
            // A zero advance means nothing was drawn, so LineX must stay -1.
            const bool drawn = (edit ? c.edit : c.view) != 0;
            EXPECT_EQ(rig.state.LineX[kLine] > 0, drawn);
        }
    }
}

// In edit mode the placeholder is a caption only, with no lines. It advances 2 k (10 → 13) and
// records the element start 10 in LineX. In view mode nothing is printed and both DrawX and LineX
// keep their prepared values.
TEST(DrawElementLine, EmptyRestShowsItsPlaceholderInEditViewOnly) {
    RenderRig edit;
    PrepareLine(edit, "03 -1", true);
    DrawElementLine(edit.rc);
    const ScoreLabel& label = edit.labels.L(kLine);
    EXPECT_EQ(label.CaptionCodes(), QByteArray(")("));
    EXPECT_TRUE(label.Visible());
    // Caption top is StaffY less 7.55: 30 − 7.55 = 22.45.
    EXPECT_NEAR(edit.Units(label.Top()), 30 - 7.55, kTol);
    EXPECT_TRUE(edit.pic.Lines().empty());
    EXPECT_NEAR(edit.state.DrawX, kX0 + 2 * kK, kTol);
    EXPECT_NEAR(edit.state.LineX[kLine], kX0, kTol);

    RenderRig view;
    PrepareLine(view, "03 -1", false);
    DrawElementLine(view.rc);
    EXPECT_TRUE(view.pic.Texts().empty());
    EXPECT_FALSE(view.labels.L(kLine).Visible());
    EXPECT_EQ(view.state.DrawX, kX0);
    EXPECT_EQ(view.state.LineX[kLine], -1);
}

// View mode prints the dot as one glyph code and never as a "." character. Edit mode puts it in
// the label caption instead, and that glyph code is not printed.
TEST(DrawElementLine, DottedDurationsDrawTheirDot) {
    struct Case {
        const char* line;
        QByteArray editCaption;
    };
    const Case cases[] = {
        {"73 12", "q ."},
        {"73 20", "h ."}, {"73 24", "h ."}, {"73 28", "h ."},
        {"73 48", "w ."},
        {"03 12", "D ."},
        {"03 28", "- ."},
        {"03 48", "- ."},
        // A mark in columns 6 and 7 does not take the dot off a rest.
        {"03 12 C", "D ."},
        {"03  6", "a ."}, {"03  3", "d ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RenderRig view;
        PrepareLine(view, c.line, false);
        view.state.DxfLayer = "finger";  // left over from a fingering
        DrawElementLine(view.rc);
        EXPECT_EQ(view.Printed("\xD8").size(), 1u);
        EXPECT_TRUE(view.Printed(".").empty());

        RenderRig edit;
        PrepareLine(edit, c.line, true);
        DrawElementLine(edit.rc);
        EXPECT_EQ(edit.labels.L(kLine).CaptionCodes(), c.editCaption);
        EXPECT_TRUE(edit.Printed("\xD8").empty());
    }
}

// The head's cell top is StaffY less the step height less 5.55. Each step past 7 adds 0.5, e.g.
// "94": 30 − 6.5 − 5.55 = 17.95.
TEST(DrawElementLine, StepDigitsEightAndNineGoOnUpward) {
    struct Case {
        const char* line;
        double cellTop;  // from StaffY
    };
    // Si of octave 4 is h 5.5; 8 and 9 lie one and two steps above it.
    const Case cases[] = {{"74  8", -5.5 - 5.55}, {"84  8", -6 - 5.55}, {"94  8", -6.5 - 5.55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RenderRig rig;
        PrepareLine(rig, c.line, false);
        DrawElementLine(rig.rc);
        // Exactly one head glyph is expected per timed note line.
        const auto heads = rig.Printed("Q");
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_NEAR(rig.Units(heads[0].y), 30 + c.cellTop, kTol);
    }
}

// Keyword and header lines are not elements. In both views they leave NoteDur 0, DrawX at 10, the
// picture empty and the label hidden.
TEST(DrawElementLine, KeywordLinesDrawNothing) {
    for (const char* line : {"REPB1", "REPB2", "FSIGN", "GSIGN", "ALL3B", "VOL{1", "VOL{2", "REPS{", "REPS}", "FIN",
                             "TEMPO90", "RHYTM3/4"}) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(testing::Message() << line << (edit ? " edit" : " view"));
            RenderRig rig;
            PrepareLine(rig, line, edit);
            DrawElementLine(rig.rc);
            EXPECT_EQ(rig.state.NoteDur, 0);
            EXPECT_EQ(rig.state.DrawX, kX0);
            EXPECT_TRUE(rig.pic.Items().empty());
            EXPECT_FALSE(rig.labels.L(kLine).Visible());
        }
    }
}

// Only an element line with column 10 filled moves ChordSymbolY, to GlyphY + 3 = 14. DrawX never
// moves in this step.
TEST(DrawChordSymbolStep, HeightFollowsTheLineDrawn) {
    struct Case {
        const char* line;
        double chordY;  // after the step
    };
    // Before the step: ChordSymbolY 20 (the line start's), GlyphY 11.
    const Case cases[] = {
        {"73  8    BI", 14},   // an element line: GlyphY + 3
        {"73  8     I", 20},   // column 10 blank: no chord symbol
        {"L        B", 20},    // a forced break keeps the line start's height
        {"L-ABCDEFGHIJ", 20},  // text and command lines carry no chord
        {"LCTOP=30 BI", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RenderRig rig;
        PrepareLine(rig, c.line, false);
        rig.state.ChordSymbolY = 20;
        rig.state.GlyphY = 11;
        DrawChordSymbolStep(rig.rc);
        EXPECT_NEAR(rig.state.ChordSymbolY, c.chordY, kTol);
        EXPECT_EQ(rig.state.DrawX, kX0);
    }
}

// Every line from FirstElementIndex up to ScoreLineCount is compared upper-cased and trimmed. FIN
// is never drawn, and the empty rest "03 -1" is drawn only in edit mode. A drawn line needs both a
// positive LineX and a visible label.
TEST(RenderScore, EveryNoteAndRestOfAScoreIsDrawn) {
    const ScoreLoad load = ParseScoreFile(test::ReadFileBytes(test::FixturePath("score_notes_and_rests.zel")));
    ASSERT_TRUE(load.Ok());
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.doc = load.Document;
        rig.SetEditMode(edit);
        RenderScore(rig.rc);
        // Inclusive bound: ScoreLines is indexed from 1, so ScoreLineCount is the last line's
        // index.
        for (int i = FirstElementIndex; i <= rig.doc.ScoreLineCount; ++i) {
            const QByteArray line = UpperTrimmed(rig.doc.ScoreLines[i]);
            SCOPED_TRACE(line.constData());
            const bool drawn = line != "FIN" && (edit || line != "03 -1");
            EXPECT_EQ(rig.state.LineX[i] > 0, drawn);
            EXPECT_EQ(rig.labels.L(i).Visible(), drawn);
        }
    }
}

}  // namespace
}  // namespace nuvelo
