#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "glyphs/beams.h"
#include "glyphs/flagged_notes.h"
#include "glyphs/notes.h"
#include "glyphs/rests.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-3;

enum Fam { Eighth, Sixteenth, ThirtySecond };

struct Note {
    Fam fam;
    int step, octave;
    QByteArray text;  // accidental, marker, dot flag, blank
};

struct Seg {
    double x1, y1, x2, y2;
};

// Staff at 30, cursor at 10, k = 1, notes on score lines 5, 6, … in turn.
void Prepare(RenderRig& rig, bool edit, double k = 1) {
    rig.SetEditMode(edit);
    rig.state.StaffY = 30;
    rig.state.DrawX = 10;
    rig.state.NoteSpacing = k;
    rig.state.DxfLayer = "2";
    rig.state.ActiveLine = 4;
}

void Draw(RenderRig& rig, const Note& n) {
    ++rig.state.ActiveLine;
    // As the renderer does before every element: the previous annotation's
    // layer would turn this note's dot into a staccato dot.
    rig.state.DxfLayer = "2";
    switch (n.fam) {
    case Eighth: DrawEighthNote(rig.rc, n.step, n.octave, n.text); break;
    case Sixteenth: DrawSixteenthNote(rig.rc, n.step, n.octave, n.text); break;
    case ThirtySecond: DrawThirtySecondNote(rig.rc, n.step, n.octave, n.text); break;
    }
}

void ExpectLines(const std::vector<PictureLine>& lines, const RenderRig& rig, const std::vector<Seg>& expected) {
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rig.Units(lines[i].x1), expected[i].x1, kTol);
        EXPECT_NEAR(rig.Units(lines[i].y1), expected[i].y1, kTol);
        EXPECT_NEAR(rig.Units(lines[i].x2), expected[i].x2, kTol);
        EXPECT_NEAR(rig.Units(lines[i].y2), expected[i].y2, kTol);
    }
}

std::vector<int> PendingCodes(const RenderRig& rig) {
    std::vector<int> codes;
    for (int i = 1; i <= rig.state.BeamCount; ++i) {
        codes.push_back(rig.state.BeamCode[i]);
    }
    return codes;
}

// A group opened at step 2, octave 4 (position 6, stems down), then one more
// note of the same kind and pitch with the marker under test.
TEST(FlaggedNotes, BeamMarkerActions) {
    struct Case {
        Fam fam;
        char marker;
        int lines;  // drawn while the second note is handled
        std::vector<int> pending;
        QByteArray stemDir;
        QByteArray head;
    };
    const Case cases[] = {
        {Eighth, 'e', 0, {10, 10}, "DOWN", "N"},
        {Eighth, '1', 0, {10, 11}, "DOWN", "N"},
        {Eighth, '2', 0, {10}, "DOWN", "N"},
        {Eighth, '3', 0, {10}, "DOWN", "N"},
        {Eighth, '4', 4, {}, "DOWN", "N"},        // 2 stems, beam, second-beam stub
        {Eighth, '5', 4, {10}, "DOWN", "N"},      // closes, then opens at this note
        {Eighth, '6', 5, {}, "DOWN", "N"},        // code 36: two stubs
        {Eighth, '7', 6, {10}, "DOWN", "N"},      // code 26 group, then its stem alone
        {Eighth, '0', 5, {}, "DOWN", "N"},
        {Eighth, '8', 0, {10}, "DOWN", "N"},
        {Eighth, '9', 0, {10}, "DOWN", "N"},
        {Eighth, 'c', 3, {}, "DOWN", "N"},
        {Eighth, 'C', 1, {10}, "DOWN", "N"},      // the old group is drawn first
        {Eighth, ' ', 1, {}, "DOWN", "E"},
        {Eighth, 'E', 0, {10}, "DOWN", "N"},      // markers are case-sensitive
        {Eighth, 'Z', 0, {10}, "DOWN", "N"},
        {Sixteenth, 'e', 0, {20, 20}, "DOWN", "N"},
        {Sixteenth, '1', 0, {20, 21}, "DOWN", "N"},
        {Sixteenth, '2', 0, {20, 22}, "DOWN", "N"},
        {Sixteenth, '3', 0, {20, 23}, "DOWN", "N"},
        {Sixteenth, '4', 5, {}, "DOWN", "N"},
        {Sixteenth, '5', 5, {10}, "DOWN", "N"},
        {Sixteenth, '6', 0, {20}, "DOWN", "N"},
        {Sixteenth, '7', 0, {20}, "DOWN", "N"},
        {Sixteenth, '0', 0, {20}, "DOWN", "N"},
        {Sixteenth, '8', 0, {20, 24}, "DOWN", "N"},
        {Sixteenth, '9', 0, {20, 24}, "DOWN", "N"},
        {Sixteenth, 'c', 4, {}, "", "N"},
        {Sixteenth, ' ', 1, {}, "DOWN", "X"},
        {ThirtySecond, 'e', 0, {30, 30}, "DOWN", "N"},
        {ThirtySecond, '1', 0, {30, 31}, "DOWN", "N"},
        {ThirtySecond, '2', 0, {30, 32}, "DOWN", "N"},
        {ThirtySecond, '3', 0, {30, 33}, "DOWN", "N"},
        {ThirtySecond, '4', 5, {}, "DOWN", "N"},
        {ThirtySecond, '5', 0, {30}, "DOWN", "N"},
        {ThirtySecond, '6', 0, {30, 21}, "DOWN", "N"},
        {ThirtySecond, '7', 5, {}, "DOWN", "N"},
        {ThirtySecond, '8', 0, {30}, "DOWN", "N"},
        {ThirtySecond, 'c', 5, {}, "", "N"},
        {ThirtySecond, ' ', 1, {}, "DOWN", "R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("family ") + std::to_string(c.fam) + " marker '" + c.marker + "'");
        RenderRig rig;
        Prepare(rig, false);
        Draw(rig, {c.fam, 2, 4, " C  "});
        ASSERT_TRUE(rig.pic.Lines().empty());
        Draw(rig, {c.fam, 2, 4, QByteArray(" ") + c.marker + "  "});
        EXPECT_EQ(rig.pic.Lines().size(), static_cast<size_t>(c.lines));
        EXPECT_EQ(PendingCodes(rig), c.pending);
        EXPECT_EQ(rig.state.StemDir, c.stemDir);
        EXPECT_EQ(rig.labels.L(6).CaptionCodes(), c.head);
        EXPECT_EQ(rig.Printed(c.head).size(), c.head == "N" ? 2u : 1u);
        EXPECT_NEAR(rig.state.DrawX, 16, kTol);
    }
}

// Beam groups drawn through the note procedures: staff at 30, notes from x 10
// with k = 1, each 3 further on. A head at height h has its cell at
// 24.45 − h; up stems stand at x + 1.12 and end at 26.45 − h (beams at
// x + 1.14), down stems at x + 0.03 ending at 33.45 − h (beams at x + 0.07).
TEST(FlaggedNotes, BeamGroupsInBothViews) {
    struct Case {
        const char* name;
        std::vector<Note> notes;
        std::vector<Seg> lines;
    };
    const Case cases[] = {
        {"two eighths up, sloped",
         {{Eighth, 3, 3, " C  "}, {Eighth, 5, 3, " c  "}},
         {{11.12, 29.95, 11.12, 26.45}, {14.12, 28.95, 14.12, 25.45}, {14.14, 25.45, 11.14, 26.45}}},
        {"eighth and two sixteenths up",
         {{Eighth, 3, 3, " C  "}, {Sixteenth, 3, 3, " e  "}, {Sixteenth, 3, 3, " c  "}},
         {{11.12, 29.95, 11.12, 26.45},
          {14.12, 29.95, 14.12, 26.45},
          {17.12, 29.95, 17.12, 26.45},
          {14.14, 26.45, 11.14, 26.45},
          {14.14, 27.2, 11.14, 27.2},
          {17.14, 26.45, 14.14, 26.45},
          {17.14, 27.2, 14.14, 27.2}}},
        {"dotted eighth and sixteenth down",
         {{Eighth, 2, 4, " CP "}, {Sixteenth, 3, 4, " 4  "}},
         {{10.03, 27.25, 10.03, 30.45},
          {13.03, 26.75, 13.03, 29.95},
          {13.07, 29.95, 10.07, 30.45},
          {13.07, 29.2, 10.07, 29.7},
          {10.07, 28.95, 11.27, 28.75}}},
        {"three 32nds down",
         {{ThirtySecond, 4, 4, " C  "}, {ThirtySecond, 4, 4, " e  "}, {ThirtySecond, 4, 4, " c  "}},
         {{10.03, 26.25, 10.03, 29.45},
          {13.03, 26.25, 13.03, 29.45},
          {16.03, 26.25, 16.03, 29.45},
          {13.07, 29.45, 10.07, 29.45},
          {13.07, 28.7, 10.07, 28.7},
          {13.07, 27.99, 10.07, 27.99},
          {16.07, 29.45, 13.07, 29.45},
          {16.07, 28.7, 13.07, 28.7},
          {16.07, 27.99, 13.07, 27.99}}},
        {"the first note sets the direction of the group",
         {{Eighth, 2, 4, " C  "}, {Eighth, 3, 3, " e  "}, {Eighth, 3, 3, " c  "}},
         {{10.03, 27.25, 10.03, 30.45},
          {13.03, 30.25, 13.03, 33.45},
          {16.03, 30.25, 16.03, 33.45},
          {13.07, 33.45, 10.07, 30.45},
          {16.07, 33.45, 13.07, 33.45}}},
        {"a note ends one group and starts the next",
         {{Eighth, 3, 3, " C  "}, {Eighth, 3, 3, " 5  "}, {Eighth, 3, 3, " c  "}},
         {{11.12, 29.95, 11.12, 26.45},
          {14.12, 29.95, 14.12, 26.45},
          {14.14, 26.45, 11.14, 26.45},
          {11.14, 27.2, 12.34, 27.2},
          {14.12, 29.95, 14.12, 26.45},
          {17.12, 29.95, 17.12, 26.45},
          {17.14, 26.45, 14.14, 26.45}}},
    };
    for (const auto& c : cases) {
        for (const bool edit : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (edit ? ", edit view" : ", plain view"));
            RenderRig rig;
            Prepare(rig, edit);
            for (const Note& n : c.notes) {
                Draw(rig, n);
            }
            ExpectLines(rig.pic.Lines(), rig, c.lines);
            EXPECT_EQ(rig.state.BeamCount, 0);
            // Heads: labels in both views, printed in plain view only.
            for (size_t i = 0; i < c.notes.size(); ++i) {
                const QByteArray dot = c.notes[i].text[2] == 'P' && edit ? "." : "";
                EXPECT_EQ(rig.labels.L(5 + static_cast<int>(i)).CaptionCodes(), "N" + dot);
                EXPECT_NEAR(rig.state.LineX[5 + i], 10 + 3.0 * i, kTol);
                EXPECT_EQ(rig.state.LineY[5 + i], 30.0f);
            }
            EXPECT_EQ(rig.Printed("N").size(), edit ? 0u : c.notes.size());
            EXPECT_EQ(rig.pic.DrawWidth(), 1);
        }
    }
}

TEST(FlaggedNotes, ClosingMarkerDrawsTheGroupBeforeTheDot) {
    RenderRig rig;
    Prepare(rig, false);
    Draw(rig, {Eighth, 3, 3, " C  "});
    Draw(rig, {Eighth, 3, 3, " cP "});
    const auto& items = rig.pic.Items();
    ASSERT_FALSE(items.empty());
    const auto* dot = std::get_if<PictureText>(&items.back());
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->bytes, QByteArray("\xD8"));
    EXPECT_NEAR(rig.Units(dot->x), 13 + 1.2, kTol);
    EXPECT_EQ(rig.pic.Lines().size(), 3u);
}

// Where the accidental, head and dot stand, and how far DrawX moves; k = 2.
TEST(FlaggedNotes, AccidentalDotAndAdvanceInBothViews) {
    struct Case {
        const char* name;
        Fam fam;
        bool edit;
        QByteArray text;
        QByteArray printedAccidental;  // at x 10, empty: none
        QByteArray caption;
        double headX;
        bool dot;  // printed at headX + 1.2
        double endX;
    };
    const Case cases[] = {
        {"dotted eighth, sharp, plain", Eighth, false, "D P ", "#", "e", 13, true, 24},
        {"dotted eighth, sharp, edit", Eighth, true, "D P ", "", "#e.", 10, false, 21},
        {"dotted sixteenth, sharp, plain", Sixteenth, false, "D P ", "#", "x", 13, true, 24},
        {"dotted sixteenth, sharp, edit", Sixteenth, true, "D P ", "", "#x.", 13, false, 24},
        {"32nd, koron, plain", ThirtySecond, false, "K   ", "!", "r", 13, false, 24},
        {"32nd, sori, edit", ThirtySecond, true, "S   ", "", "<r", 13, false, 24},
        {"eighth, natural, plain", Eighth, false, "N   ", "n", "e", 13, false, 24},
        {"eighth, flat, beamed, edit", Eighth, true, "BC  ", "", "bN", 10, false, 21},
        {"sixteenth, unknown letter, plain", Sixteenth, false, "Z   ", "", "x", 13, false, 19},
        {"eighth, unknown letter, edit", Eighth, true, "Z   ", "", "e", 10, false, 16},
        {"eighth, nothing, plain", Eighth, false, "    ", "", "e", 10, false, 16},
        {"short text reads as blanks", Eighth, false, "", "", "e", 10, false, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        Prepare(rig, c.edit, 2);
        Draw(rig, {c.fam, 5, 3, c.text});  // position 2: stem up
        const ScoreLabel& label = rig.labels.L(5);
        EXPECT_EQ(label.CaptionCodes(), c.caption);
        EXPECT_NEAR(rig.Units(label.Left()), c.headX, kTol);
        EXPECT_NEAR(rig.Units(label.Top()), 30 - 1 - 5.55, kTol);
        EXPECT_NEAR(rig.state.LineX[5], c.headX, kTol);
        EXPECT_NEAR(rig.state.DrawX, c.endX, kTol);
        if (c.printedAccidental.isEmpty()) {
            for (const char* sign : {"#", "b", "n", "<", "!"}) {
                EXPECT_TRUE(rig.Printed(sign).empty()) << sign;
            }
        } else {
            const auto signs = rig.Printed(c.printedAccidental);
            ASSERT_EQ(signs.size(), 1u);
            EXPECT_NEAR(rig.Units(signs[0].x), 10, kTol);
        }
        const auto heads = rig.Printed(c.caption);
        EXPECT_EQ(heads.size(), c.edit ? 0u : 1u);
        const auto dots = rig.Printed("\xD8");
        ASSERT_EQ(dots.size(), c.dot ? 1u : 0u);
        if (c.dot) {
            EXPECT_NEAR(rig.Units(dots[0].x), c.headX + 1.2, kTol);
        }
    }
}

TEST(FlaggedNotes, UnbeamedNoteTakesItsOwnDirectionAfterAGroup) {
    struct Case {
        int groupStep, groupOctave;
        int step, octave;
        QByteArray glyph;
        QByteArray stemDir;
    };
    const Case cases[] = {
        {3, 3, 1, 4, "E", "DOWN"},  // position 5 after a group of stems up
        {2, 4, 7, 3, "e", "UP"},    // position 4 after a group of stems down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glyph.constData());
        RenderRig rig;
        Prepare(rig, false);
        Draw(rig, {Eighth, c.groupStep, c.groupOctave, " C  "});
        Draw(rig, {Eighth, c.step, c.octave, "    "});
        EXPECT_EQ(rig.labels.L(6).CaptionCodes(), c.glyph);
        EXPECT_EQ(rig.state.StemDir, c.stemDir);
        // The pending one-note group was drawn: its stem alone.
        EXPECT_EQ(rig.pic.Lines().size(), 1u);
        EXPECT_EQ(rig.state.BeamCount, 0);
    }
}

TEST(FlaggedNotes, LongGroupsGrowInsteadOfOverflowing) {
    for (const Fam fam : {Eighth, Sixteenth}) {
        SCOPED_TRACE(fam);
        RenderRig rig;
        Prepare(rig, false);
        std::vector<Note> notes = {{fam, 3, 3, " CP "}};
        for (int i = 0; i < 10; ++i) {
            notes.push_back({fam, 3 + i % 3, 3, " eP "});
        }
        notes.push_back({fam, 3, 3, " cP "});
        for (const Note& n : notes) {
            Draw(rig, n);
            EXPECT_LE(rig.state.BeamCount, 12);
        }
        const int n = static_cast<int>(notes.size());
        EXPECT_EQ(rig.state.BeamCount, 0);
        // Every stem, every gap's beam (and second beam for sixteenths).
        const size_t perGap = fam == Eighth ? 1 : 2;
        ASSERT_EQ(rig.pic.Lines().size(), static_cast<size_t>(n) + perGap * (n - 1));
        // Every note got its head, dot and advance.
        EXPECT_EQ(rig.Printed("N").size(), static_cast<size_t>(n));
        EXPECT_EQ(rig.Printed("\xD8").size(), static_cast<size_t>(n));
        EXPECT_NEAR(rig.state.DrawX, 10 + 3.0 * n, kTol);
        EXPECT_NEAR(rig.state.LineX[5 + n - 1], 10 + 3.0 * (n - 1), kTol);
        EXPECT_EQ(rig.state.BeamCode[n], fam == Eighth ? 15 : 25);
        EXPECT_NEAR(rig.state.BeamX[n], 10 + 3.0 * (n - 1) + 1.34, kTol);
        // The last stem stands over the last note.
        const PictureLine lastStem = rig.pic.Lines()[static_cast<size_t>(n) - 1];
        EXPECT_NEAR(rig.Units(lastStem.x1), 10 + 3.0 * (n - 1) + 1.12, kTol);
    }
}

// After a sixteenth closes its group the direction is blank; a note that then
// joins a group without a start takes its own direction for its beam end.
TEST(FlaggedNotes, InnerMarkerWithNoDirectionTakesTheNotesOwn) {
    RenderRig rig;
    Prepare(rig, false);
    Draw(rig, {Sixteenth, 3, 3, " C  "});
    Draw(rig, {Sixteenth, 3, 3, " c  "});
    ASSERT_EQ(rig.state.StemDir, "");
    const auto before = rig.pic.Lines().size();

    Draw(rig, {Eighth, 2, 4, " e  "});  // position 6: down
    EXPECT_EQ(rig.state.BeamCount, 1);
    EXPECT_NEAR(rig.state.BeamX[1], 16 + 0.27, kTol);
    EXPECT_NEAR(rig.state.BeamY[1], 30.45, kTol);
    EXPECT_EQ(rig.state.BeamUp[1], 0);
    EXPECT_EQ(rig.state.StemDir, "");
    EXPECT_EQ(rig.labels.L(7).CaptionCodes(), "N");

    Draw(rig, {Eighth, 3, 3, " c  "});  // position 0: up
    EXPECT_EQ(rig.state.BeamUp[2], -1);
    std::vector<PictureLine> lines = rig.pic.Lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    ExpectLines(lines, rig,
                {{16.03, 27.25, 16.03, 30.45},
                 {20.12, 29.95, 20.12, 26.45},
                 {20.14, 26.45, 16.07, 30.45}});
}

// Rests, longer notes and bar lines leave the pending group alone: a group
// interrupted by them goes on with its next note, or is drawn by the end of
// the pass.
TEST(FlaggedNotes, GroupStaysPendingAcrossRestsAndBars) {
    RenderRig rig;
    Prepare(rig, false);
    Draw(rig, {Eighth, 3, 3, " C  "});
    ++rig.state.ActiveLine;
    DrawShortRest(rig.rc, 1);
    ++rig.state.ActiveLine;
    DrawQuarterRest(rig.rc, "    ");
    rig.state.DrawX += 2;  // a bar line's room
    EXPECT_EQ(rig.state.BeamCount, 1);
    const double lastX = rig.state.DrawX;
    const auto before = rig.pic.Lines().size();
    Draw(rig, {Eighth, 3, 3, " c  "});

    std::vector<PictureLine> lines = rig.pic.Lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    ExpectLines(lines, rig,
                {{11.12, 29.95, 11.12, 26.45},
                 {lastX + 1.12, 29.95, lastX + 1.12, 26.45},
                 {lastX + 1.14, 26.45, 11.14, 26.45}});

    // Left open over a bar and a quarter note, the group is drawn by the
    // end-of-pass call.
    RenderRig open;
    Prepare(open, false);
    Draw(open, {Sixteenth, 2, 4, " C  "});
    Draw(open, {Sixteenth, 2, 4, " e  "});
    open.state.DrawX += 2;
    ++open.state.ActiveLine;
    DrawQuarterNote(open.rc, 3, 3, "    ");
    EXPECT_EQ(open.state.BeamCount, 2);
    DrawBeamGroup(open.rc);
    EXPECT_EQ(open.state.BeamCount, 0);
    const auto drawn = open.pic.Lines();
    ASSERT_GE(drawn.size(), 4u);
    const PictureLine& beam = drawn[drawn.size() - 2];
    EXPECT_NEAR(open.Units(beam.x1), 13.07, kTol);
    EXPECT_NEAR(open.Units(beam.x2), 10.07, kTol);
}

}  // namespace
}  // namespace nuvelo
