#include <gtest/gtest.h>

#include <QColor>

#include <vector>

#include "glyphs/annotations.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-4;
// Every case draws a note at x0 = 12 on a staff whose bottom line is at 30.
constexpr double kX0 = 12;
constexpr double kStaffY = 30;
// The render's music-font size, and the picture's size when the annotation
// starts (a mark in the current size keeps it; a reduced one ends at 30).
constexpr double kScreenSize = 30;
constexpr double kSizeBefore = 24;
// The note line being drawn.
constexpr int kLine = 5;

struct Put {
    QByteArray bytes;
    double x, y;
    double size;
};

struct Seg {
    double x1, y1, x2, y2;
};

// Draws the annotation `code` of a note at staff position `position` (half
// spaces above the bottom line) with the note's own glyph `glyph`.
void Annotate(RenderRig& rig, const QByteArray& code, const QByteArray& stemDir, int position, QByteArray& glyph,
              int step = 0) {
    const int a = position + 24;  // 7 × octave + step, step 1..7
    const int octave = (a - 1) / 7;
    rig.state.StaffY = kStaffY;
    rig.state.DrawX = kX0;
    rig.state.GlyphY = -99;
    rig.state.ScreenFontSize = kScreenSize;
    rig.pic.SetFontSize(kSizeBefore);
    rig.state.StemDir = stemDir;
    rig.state.AnnotationCode = code;
    rig.state.DxfLayer = "2";
    rig.state.NoteText = "  P ";
    rig.state.ActiveLine = kLine;
    rig.doc.ScoreLines[kLine] = "35  8" + code;
    DrawNoteAnnotation(rig.rc, step != 0 ? step : a - 7 * octave, octave, 0.0, glyph);
}

std::vector<Put> Printed(const RenderRig& rig) {
    std::vector<Put> out;
    for (const auto& t : rig.pic.Texts()) {
        EXPECT_TRUE(t.printedAsBytes);
        out.push_back({t.bytes, rig.Units(t.x), rig.Units(t.y), t.font.size});
    }
    return out;
}

std::vector<Seg> Lines(const RenderRig& rig) {
    std::vector<Seg> out;
    for (const auto& l : rig.pic.Lines()) {
        out.push_back({rig.Units(l.x1), rig.Units(l.y1), rig.Units(l.x2), rig.Units(l.y2)});
    }
    return out;
}

void ExpectPuts(const std::vector<Put>& got, const std::vector<Put>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].bytes.toHex(), want[i].bytes.toHex());
        EXPECT_NEAR(got[i].x, want[i].x, kTol);
        EXPECT_NEAR(got[i].y, want[i].y, kTol);
        EXPECT_DOUBLE_EQ(got[i].size, want[i].size);
    }
}

void ExpectSegs(const std::vector<Seg>& got, const std::vector<Seg>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x1, want[i].x1, kTol);
        EXPECT_NEAR(got[i].y1, want[i].y1, kTol);
        EXPECT_NEAR(got[i].x2, want[i].x2, kTol);
        EXPECT_NEAR(got[i].y2, want[i].y2, kTol);
    }
}

// The preamble, seen through the trill sign, which stands exactly where it
// leaves the mark: stem-up marks move 0.8 right, the mark line is 10.55 above
// the bottom line or 10.55 above the head, and comes down for a high
// stem-down head.
TEST(DrawNoteAnnotation, MarkLineAndUpStemShift) {
    struct Case {
        QByteArray stemDir;
        int position;
        double x;  // the trill's x and DrawX after
        double y;  // its y and GlyphY after
    };
    const Case cases[] = {
        {"UP", 0, kX0 + 0.8, kStaffY - 10.55},        // h below 0.5: the fixed line
        {"UP", 1, kX0 + 0.8, kStaffY - 10.55 - 0.5},  // follows the head from 0.5
        {"UP", 6, kX0 + 0.8, kStaffY - 13.55},        // stem up: always shifted
        {" ", 4, kX0 + 0.8, kStaffY - 12.55},         // no direction, h < 2.5
        {"", 5, kX0, kStaffY - 13.05},                // no direction, h ≥ 2.5
        {"DOWN", 2, kX0, kStaffY - 10.55},
        {"DOWN", 6, kX0, kStaffY - 10.55},  // inside the staff: above it
        {"DOWN", 8, kX0, kStaffY - 11.05},  // h = 4: 3.5 lower than over the head
        {"DOWN", 12, kX0, kStaffY - 13.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.stemDir + " " + QByteArray::number(c.position)).toStdString());
        RenderRig rig;
        QByteArray glyph = "q";
        Annotate(rig, "TR", c.stemDir, c.position, glyph);
        ExpectPuts(Printed(rig), {{"\x60", c.x, c.y, kSizeBefore}});
        EXPECT_NEAR(rig.state.DrawX, c.x, kTol);
        EXPECT_NEAR(rig.state.GlyphY, c.y, kTol);
        EXPECT_EQ(rig.state.DxfLayer, "finger");
    }
}

// Marks put as glyphs, on a stem-up note at h = 1 unless the case says
// otherwise: preamble x 12.8, preamble y 18.45. Each is drawn the same in both
// views: marks are printed on the picture, no label changes.
TEST(DrawNoteAnnotation, GlyphMarks) {
    struct Case {
        const char* name;
        QByteArray code;
        QByteArray stemDir;
        int position;
        std::vector<Put> puts;
        double drawX;   // after
        double glyphY;  // after
        double sizeAfter;
        QByteArray glyphAfter;
    };
    const double x = kX0 + 0.8;
    const double y = 18.45;
    const Case cases[] = {
        {"trill", "TR", "UP", 2, {{"\x60", x, y, 24}}, x, y, 24, "\x60"},
        {"left stroke", "7 ", "UP", 2, {{"v", x, y, 24}}, x, y, 24, "v"},
        {"right stroke", "8 ", "UP", 2, {{"^", x, y, 24}}, x, y, 24, "^"},
        {"accent", "AC", "UP", 2, {{">", x, y, 24}}, x, y, 24, ">"},
        {"thumb", "+ ", "UP", 2, {{"+", x, y, 24}}, x, y, 24, "+"},
        {"fingering 0", "0 ", "UP", 2, {{"\xF1", x - 0.4, y + 1, 24}}, x - 0.4, y + 1, 24, "\xF1"},
        {"circled 1", "1Z", "UP", 2, {{"\xF9", x - 0.4, y + 2.6, 15}, {"\xF2", x - 0.4, y + 2.6, 15}}, x - 0.4,
         y + 2.6, 30, "\xF2"},
        {"circled 1, lower case", "1z", "UP", 2, {{"\xF9", x - 0.4, y + 2.6, 15}, {"\xF2", x - 0.4, y + 2.6, 15}},
         x - 0.4, y + 2.6, 30, "\xF2"},
        {"circled 4", "4Z", "UP", 2, {{"\xF9", x - 0.4, y + 2.6, 15}, {"\xF5", x - 0.4, y + 2.6, 15}}, x - 0.4,
         y + 2.6, 30, "\xF5"},
        {"boxed 2", "2B", "UP", 2, {{"\xFA", x - 0.4, y + 2.9, 15}, {"\xF3", x - 0.4, y + 2.9, 15}}, x - 0.4,
         y + 2.9, 30, "\xF3"},
        {"boxed 3, lower case", "3b", "UP", 2, {{"\xFA", x - 0.4, y + 2.9, 15}, {"\xF4", x - 0.4, y + 2.9, 15}},
         x - 0.4, y + 2.9, 30, "\xF4"},
        {"fingering 1", "1 ", "UP", 2, {{"\xF2", x - 0.4, y + 2.9, 15}}, x - 0.4, y + 2.9, 30, "\xF2"},
        {"fingering 5", "5 ", "UP", 2, {{"\xF6", x - 0.4, y + 2.9, 15}}, x - 0.4, y + 2.9, 30, "\xF6"},
        {"trill to the flat", "TB", "UP", 2, {{"\x60i", x, y, 24}}, x, y, 24, "\x60i"},
        {"riz", "T ", "UP", 2, {{"\xCD", x, y + 2.9, 15}}, x, y + 2.9, 30, "\xCD"},
        {"mordent", "M ", "UP", 2, {{"m", x - 0.8, y + 0.2, 24}}, x - 0.8, y + 0.2, 24, "m"},
        {"fingering on a stem-down note", "1 ", "DOWN", 6, {{"\xF2", kX0 - 0.4, 19.45 + 2.9, 15}}, kX0 - 0.4,
         19.45 + 2.9, 30, "\xF2"},
        {"tekye, stem down", "O ", "DOWN", 6, {{"o", kX0 + 0.5, kStaffY - 3 - 8.2, 37.5}}, kX0 + 0.5,
         kStaffY - 3 - 8.2, 30, "o"},
        {"tekye, stem up", "O ", "UP", 2, {{"o", x - 0.3, kStaffY - 1 - 5.8, 37.5}}, x - 0.3, kStaffY - 1 - 5.8, 30,
         "o"},
        {"tekye, no direction", "O ", " ", 6, {{"o", kX0, kStaffY - 13.55, 37.5}}, kX0, kStaffY - 13.55, 30, "o"},
        {"octave higher, stem up at h = 1", "8U", "UP", 2, {{"8", x - 0.2, kStaffY - 8, 15}}, x - 0.2, kStaffY - 8,
         30, "8"},
        {"octave higher at h = 0", "8U", "UP", 0, {{"8", x - 0.2, kStaffY - 7.6, 15}}, x - 0.2, kStaffY - 7.6, 30,
         "8"},
        {"octave higher at h = 0.5", "8U", "DOWN", 1, {{"8", kX0 - 0.2, kStaffY - 7.6, 15}}, kX0 - 0.2,
         kStaffY - 7.6, 30, "8"},
        {"octave higher, stem up at h = 6", "8U", "UP", 12, {{"8", x - 0.2, kStaffY - 13, 15}}, x - 0.2,
         kStaffY - 13, 30, "8"},
        {"octave higher at h = 2 kept above the staff", "8U", " ", 4, {{"8", x - 0.2, kStaffY - 7.6, 15}}, x - 0.2,
         kStaffY - 7.6, 30, "8"},
        {"octave lower, stem up at h = 2, kept low", "8D", "UP", 4, {{"8", x - 0.4, kStaffY - 2, 15}}, x - 0.4,
         kStaffY - 2, 30, "8"},
        {"octave lower at h = 5", "8D", "DOWN", 10, {{"8", kX0 - 0.4, kStaffY - 1.5, 15}}, kX0 - 0.4, kStaffY - 1.5,
         30, "8"},
        {"octave lower under a low head", "8D", "DOWN", -4, {{"8", kX0 - 0.4, kStaffY + 3.5, 15}}, kX0 - 0.4,
         kStaffY + 3.5, 30, "8"},
        {"staccato, stem down", ". ", "DOWN", 6, {{".", kX0 + 0.5, kStaffY - 3 - 7.3, 24}}, kX0 + 0.5,
         kStaffY - 3 - 7.3, 24, "q"},
        {"staccato, stem up", ". ", "UP", 2, {{".", x - 0.45, kStaffY - 1 - 4.4, 24}}, x - 0.45, kStaffY - 5.4, 24,
         "q"},
        {"staccato, no direction", ". ", "", 6, {{".", kX0, kStaffY - 13.55, 24}}, kX0, kStaffY - 13.55, 24, "q"},
        // "ST" is the score format's other staccato code.
        {"ST is staccato", "ST", "DOWN", 6, {{".", kX0 + 0.5, kStaffY - 3 - 7.3, 24}}, kX0 + 0.5, kStaffY - 10.3, 24,
         "q"},
    };
    for (const bool edit : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (edit ? ", edit view" : ", plain view"));
            RenderRig rig;
            rig.SetEditMode(edit);
            QByteArray glyph = "q";
            Annotate(rig, c.code, c.stemDir, c.position, glyph);
            ExpectPuts(Printed(rig), c.puts);
            EXPECT_TRUE(rig.pic.Lines().empty());
            EXPECT_NEAR(rig.state.DrawX, c.drawX, kTol);
            EXPECT_NEAR(rig.state.GlyphY, c.glyphY, kTol);
            EXPECT_DOUBLE_EQ(rig.pic.FontSize(), c.sizeAfter);
            EXPECT_EQ(glyph.toHex(), c.glyphAfter.toHex());
            EXPECT_FALSE(rig.labels.L(kLine).Visible());
        }
    }
}

TEST(DrawNoteAnnotation, DorrabIsFourLinesWithTheCurrentPen) {
    RenderRig rig;
    rig.pic.SetDrawWidth(2);
    QByteArray glyph = "q";
    Annotate(rig, "D ", "UP", 2, glyph);
    const double x = kX0 + 0.8;
    const double y = 18.45;
    ExpectSegs(Lines(rig), {{x, y + 5.4, x + 0.5, y + 4},
                            {x + 1, y + 5.4, x + 0.5, y + 4},
                            {x + 0.2, y + 5.8, x + 0.8, y + 4.8},
                            {x + 0.8, y + 5.8, x + 0.2, y + 4.8}});
    for (const auto& l : rig.pic.Lines()) {
        EXPECT_EQ(l.width, 2);
    }
    EXPECT_TRUE(rig.pic.Texts().empty());
    EXPECT_NEAR(rig.state.DrawX, x, kTol);
    EXPECT_NEAR(rig.state.GlyphY, y, kTol);
    EXPECT_EQ(glyph, "q");
    EXPECT_EQ(rig.pic.DrawWidth(), 2);
}

// Ties: an arc of radius 4.7 under the note (stem not down) or over it.
TEST(DrawNoteAnnotation, TieArcs) {
    struct Case {
        const char* name;
        QByteArray stemDir;
        int position;
        double cx, cy, start, end;
        double drawX;
    };
    const Case cases[] = {
        // A: centre 8 below the mark line.
        {"stem up, on the staff", "UP", 2, kX0 + 3.2, 18.45 + 8, 4.2, 5.3, kX0 + 0.6},
        {"no direction, bottom line", " ", 0, kX0 + 3.2, kStaffY - 2.55, 4.2, 5.3, kX0 + 0.6},
        {"no direction, high head", "", 6, kX0 + 2.4, kStaffY - 13.55 + 8, 4.2, 5.3, kX0 - 0.2},
        // B: below the staff the arc follows the head.
        {"stem up below the staff", "UP", -2, kX0 + 3.2, kStaffY - 2, 4.2, 5.3, kX0 + 0.6},
        // C: a stem-down head above the staff.
        {"stem down, p = 9", "DOWN", 9, kX0 + 2.1, kStaffY + 3 - 4.5, 1.0, 2.0, kX0 - 0.2},
        // D: centre 10 below the mark line.
        {"stem down at h = 3", "DOWN", 6, kX0 + 2.1, kStaffY - 0.55, 1.06, 2.16, kX0 - 0.2},
        {"stem down at h = 4", "DOWN", 8, kX0 + 2.1, kStaffY + 2.95 - 4, 1.06, 2.16, kX0 - 0.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        rig.pic.SetDrawWidth(3);
        QByteArray glyph = "h";
        const double glyphYBefore = [&] {
            RenderRig probe;
            QByteArray g;
            Annotate(probe, "  ", c.stemDir, c.position, g);
            return probe.state.GlyphY;
        }();
        Annotate(rig, "TI", c.stemDir, c.position, glyph);
        const auto arcs = rig.pic.Arcs();
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_NEAR(rig.Units(arcs[0].cx), c.cx, kTol);
        EXPECT_NEAR(rig.Units(arcs[0].cy), c.cy, kTol);
        EXPECT_NEAR(rig.Units(arcs[0].radius), 4.7, kTol);
        EXPECT_DOUBLE_EQ(arcs[0].startAngle, c.start);
        EXPECT_DOUBLE_EQ(arcs[0].endAngle, c.end);
        EXPECT_EQ(arcs[0].color, QColor(Qt::black));
        EXPECT_EQ(arcs[0].width, 3);
        EXPECT_EQ(rig.pic.Items().size(), 1u);
        EXPECT_NEAR(rig.state.DrawX, c.drawX, kTol);
        EXPECT_NEAR(rig.state.GlyphY, glyphYBefore, kTol);
        EXPECT_EQ(glyph, "h");
    }
}

// Codes that draw nothing: the up-stem shift is taken back, and a slur start
// ("B" second, any case) or "LN" leaves GlyphY 2.1 lower than the mark line.
TEST(DrawNoteAnnotation, OtherCodesDrawNothing) {
    struct Case {
        QByteArray code;
        int step;  // 0: the note's own step
        double glyphY;
    };
    const double markLine = 18.45;  // stem up at h = 1
    const Case cases[] = {
        {"  ", 0, markLine},          {"LN", 0, markLine + 2.1},
        {" B", 0, markLine + 2.1},    {"5B", 0, markLine + 2.1},
        {"0B", 0, markLine + 2.1},    {"5b", 0, markLine + 2.1},
        {"5Z", 0, markLine},          {"0Z", 0, markLine},
        {"2t", 0, markLine},          {"3m", 0, markLine},
        {"tr", 0, markLine},          {"Ln", 0, markLine},
        {"XY", 0, markLine},
        // The placeholder of an empty rest line has no second note.
        {"3T", -6, markLine},         {"3M", -6, markLine},
    };
    for (const bool edit : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((c.code + (edit ? " edit" : " plain")).toStdString());
            RenderRig rig;
            rig.SetEditMode(edit);
            QByteArray glyph = "q";
            Annotate(rig, c.code, "UP", 2, glyph, c.step);
            if (c.step == 0) {
                EXPECT_NEAR(rig.state.GlyphY, c.glyphY, kTol);
            }
            EXPECT_TRUE(rig.pic.Items().empty());
            EXPECT_FALSE(rig.labels.L(kLine).Visible());
            EXPECT_NEAR(rig.state.DrawX, kX0, kTol);
            EXPECT_EQ(glyph, "q");
            EXPECT_DOUBLE_EQ(rig.pic.FontSize(), kSizeBefore);
        }
    }
}

// Top of a head's glyph cell at staff position q.
double HeadY(int q) { return kStaffY - q / 2.0 - 5.55; }

// A second note n steps below, in plain view: its glyph goes through the line's
// label (printed under it), with its ledger lines and, more than a step away,
// a line joining the heads.
TEST(DrawNoteAnnotation, SecondNotesInPlainView) {
    struct Case {
        const char* name;
        QByteArray code;
        QByteArray stemDir;
        int position;
        QByteArray glyph;
        Put second;             // the note's glyph again, at the second head
        std::vector<Seg> lines;  // ledger lines, then the joining line
        double drawX;
        double glyphY;
    };
    const double up = kX0 + 0.8;
    const Case cases[] = {
        {"a step below, stem up", "1T", "UP", 2, "q", {"q", kX0 + 1.0, HeadY(1), 24}, {}, up, HeadY(1)},
        {"n = 0 for 0", "0T", "UP", 2, "q", {"q", kX0 + 1.0, HeadY(2), 24}, {}, up, HeadY(2)},
        {"n = 0 for a blank", " T", "DOWN", 6, "q", {"q", kX0 + 0.2, HeadY(6), 24}, {}, kX0, HeadY(6)},
        {"a step below under the staff", "1T", "UP", -2, "q", {"q", kX0 + 1.0, HeadY(-3), 24},
         {{kX0 + 0.4, kStaffY + 1, kX0 + 2.8, kStaffY + 1}}, up, HeadY(-3)},
        {"octave below, stem down", "7T", "DOWN", 6, "h", {"h", kX0, HeadY(-1), 24},
         {{kX0, kStaffY - 3.05, kX0, kStaffY + 0.45}}, kX0, HeadY(-1)},
        {"stem down with a ledger line", "9T", "DOWN", 6, "q", {"q", kX0, HeadY(-3), 24},
         {{kX0 - 0.4, kStaffY + 1, kX0 + 2, kStaffY + 1}, {kX0, kStaffY - 3.05, kX0, kStaffY + 1.45}}, kX0,
         HeadY(-3)},
        {"whole note: no joining line", "3T", " ", 2, "w", {"w", kX0, HeadY(-1), 24}, {}, up, HeadY(-1)},
        {"no direction, high head", "3T", "", 6, "q", {"q", kX0 - 0.8, HeadY(3), 24},
         {{kX0 + 0.3, kStaffY - 3.05, kX0 + 0.3, kStaffY - 1.55}}, kX0, HeadY(3)},
        {"A is 10 steps", "AT", "UP", 2, "q", {"q", kX0, HeadY(-8), 24},
         {{kX0 - 0.4, kStaffY + 1, kX0 + 2, kStaffY + 1},
          {kX0 - 0.4, kStaffY + 2, kX0 + 2, kStaffY + 2},
          {kX0 - 0.4, kStaffY + 3, kX0 + 2, kStaffY + 3},
          {kX0 - 0.4, kStaffY + 4, kX0 + 2, kStaffY + 4},
          {kX0 + 1.1, kStaffY - 1.05, kX0 + 1.1, kStaffY + 3.95}},
         up, HeadY(-8)},
        {"? is 15 steps", "?T", "DOWN", 12, "q", {"q", kX0, HeadY(-3), 24},
         {{kX0 - 0.4, kStaffY + 1, kX0 + 2, kStaffY + 1}, {kX0, kStaffY - 6.05, kX0, kStaffY + 1.45}}, kX0,
         HeadY(-3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        QByteArray glyph = c.glyph;
        Annotate(rig, c.code, c.stemDir, c.position, glyph);
        ExpectPuts(Printed(rig), {c.second});
        ExpectSegs(Lines(rig), c.lines);
        const ScoreLabel& label = rig.labels.L(kLine);
        EXPECT_TRUE(label.Visible());
        EXPECT_EQ(label.CaptionCodes(), c.glyph);
        EXPECT_NEAR(rig.Units(label.Left()), c.second.x, kTol);
        EXPECT_NEAR(rig.Units(label.Top()), c.second.y, kTol);
        EXPECT_NEAR(rig.state.DrawX, c.drawX, kTol);
        EXPECT_NEAR(rig.state.GlyphY, c.glyphY, kTol);
        EXPECT_EQ(glyph, c.glyph);
    }
}

// "nM": the second note as for "nT" (its joining line also on a whole note),
// then the mordent on the mark line.
TEST(DrawNoteAnnotation, MordentsWithASecondNote) {
    struct Case {
        const char* name;
        QByteArray code;
        QByteArray stemDir;
        int position;
        QByteArray glyph;
        Put second;
        std::vector<Seg> lines;
        Put mordent;  // also DrawX and GlyphY after
    };
    const Case cases[] = {
        {"stem down at h = 5", "2M", "DOWN", 10, "q", {"q", kX0, HeadY(8), 24},
         {{kX0 + 0.1, kStaffY - 5.05, kX0 + 0.1, kStaffY - 4.05}}, {"m", kX0 - 1.2, kStaffY - 10.35, 24}},
        {"whole note keeps its line", "3M", " ", 2, "w", {"w", kX0, HeadY(-1), 24},
         {{kX0 + 1.1, kStaffY - 1.05, kX0 + 1.1, kStaffY + 0.45}}, {"m", kX0 + 0.4, kStaffY - 11.35, 24}},
        {"no direction, high head", "3M", "", 6, "q", {"q", kX0 - 0.8, HeadY(3), 24},
         {{kX0 + 0.3, kStaffY - 3.05, kX0 + 0.3, kStaffY - 1.55}}, {"m", kX0 - 1.2, kStaffY - 13.35, 24}},
        {"a step below, stem up", "1M", "UP", 2, "q", {"q", kX0 + 1.0, HeadY(1), 24}, {},
         {"m", kX0 + 0.4, kStaffY - 11.35, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        QByteArray glyph = c.glyph;
        Annotate(rig, c.code, c.stemDir, c.position, glyph);
        ExpectPuts(Printed(rig), {c.second, c.mordent});
        ExpectSegs(Lines(rig), c.lines);
        EXPECT_NEAR(rig.Units(rig.labels.L(kLine).Left()), c.second.x, kTol);
        EXPECT_NEAR(rig.state.DrawX, c.mordent.x, kTol);
        EXPECT_NEAR(rig.state.GlyphY, c.mordent.y, kTol);
        EXPECT_EQ(glyph, "m");
    }
}

// In edit view the label keeps showing the written note, 0.2 right of the
// mark x at its own height; the second glyph is printed on the picture
// beside it, however far below, and no joining line is drawn.
TEST(DrawNoteAnnotation, SecondNotesInEditView) {
    struct Case {
        QByteArray code;
        QByteArray stemDir;
        int position;
        double x;  // label and print x
        std::vector<Seg> ledgers;
        bool mordent;
    };
    const Case cases[] = {
        {"5T", "UP", 2, kX0 + 1.0, {{kX0 + 0.4, kStaffY + 1, kX0 + 2.8, kStaffY + 1}}, false},
        {"2T", "DOWN", 8, kX0 + 0.2, {}, false},
        {"5M", "UP", 2, kX0 + 1.0, {{kX0 + 0.4, kStaffY + 1, kX0 + 2.8, kStaffY + 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.constData());
        RenderRig rig;
        rig.SetEditMode(true);
        QByteArray glyph = "!q .";  // edit-view caption: accidental, head, dot
        Annotate(rig, c.code, c.stemDir, c.position, glyph);
        const int n = c.code[0] - '0';
        const ScoreLabel& label = rig.labels.L(kLine);
        EXPECT_TRUE(label.Visible());
        EXPECT_EQ(label.CaptionCodes(), QByteArray("!q ."));
        EXPECT_NEAR(rig.Units(label.Left()), c.x, kTol);
        EXPECT_NEAR(rig.Units(label.Top()), HeadY(c.position), kTol);
        const auto printed = Printed(rig);
        ASSERT_EQ(printed.size(), c.mordent ? 2u : 1u);
        ExpectPuts({printed[0]}, {{"!q .", c.x, HeadY(c.position - n), 24}});
        ExpectSegs(Lines(rig), c.ledgers);
        if (!c.mordent) {
            EXPECT_NEAR(rig.state.GlyphY, HeadY(c.position - n), kTol);
            EXPECT_EQ(glyph, "!q .");
        } else {
            EXPECT_EQ(glyph, "m");
        }
    }
}

}  // namespace
}  // namespace nuvelo
