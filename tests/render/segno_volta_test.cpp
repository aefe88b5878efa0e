/*
 * Tests the drawing of voltas, segno signs and octave-shift marks, first by calling each drawer
 * directly on one prepared line and then through whole renders. SetUpLine fixes the cursor state,
 * so each expected position is an offset from DrawX 20 and StaffY 40 scaled by the note spacing k.
 * ExpectGlyph and ExpectPictureStateBack check what every drawer must leave behind: a visible
 * label holding the glyph, a printed copy only outside edit mode, and the picture's font size and
 * draw style restored. The render tests check keyword matching, the behaviour at a system break
 * and a full fixture score.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/score_file.h"
#include "platform/cp1256.h"
#include "render/render_score.h"
#include "render/segno_octave.h"
#include "render/volta.h"
#include "support/render_rig.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

using test::RenderRig;

// Tolerance in staff units, because every position is compared after Units converts it from
// picture coordinates.
constexpr double kTol = 1e-4;
// The one score line the direct drawer tests use; ScoreLineCount ends just past it so a test can
// put a next line at kLine + 1, as the segno and octave-end tests do.
constexpr int kLine = 9;

// Writes the line into the document and into LineBuf and makes it the active line, so the drawer
// under test reads the same text either way.
void SetUpLine(RenderRig& rig, const char* line, bool edit, double k) {
    rig.SetEditMode(edit);
    rig.doc.ScoreLines[kLine] = line;
    rig.doc.ScoreLineCount = kLine + 1;
    rig.state.LineBuf = LineBuf(line);
    rig.state.ActiveLine = kLine;
    // Fixed cursor: with StaffY 40 and DrawX 20 a segno at k 1.25 lands at x 20 − 0.6·1.25 − 2 =
    // 17.25 and y 27.
    rig.state.StaffY = 40;
    rig.state.DrawX = 20;
    rig.state.NoteSpacing = k;
}

// A line in staff units.
struct Segment {
    double x1, y1, x2, y2;
};

// Compares both endpoints of a picture line in staff units; the order of the endpoints matters, so
// a line drawn the other way round fails.
void ExpectLine(const RenderRig& rig, const PictureLine& l, const Segment& want) {
    EXPECT_NEAR(rig.Units(l.x1), want.x1, kTol);
    EXPECT_NEAR(rig.Units(l.y1), want.y1, kTol);
    EXPECT_NEAR(rig.Units(l.x2), want.x2, kTol);
    EXPECT_NEAR(rig.Units(l.y2), want.y2, kTol);
}

// The glyph of a line as its label shows it and, in plain view, as printed.
void ExpectGlyph(const RenderRig& rig, int line, bool edit, const QByteArray& glyph, double x, double y,
                 double size) {
    // The label carries the glyph in both views, with the same place and size as the printed copy.
    const ScoreLabel& label = rig.labels.L(line);
    EXPECT_TRUE(label.Visible());
    EXPECT_EQ(label.CaptionCodes(), glyph);
    EXPECT_NEAR(rig.Units(label.Left()), x, kTol);
    EXPECT_NEAR(rig.Units(label.Top()), y, kTol);
    EXPECT_DOUBLE_EQ(label.FontSize(), size);
    const auto printed = rig.Printed(glyph);
    // In edit view the glyph exists only as the label; printing it as well would show it twice.
    if (edit) {
        EXPECT_TRUE(printed.empty());
        return;
    }
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NEAR(rig.Units(printed[0].x), x, kTol);
    EXPECT_NEAR(rig.Units(printed[0].y), y, kTol);
    EXPECT_DOUBLE_EQ(printed[0].font.size, size);
}

// Drawers change the font size and draw style while they draw; these must be back at 30 and solid
// so later drawing is unaffected.
void ExpectPictureStateBack(const RenderRig& rig) {
    EXPECT_DOUBLE_EQ(rig.pic.FontSize(), 30);
    EXPECT_EQ(rig.pic.GetDrawStyle(), DrawStyle::Solid);
}

TEST(DrawVolta, DigitAndHookedBracketAboveTheStaff) {
    struct Case {
        int ending;
        double k;
        double digitX;
        double hookX;
    };
    // Digit x is DrawX + offset·k − 2, with an offset of 5.2 for ending 1 and 4.9 for ending 2; at
    // k 1 that gives 23.2 and 22.9. The hook's x ignores k.
    const Case cases[] = {
        {1, 1.0, 23.2, 17.8},
        {2, 1.0, 22.9, 17.7},
        {1, 1.2, 20 + 5.2 * 1.2 - 2, 17.8},  // only the digit moves with k
        {2, 1.2, 20 + 4.9 * 1.2 - 2, 17.7},
    };
    for (const auto& c : cases) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE("ending " + std::to_string(c.ending) + " k " + std::to_string(c.k) + (edit ? " edit" : ""));
            RenderRig rig;
            SetUpLine(rig, c.ending == 1 ? "VOL{1" : "VOL{2", edit, c.k);
            DrawVolta(rig.rc, c.ending);
            // Digit 9.8 above the staff (y 30.2) at size 30/1.8.
            ExpectGlyph(rig, kLine, edit, QByteArray::number(c.ending), c.digitX, 30.2, 30 / 1.8);
            const auto lines = rig.pic.Lines();
            ASSERT_EQ(lines.size(), 2u);
            // The hook drops from y 34 to 33, and the bracket then runs along y 33 to x 23.3.
            ExpectLine(rig, lines[0], {c.hookX, 34, c.hookX, 33});
            ExpectLine(rig, lines[1], {c.hookX, 33, 23.3, 33});
            for (const auto& l : lines) {
                EXPECT_EQ(l.color, QColor(Qt::black));
                EXPECT_EQ(l.style, DrawStyle::Solid);
            }
            // A volta takes no horizontal room: the cursor stays where it was.
            EXPECT_DOUBLE_EQ(rig.state.DrawX, 20);
            ExpectPictureStateBack(rig);
        }
    }
}

TEST(DrawSegno, SignHighAboveTheStaff) {
    for (const char* line : {"REPS{", "REPS}"}) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(std::string(line) + (edit ? " edit" : " view"));
            RenderRig rig;
            SetUpLine(rig, line, edit, 1.25);
            // A closing brace means the jump back; both kinds draw the same sign.
            DrawSegno(rig.rc, line[4] == '}');
            ExpectGlyph(rig, kLine, edit, "@", 20 - 0.6 * 1.25 - 2, 27, 30);
            EXPECT_DOUBLE_EQ(rig.state.DrawX, 20);
            EXPECT_DOUBLE_EQ(rig.state.StaffY, 40);
            // With no next line set, neither sign starts a new system.
            EXPECT_EQ(rig.state.SystemNo, 1);
        }
    }
}

TEST(DrawSegno, JumpBackBeforeAForcedBreakStartsASystemAtOnce) {
    struct Case {
        const char* line;
        const char* next;
        bool moves;
    };
    // Only a jump back whose next line classifies as a forced break moves on: "L" alone or "L"
    // followed by spaces. "Lx", lowercase "l" with spaces, a blank line or a segno start leave the
    // system alone.
    const Case cases[] = {
        {"REPS}", "L   x", true}, {"REPS}", "L", true},    {"REPS}", "Lx", false},
        {"REPS}", "l  ", false},   {"REPS}", "", false},    {"REPS{", "L  ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " then '" + c.next + "'");
        RenderRig rig;
        SetUpLine(rig, c.line, false, 1.25);
        rig.doc.ScoreLines[1] = "  K    G";
        rig.doc.ScoreLines[kLine + 1] = c.next;
        // Key letter 'K' on the header's Mi step, so the new system must print its koron sign "!".
        rig.state.KeySig[3] = 'K';
        rig.state.LineWidth = 80;
        rig.state.SystemSpacing = 14;
        rig.state.LastBarX = 11;
        rig.state.LastStepWidth = 9;
        DrawSegno(rig.rc, c.line[4] == '}');
        if (!c.moves) {
            EXPECT_DOUBLE_EQ(rig.state.StaffY, 40);
            EXPECT_DOUBLE_EQ(rig.state.DrawX, 20);
            EXPECT_TRUE(rig.pic.Lines().empty());
            continue;
        }
        // New system one SystemSpacing lower: 40 + 14 = 54.
        EXPECT_DOUBLE_EQ(rig.state.StaffY, 54);
        EXPECT_EQ(rig.state.SystemNo, 2);
        // The new system has its staff, clef and key signature.
        const auto lines = rig.pic.Lines();
        ASSERT_EQ(lines.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            // Five staff lines from x 3 to LineWidth 80, one unit apart, going up from StaffY.
            ExpectLine(rig, lines[i], {3, 54.0 - i, 80, 54.0 - i});
        }
        ASSERT_EQ(rig.Printed("&").size(), 1u);
        EXPECT_NEAR(rig.Units(rig.Printed("&")[0].y), 54 - 5.6, kTol);
        EXPECT_EQ(rig.Printed("!").size(), 1u);
        // The cursor restarts two spacings past the system start, while the spacing and the bar
        // measurements from before the break are kept.
        EXPECT_NEAR(rig.state.DrawX, rig.state.SystemStartX + 2 * 1.25, kTol);
        EXPECT_DOUBLE_EQ(rig.state.NoteSpacing, 1.25);
        EXPECT_DOUBLE_EQ(rig.state.LastBarX, 11);
        EXPECT_DOUBLE_EQ(rig.state.LastStepWidth, 9);
        EXPECT_EQ(rig.state.ActiveLine, kLine);
    }
}

// At the last slot of the line table no next line is read, so no break happens and the sign is
// still printed.
TEST(DrawSegno, LastLineOfTheTableHasNoNextLine) {
    RenderRig rig;
    SetUpLine(rig, "REPS}", false, 1);
    rig.doc.ScoreLines[ScoreLineCapacity] = "REPS}";
    rig.state.ActiveLine = ScoreLineCapacity;
    DrawSegno(rig.rc, true);
    EXPECT_DOUBLE_EQ(rig.state.StaffY, 40);
    EXPECT_EQ(rig.Printed("@").size(), 1u);
}

TEST(DrawOctaveShiftStart, SmallEightAndDottedLine) {
    struct Case {
        bool up;
        double digitX;
        double digitY;
        Segment line;
    };
    const double k = 1.25;
    const Case cases[] = {
        {false, 20 + 1.2 * k - 2, 39.5, {19.5, 42.5, 23.5, 42.5}},
        {true, 20 + 0.7 * k - 2, 30.5, {20.5, 33.1, 23.5, 33.1}},
    };
    for (const auto& c : cases) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(std::string(c.up ? "up" : "down") + (edit ? " edit" : " view"));
            RenderRig rig;
            SetUpLine(rig, c.up ? "ALL8U" : "ALL8D", edit, k);
            DrawOctaveShiftStart(rig.rc, c.up);
            ExpectGlyph(rig, kLine, edit, "8", c.digitX, c.digitY, 15);
            const auto lines = rig.pic.Lines();
            ASSERT_EQ(lines.size(), 1u);
            ExpectLine(rig, lines[0], c.line);
            EXPECT_EQ(lines[0].style, DrawStyle::Dot);
            EXPECT_DOUBLE_EQ(rig.state.DrawX, 20);
            ExpectPictureStateBack(rig);
        }
    }
}

TEST(DrawOctaveShiftEnd, BothEndMarksAtTheCursor) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        SetUpLine(rig, "35  8", edit, 1.25);
        rig.doc.ScoreLines[kLine + 1] = "ALL8N";
        DrawOctaveShiftEnd(rig.rc);
        // The end digit is offset 1.3·k from the cursor: 20 + 1.625 − 2 = 19.625.
        const double x = 20 + 1.3 * 1.25 - 2;
        // The lower one is the end line's label.
        const ScoreLabel& label = rig.labels.L(kLine + 1);
        EXPECT_TRUE(label.Visible());
        EXPECT_EQ(label.CaptionCodes(), QByteArray("8"));
        EXPECT_NEAR(rig.Units(label.Left()), x, kTol);
        EXPECT_NEAR(rig.Units(label.Top()), 39.5, kTol);
        EXPECT_DOUBLE_EQ(label.FontSize(), 15);
        EXPECT_FALSE(rig.labels.L(kLine).Visible());
        // The upper one is printed in both views; the lower one in plain view only.
        const auto printed = rig.Printed("8");
        // The view prints the lower mark too, and printed.back() is the upper one, which both
        // views print.
        ASSERT_EQ(printed.size(), edit ? 1u : 2u);
        const PictureText& upper = printed.back();
        EXPECT_NEAR(rig.Units(upper.x), x, kTol);
        EXPECT_NEAR(rig.Units(upper.y), 30.5, kTol);
        EXPECT_DOUBLE_EQ(upper.font.size, 15);
        const auto lines = rig.pic.Lines();
        ASSERT_EQ(lines.size(), 2u);
        // End lines run leftwards from 1.5 left of the cursor for 4 units, below and above the
        // staff.
        ExpectLine(rig, lines[0], {18.5, 42.5, 14.5, 42.5});
        ExpectLine(rig, lines[1], {18.5, 33.1, 14.5, 33.1});
        for (const auto& l : lines) {
            EXPECT_EQ(l.style, DrawStyle::Dot);
        }
        ExpectPictureStateBack(rig);
    }
}

// ---- Through the whole render ----

std::vector<PictureLine> DottedLines(const RenderRig& rig) {
    // The tests here draw dotted lines only for octave-shift marks, so this count is the number of
    // octave lines.
    std::vector<PictureLine> dotted;
    for (const auto& l : rig.pic.Lines()) {
        if (l.style == DrawStyle::Dot) {
            dotted.push_back(l);
        }
    }
    return dotted;
}

TEST(RenderScore, KeywordsAreWholeLinesInAnyCase) {
    struct Case {
        const char* line;
        QByteArray glyph;  // printed, empty for none
        size_t dotted;
    };
    // Keywords match whole lines: case is ignored and trailing spaces are trimmed, but a leading
    // space, an extra character or a volta number other than 1 or 2 draws nothing.
    const Case cases[] = {
        {"vol{1   ", "1", 0}, {"VOL{1x", "", 0}, {"VOL{3", "", 0}, {"VOL{2", "2", 0},
        {"reps{", "@", 0},    {"REPS}x", "", 0}, {"all8u", "8", 1}, {"ALL8U   ", "8", 1},
        {" ALL8U", "", 0},    {"ALL8D", "8", 1}, {"ALL8N", "8", 2},  // an end with no start still gets both marks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        RenderRig rig;
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8", c.line, "35  8"});
        RenderScore(rig.rc);
        for (const QByteArray& glyph : {QByteArray("1"), QByteArray("2"), QByteArray("@"), QByteArray("8")}) {
            // Zero for every glyph but the case's own; two "8"s when the case drew two dotted
            // lines, because an end prints both marks in view mode; otherwise one.
            const size_t expected = glyph != c.glyph ? 0 : glyph == "8" && c.dotted == 2 ? 2 : 1;
            EXPECT_EQ(rig.Printed(glyph).size(), expected) << glyph.constData();
        }
        EXPECT_EQ(DottedLines(rig).size(), c.dotted);
    }
}

TEST(RenderScore, OctaveShiftEndedAtOnceAndAtTheFirstElement) {
    RenderRig rig;
    // ALL8N as the first element has nothing before it to end.
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "ALL8N", "35  8", "ALL8D", "ALL8N", "35  8"});
    RenderScore(rig.rc);
    // Line 4 has no line before it among the elements: no end marks for it.
    // Lines 6 and 7: the start and both end marks at the same cursor.
    const auto dotted = DottedLines(rig);
    ASSERT_EQ(dotted.size(), 3u);
    const double x = rig.Units(dotted[0].x1) + 0.5;  // the start line begins 0.5 left of the cursor
    EXPECT_NEAR(rig.Units(dotted[1].x1), x - 1.5, kTol);
    EXPECT_NEAR(rig.Units(dotted[2].x1), x - 1.5, kTol);
    // The end digit's offset is 0.1·k larger than the start's; the expected 0.1 holds at spacing
    // 1.
    EXPECT_NEAR(rig.Units(rig.labels.L(7).Left()), rig.Units(rig.labels.L(6).Left()) + 0.1, kTol);
    EXPECT_FALSE(rig.labels.L(4).Visible());
}

TEST(RenderScore, OctaveShiftAcrossASystemBreak) {
    RenderRig rig;
    // Forty notes between start and end push the end onto a later system.
    std::vector<QByteArray> lines = {"       G", "TEMPO60", "RHYTM4/4", "ALL8U"};
    for (int i = 0; i < 40; ++i) {
        lines.push_back("35  8");
    }
    lines.push_back("ALL8N");
    lines.push_back("35  8");
    for (size_t i = 0; i < lines.size(); ++i) {
        rig.doc.ScoreLines[static_cast<int>(i) + 1] = lines[i];
    }
    rig.doc.ScoreLineCount = static_cast<int>(lines.size());
    const int endLine = rig.doc.ScoreLineCount - 1;
    // The same rig renders twice, so the edit-mode render also starts from the state the view
    // render left.
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        rig.SetEditMode(edit);
        RenderScore(rig.rc);
        const double firstStaff = rig.state.LineY[5];
        const double lastStaff = rig.state.LineY[endLine - 1];
        ASSERT_GT(lastStaff, firstStaff);
        // Each mark stands on its own system; nothing joins them.
        EXPECT_NEAR(rig.Units(rig.labels.L(4).Top()), firstStaff - 9.5, kTol);
        EXPECT_NEAR(rig.Units(rig.labels.L(endLine).Top()), lastStaff - 0.5, kTol);
        const auto dotted = DottedLines(rig);
        ASSERT_EQ(dotted.size(), 3u);
        EXPECT_NEAR(rig.Units(dotted[0].y1), firstStaff - 6.9, kTol);
        EXPECT_NEAR(rig.Units(dotted[1].y1), lastStaff + 2.5, kTol);
        EXPECT_NEAR(rig.Units(dotted[2].y1), lastStaff - 6.9, kTol);
    }
}

TEST(RenderScore, SegnoJumpBeforeABreakStartsTheNextSystemWithItsStaff) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.SetEditMode(edit);
        // REPS} followed by "L   " starts the next system at once. The volta then falls on that
        // second system together with the note after it.
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "REPS{", "35  8", "35  8", "REPS}", "L   ", "35  8",
                      "VOL{1", "35  8"});
        RenderScore(rig.rc);
        const double first = rig.state.LineY[5];
        const double second = rig.state.LineY[9];
        EXPECT_NEAR(second, first + rig.state.SystemSpacing, kTol);
        EXPECT_NEAR(rig.state.LineY[11], second, kTol);
        // Both segno signs on the first system, the volta on the second.
        EXPECT_NEAR(rig.Units(rig.labels.L(4).Top()), first - 13, kTol);
        EXPECT_NEAR(rig.Units(rig.labels.L(7).Top()), first - 13, kTol);
        EXPECT_NEAR(rig.Units(rig.labels.L(10).Top()), second - 9.8, kTol);
        // Two staff starts: one clef each.
        int clefs = 0;
        for (const auto& t : rig.pic.Texts()) {
            clefs += t.bytes == "&" ? 1 : 0;
        }
        EXPECT_EQ(clefs, 2);
    }
}

TEST(RenderScore, ScoreWithTextsCommandsSegnoOctavesAndVoltas) {
    const ScoreLoad load = ParseScoreFile(test::ReadFileBytes(test::FixturePath("score_text_segno_volta.zel")));
    ASSERT_TRUE(load.Ok());
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.doc = load.Document;
        rig.SetEditMode(edit);
        RenderScore(rig.rc);
        int jumpBack = 0;
        // Checks the label of each element line by its kind. Voltas show their final digit, "LC"
        // command lines show only in edit view, and text lines show their text from the third byte
        // on, decoded from CP1256. A "L^Ms=" text is hidden in view mode.
        for (int i = FirstElementIndex; i <= rig.doc.ScoreLineCount; ++i) {
            const QByteArray line = rig.doc.ScoreLines[i];
            const QByteArray trimmed = UpperTrimmed(line);
            SCOPED_TRACE(line.constData());
            const ScoreLabel& label = rig.labels.L(i);
            if (trimmed == "REPS{" || trimmed == "REPS}") {
                EXPECT_EQ(label.CaptionCodes(), QByteArray("@"));
            } else if (trimmed.startsWith("VOL{")) {
                EXPECT_EQ(label.CaptionCodes(), trimmed.right(1));
            } else if (trimmed.startsWith("ALL8")) {
                EXPECT_EQ(label.CaptionCodes(), QByteArray("8"));
            } else if (trimmed.startsWith("LC")) {
                EXPECT_EQ(label.Visible(), edit);
                continue;
            } else if (trimmed.startsWith("L") && trimmed.size() > 1 && trimmed != "L") {
                EXPECT_EQ(label.Caption().trimmed(), DecodeCp1256(line.mid(2)).trimmed());
                EXPECT_EQ(label.Visible(), edit || !line.startsWith("L^Ms="));
                continue;
            } else {
                continue;
            }
            EXPECT_TRUE(label.Visible());
            // Keeps the index of the last jump back.
            jumpBack = trimmed == "REPS}" ? i : jumpBack;
        }
        // The jump back, a forced break and a text: the next note is one system lower.
        ASSERT_GT(jumpBack, 0);
        // Three lines after the jump back, past the break and the text, the next note is 18 lower,
        // which matches the SystemSpacing the render ends with.
        EXPECT_NEAR(rig.state.LineY[jumpBack + 3], rig.state.LineY[jumpBack - 1] + 18, kTol);
        EXPECT_DOUBLE_EQ(rig.state.TextSizeFactor, 1.5);
        EXPECT_DOUBLE_EQ(rig.state.SystemSpacing, 18);
    }
}

}  // namespace
}  // namespace nuvelo
