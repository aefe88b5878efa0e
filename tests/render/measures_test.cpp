#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "glyphs/time_signatures.h"
#include "platform/legacy_color.h"
#include "render/measures.h"
#include "render/render_score.h"
#include "render/staff_start.h"
#include "render/tuplets.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-4;

// Header of the scores below: treble clef, tempo 60, and the rhythm line.
// With LeftMargin 3 the first element starts at 15.8: clef to 10, 0.8, and
// the time signature's 5.
constexpr double kFirstElementX = 15.8;

// Lays the element lines out the way the renderer's line loop does, each
// note taking its plain advance (4 units for quarter and half notes, 3 for
// shorter ones, 8 for whole notes, 2 for untimed ones, times k). The notes'
// own glyphs are not under test here; measure time, bar lines, numbers and
// breaks are, through the real measure and tuplet steps.
class LayoutWalk {
public:
    explicit LayoutWalk(RenderRig& rig) : rig_(rig) {}

    // One render: view mode measures, then justifies; edit mode draws once.
    void Render() {
        DrawingState& s = rig_.state;
        s.WrapFraction = rig_.edit.EditorMode != 0 ? 0.9f : 1.0f;
        const qint16 passes = rig_.edit.EditorMode == 1 ? 1 : 2;
        for (qint16 pass = 1; pass <= passes; ++pass) {
            Pass(pass);
        }
    }

    void Pass(qint16 pass) {
        DrawingState& s = rig_.state;
        RenderContext& rc = rig_.rc;
        s.RenderPass = pass;
        rig_.pic.Clear();
        StartSystemMeasures(rc);
        systemOfLine_.assign(ScoreLineCapacity + 1, 0);
        spacingOfLine_.assign(ScoreLineCapacity + 1, 0.0);
        s.MeasureNo = 0;
        s.StaffY = s.TopMargin;
        s.SavedSpacing = 0;
        s.SystemNo = 1;
        if (pass == 1) {
            s.NoteSpacing = 1;
            s.SystemFill.fill(0.0);
            s.SystemFill[0] = 1;
        } else {
            s.NoteSpacing = SpacingForFill(s.SystemFill[0]);
        }
        s.DrawX = s.LeftMargin;
        s.GlyphY = 0;
        DrawStaffStartAtUnitSpacing(rc);
        s.DrawX += 0.8 * s.NoteSpacing;
        s.DrawX += 5 * s.NoteSpacing;  // the header's time signature
        s.MeasureLength = ParseRhythmLine(LineBuf(rig_.doc.ScoreLines[RhythmLineIndex])).MeasureLength;
        s.TextSizeFactor = 1;
        s.MeasNoSizeFactor = 1;
        for (int n = 2; n <= rig_.labels.MeasLabelCount(); ++n) {
            rig_.labels.MeasLabel(n).SetVisible(false);
        }
        s.ElapsedSeconds = 0;
        s.MeasureFill = 0;
        s.LastBarX = 0;
        s.LastStepWidth = 0;
        for (int i = FirstElementIndex; i <= rig_.doc.ScoreLineCount; ++i) {
            Line(i);
        }
        s.DrawX -= 1;
    }

    // The system each line's element was placed in, and its k, in the last pass.
    int SystemOf(int line) const { return systemOfLine_[line]; }
    double SpacingOf(int line) const { return spacingOfLine_[line]; }

private:
    static double Advance(int duration) {
        switch (duration) {
        case 1: case 2: case 3: case 4: case 6: return 3;
        case 8: case 12: case 16: case 20: case 24: case 28: return 4;
        case 32: case 48: return 8;
        case -1: return 2;
        default: return 0;
        }
    }

    void Line(int i) {
        DrawingState& s = rig_.state;
        RenderContext& rc = rig_.rc;
        s.ActiveLine = i;
        s.LineBuf = LineBuf(rig_.doc.ScoreLines[i]);
        const QByteArray trimmed = UpperTrimmed(s.LineBuf);
        if (trimmed != "REP}" && trimmed != "REP{") {
            if (IsRhythmLine(s.LineBuf)) {
                const RhythmLine rhythm = ParseRhythmLine(s.LineBuf);
                DrawTimeSignature(rc, rhythm.Numerator, rhythm.Denominator);
                s.MeasureLength = rhythm.MeasureLength;
            }
            TakeSystemSpacing(rc);
            if (ClassifyLine(s.LineBuf) == LineKind::Element) {
                s.NoteDur = ToInt16Field(ReadLenientNumber(Columns(s.LineBuf, 3, 5)));
                s.DrawX += Advance(s.NoteDur) * s.NoteSpacing;
                CountMeasureTimeAndTuplet(rc);
            }
        }
        systemOfLine_[i] = s.SystemNo;
        spacingOfLine_[i] = s.NoteSpacing;
        MeasureStep(rc);
    }

    RenderRig& rig_;
    std::vector<int> systemOfLine_;
    std::vector<double> spacingOfLine_;
};

struct Bar {
    double x;
    double staffY;
    bool red;
};

// Vertical strokes spanning a staff: bar lines (and key-change marks).
std::vector<Bar> Bars(const RenderRig& rig) {
    std::vector<Bar> bars;
    for (const PictureLine& line : rig.pic.Lines()) {
        if (line.x1 == line.x2 && std::abs(rig.Units(line.y1 - line.y2) - 4) < kTol) {
            bars.push_back({rig.Units(line.x1), rig.Units(line.y1), line.color == LegacyColor(BarLineOverfull)});
        }
    }
    return bars;
}

int StaffStarts(const RenderRig& rig) {
    const auto lines = rig.pic.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const PictureLine& l) { return l.y1 == l.y2; })) /
           5;
}

// The header and `count` copies of one element line.
void SetRepeatedScore(RenderRig& rig, const char* rhythm, const char* element, int count) {
    rig.SetScore({"       G", "TEMPO60", rhythm});
    for (int i = 0; i < count; ++i) {
        rig.doc.ScoreLines[FirstElementIndex + i] = element;
    }
    rig.doc.ScoreLineCount = RhythmLineIndex + count;
}

// A rig in view mode with the given line width, drawing state as a pass
// leaves it in the middle of a score of quarter notes.
void PrepareDirect(RenderRig& rig, double lineWidth) {
    SetRepeatedScore(rig, "RHYTM4/4", "14  8", 12);
    DrawingState& s = rig.state;
    s.LineWidth = lineWidth;
    s.WrapFraction = 1.0f;
    s.RenderPass = 1;
    s.NoteSpacing = 1;
    s.StaffY = 26;
    s.SystemNo = 1;
    s.SystemStartX = 5;
    s.ActiveLine = 5;
    s.LineBuf = LineBuf("14  8");
    s.MeasureLength = 32;
    s.MeasureNo = 3;
}

// ---- The fit test ----

struct FitCase {
    double drawX, lastBarX, lastStepWidth, k;
    float wrap;
    qint16 pass;
    bool goesOn;
};

TEST(EndMeasure, FitTestDecidesWhetherTheSystemGoesOn) {
    const FitCase cases[] = {
        {93, 80, 15, 1, 1.0f, 1, true},       // 94.3, 95, 94 all below 100
        {99.5, 80, 15, 1, 1.0f, 1, false},    // bar plus a tenth: 101.45
        {90, 80, 25, 1, 1.0f, 1, false},      // previous bar plus its measure: 105
        {99, 98, 0, 1, 1.0f, 1, false},       // the bar's own unit: 100 is not below 100
        {98, 90, 20, 1.25, 1.0f, 2, true},    // 110 judged at natural width: 88
        {99.5, 90, 5, 1.25, 1.0f, 2, false},  // the unit is not scaled: 100.5
        {88, 80, 8, 1, 0.9f, 1, true},        // edit mode: 88.8, 88, 89 below 90
        {89.5, 80, 8, 1, 0.9f, 1, false},     // 90.45
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar at " << c.drawX << " k " << c.k << " wrap " << c.wrap);
        RenderRig rig;
        PrepareDirect(rig, 100);
        DrawingState& s = rig.state;
        s.DrawX = c.drawX;
        s.LastBarX = c.lastBarX;
        s.LastStepWidth = c.lastStepWidth;
        s.NoteSpacing = c.k;
        s.WrapFraction = c.wrap;
        s.RenderPass = c.pass;
        EndMeasure(rig.rc, s.MeasureNo, BarLineBlack);

        EXPECT_EQ(s.MeasureNo, 4);
        const ScoreLabel& label = rig.labels.MeasLabel(5);
        EXPECT_EQ(label.Caption(), QStringLiteral("5"));
        EXPECT_TRUE(label.Visible());
        if (c.pass == 1) {
            EXPECT_NEAR(s.SystemFill[0], c.drawX / 100, 1e-12);
        }
        if (c.goesOn) {
            EXPECT_EQ(s.SystemNo, 1);
            EXPECT_EQ(s.DrawX, static_cast<double>(static_cast<float>(c.drawX)));
            EXPECT_EQ(s.LastBarX, c.lastBarX);
            EXPECT_NEAR(rig.Units(label.Left() + label.Width() / 2), c.drawX, kTol);
            EXPECT_NEAR(rig.Units(label.Top()), 19.5, kTol);
            EXPECT_EQ(StaffStarts(rig), 0);
        } else {
            EXPECT_EQ(s.SystemNo, 2);
            EXPECT_EQ(s.StaffY, 40);
            EXPECT_EQ(StaffStarts(rig), 1);
            // The new staff start's clef leaves SystemStartX at 5 again.
            EXPECT_NEAR(s.DrawX, 5 + 4 * c.k, kTol);
            EXPECT_EQ(s.NoteSpacing, c.k);
            EXPECT_EQ(s.LastBarX, 0);
            EXPECT_EQ(s.LastStepWidth, 0);
            EXPECT_NEAR(rig.Units(label.Left()), 5 + 3 * c.k, kTol);
            EXPECT_NEAR(rig.Units(label.Top()), 33.5, kTol);
        }
        const auto bars = Bars(rig);
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_NEAR(bars[0].x, c.drawX, kTol);
        EXPECT_NEAR(bars[0].staffY, 26, kTol);
    }
}

TEST(EndMeasure, NegativeNumberDrawsTheBarOnly) {
    RenderRig rig;
    PrepareDirect(rig, 100);
    DrawingState& s = rig.state;
    s.DrawX = 99.5;  // would fail the fit test
    int unnumbered = -3;
    EndMeasure(rig.rc, unnumbered, BarLineOverfull);
    EXPECT_EQ(unnumbered, -3);
    EXPECT_EQ(s.MeasureNo, 3);
    EXPECT_EQ(s.SystemNo, 1);
    EXPECT_FALSE(rig.labels.MeasLabelExists(4));
    const auto bars = Bars(rig);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_TRUE(bars[0].red);
}

// ---- Bar placement ----

struct MeterCase {
    const char* rhythm;
    std::vector<const char*> elements;
    std::vector<double> bars;  // x of each bar line
    std::vector<bool> red;
};

TEST(MeasureStep, BarLinesFollowTheMeasureLength) {
    const MeterCase cases[] = {
        // Four quarters, 1.8 before and after each bar.
        {"RHYTM4/4", {"14  8", "14  8", "14  8", "14  8", "14  8", "14  8", "14  8", "14  8", "14  8"},
         {33.6, 53.2}, {false, false}},
        {"RHYTM3/4", {"14  8", "14  8", "14  8", "14  8", "14  8", "14  8", "14  8"}, {29.6, 45.2}, {false, false}},
        {"RHYTM6/8", {"14  4", "14  4", "14  4", "14  4", "14  4", "14  4", "14  4", "14  4", "14  4", "14  4",
                      "14  4", "14  4", "14  4"},
         {35.6, 57.2}, {false, false}},
        {"RHYTM5/4", {"14  8", "14  8", "14  8", "14  8", "14  8", "14  8"}, {37.6}, {false}},
        // 16 + 24 overfills 4/4: a red bar, and the next measure starts empty.
        {"RHYTM4/4", {"14 16", "14 24", "14  8", "14  8", "14  8", "14  8", "14  8"}, {25.6, 45.2}, {true, false}},
        // A rhythm line that shortens the measure below its fill closes it
        // right after its time signature.
        {"RHYTM4/4", {"14  8", "14  8", "14  8", "RHYTM2/4", "14  8"}, {34.6}, {true}},
        // A triplet of eighths counts 8; an untimed note nothing.
        {"RHYTM4/4", {"14  4  L3", "14  4", "14  4", "14 -1", "14  8", "14  8", "14  8", "14  8"}, {40.6}, {false}},
        // Free rhythm: no bar lines by count.
        {"RHYTM", {"14  8", "14  8", "14  8", "14  8", "14  8"}, {}, {}},
    };
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.rhythm);
        RenderRig rig;
        rig.SetScore({"       G", "TEMPO60", c.rhythm});
        int i = FirstElementIndex;
        for (const char* element : c.elements) {
            rig.doc.ScoreLines[i++] = element;
        }
        rig.doc.ScoreLineCount = i - 1;
        rig.state.LineWidth = 200;
        LayoutWalk(rig).Pass(1);

        const auto bars = Bars(rig);
        ASSERT_EQ(bars.size(), c.bars.size());
        for (size_t b = 0; b < bars.size(); ++b) {
            EXPECT_NEAR(bars[b].x, c.bars[b], kTol) << "bar " << b;
            EXPECT_EQ(bars[b].red, c.red[b]) << "bar " << b;
        }
        EXPECT_EQ(rig.state.MeasureNo, static_cast<int>(c.bars.size()));
        for (int n = 2; n <= rig.state.MeasureNo + 1; ++n) {
            EXPECT_EQ(rig.labels.MeasLabel(n).Caption(), QString::number(n));
            EXPECT_EQ(rig.labels.MeasLabel(n).ForeColor(), QColor(0, 0, 255));
            EXPECT_NEAR(rig.labels.MeasLabel(n).FontSize(), 30 / 1.8, 1e-9);
        }
    }
}

TEST(MeasureStep, ClosedMeasuresAddTheirTime) {
    struct Case {
        double tempo;
        const char* element;
        int count;
        double seconds;
    };
    const Case cases[] = {
        {60, "14  8", 8, 8},   // two 4/4 measures at 60: 4 s each
        {120, "14  8", 8, 4},
        {60, "14 40", 2, 10},  // overfull measures count whole: 5 s each
        {0, "14  8", 8, 0},    // no speed, no time
        {-2, "14  8", 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        RenderRig rig;
        SetRepeatedScore(rig, "RHYTM4/4", c.element, c.count);
        rig.playback.Tempo.ShownTempo = c.tempo;
        rig.state.LineWidth = 300;
        LayoutWalk(rig).Pass(1);
        EXPECT_DOUBLE_EQ(rig.state.ElapsedSeconds, c.seconds);
        EXPECT_EQ(rig.state.MeasureFill, 0);
    }
}

TEST(MeasureStep, BarBeforeAMeasureRepeatHasNoNumber) {
    struct Case {
        const char* next;
        const char* afterNext;
        int measureNo;
        bool numbered;
    };
    const Case cases[] = {
        {"REPB1", "14  8", 2, false},
        {"repb2   ", "14  8", 2, false},
        {"14  8", "REPB1", 2, false},
        {"14  8", "REPB2", 2, false},  // 8 < 32
        {"14 32", "REPB2", 2, true},   // 32 is not below the measure length
        {" REPB1", "14  8", 2, true},
        {"REPB1", "14  8", 0, false},  // passed as −1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next << " / " << c.afterNext);
        RenderRig rig;
        PrepareDirect(rig, 200);
        rig.doc.ScoreLines[6] = c.next;
        rig.doc.ScoreLines[7] = c.afterNext;
        DrawingState& s = rig.state;
        s.MeasureNo = c.measureNo;
        s.MeasureFill = 32;
        s.DrawX = 40;
        MeasureStep(rig.rc);
        EXPECT_EQ(s.MeasureNo, c.measureNo + (c.numbered ? 1 : 0));
        EXPECT_EQ(rig.labels.MeasLabelExists(c.measureNo + 2), c.numbered);
        EXPECT_EQ(Bars(rig).size(), 1u);
        EXPECT_EQ(s.MeasureFill, 0);
        // 1.8 before and after the bar.
        EXPECT_NEAR(s.DrawX, 43.6, kTol);
        EXPECT_NEAR(s.LastBarX, 43.6, kTol);
    }
}

// ---- Repeat lines ----

TEST(MeasureStep, RepeatLinesTakeTheirRoomAndMoveTheLastBar) {
    RenderRig rig;
    PrepareDirect(rig, 100);
    rig.doc.ScoreLines[5] = "REP{";
    DrawingState& s = rig.state;
    s.LineBuf = LineBuf("REP{");
    s.NoteSpacing = 1.25;
    s.DrawX = 40;
    s.LastBarX = 30;
    MeasureStep(rig.rc);
    const auto start = rig.Printed("]");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_NEAR(rig.Units(start[0].x), 40 - 0.25 - 2, kTol);
    EXPECT_NEAR(rig.Units(start[0].y), 20.5, kTol);
    EXPECT_EQ(rig.labels.L(5).CaptionCodes(), QByteArray("]"));
    EXPECT_NEAR(s.DrawX, 42.5, kTol);
    EXPECT_NEAR(s.LastStepWidth, 12.5, kTol);
    EXPECT_NEAR(s.LastBarX, 42.5, kTol);

    s.LineBuf = LineBuf("rep}");
    s.MeasureFill = 40;  // a full measure does not close on a repeat line
    MeasureStep(rig.rc);
    EXPECT_NEAR(s.DrawX, 43, kTol);
    EXPECT_NEAR(s.LastStepWidth, 0.5, kTol);
    EXPECT_NEAR(s.LastBarX, 43, kTol);
    EXPECT_TRUE(Bars(rig).empty());
    EXPECT_TRUE(rig.Printed("}").empty());
}

// ---- Forced breaks ----

struct ForcedBreakCase {
    std::vector<const char*> afterMeasure;
    int systems;
    size_t repeatEnds;
    double repeatEndX;
};

TEST(EndMeasure, ForcedBreaksFollowOnlyABarLine) {
    // The measure closes at line 7 with its bar at 33.6.
    const ForcedBreakCase cases[] = {
        {{"L  ", "14  8"}, 2, 0, 0},
        {{"L", "14  8"}, 2, 0, 0},  // a bare "L" reads as "L  "
        {{"REP}", "L   ", "14  8"}, 2, 1, 33.6 + 0.2 - 1.2},
        {{"REP}", "L  x", "14  8"}, 1, 1, 33.6 - 1.2},
        {{"REP}", "14  8"}, 1, 1, 33.6 - 1.2},
        {{"l  ", "14  8"}, 1, 0, 0},
    };
    for (const ForcedBreakCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.afterMeasure[0] << "' then '" << c.afterMeasure[1] << "'");
        RenderRig rig;
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "14  8", "14  8", "14  8", "14  8"});
        int i = 8;
        for (const char* line : c.afterMeasure) {
            rig.doc.ScoreLines[i++] = line;
        }
        rig.doc.ScoreLineCount = i - 1;
        rig.state.LineWidth = 200;
        LayoutWalk walk(rig);
        walk.Pass(1);
        EXPECT_EQ(rig.state.SystemNo, c.systems);
        EXPECT_EQ(StaffStarts(rig), c.systems);
        const auto repeatEnds = rig.Printed("}");
        ASSERT_EQ(repeatEnds.size(), c.repeatEnds);
        if (c.repeatEnds == 1) {
            EXPECT_NEAR(rig.Units(repeatEnds[0].x), c.repeatEndX, kTol);
            EXPECT_EQ(rig.labels.L(8).CaptionCodes(), QByteArray("}"));
        }
        const ScoreLabel& label = rig.labels.MeasLabel(2);
        if (c.systems == 2) {
            EXPECT_EQ(walk.SystemOf(rig.doc.ScoreLineCount), 2);
            // The number moves along to the new system's start.
            EXPECT_NEAR(rig.Units(label.Left()), 5 + 3, kTol);
            EXPECT_NEAR(rig.Units(label.Top()), 40 - 6.5, kTol);
        } else {
            // Centred where the bar left DrawX: 1.2 left of it after a "}".
            EXPECT_NEAR(rig.Units(label.Left() + label.Width() / 2), c.repeatEnds == 1 ? 32.4 : 33.6, kTol);
        }
    }
}

TEST(EndMeasure, ForcedBreakInsideAMeasureBreaksNothing) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "14  8", "14  8", "L  ", "14  8", "14  8", "14  8"});
    rig.state.LineWidth = 200;
    LayoutWalk(rig).Pass(1);
    EXPECT_EQ(rig.state.SystemNo, 1);
    EXPECT_EQ(Bars(rig).size(), 1u);
}

// ---- Endings ----

TEST(EndMeasure, FinalLineGetsTheFinalBar) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "14  8", "14  8", "14  8", "14  8", "FIN"});
    rig.state.LineWidth = 200;
    LayoutWalk(rig).Pass(1);
    const auto bars = Bars(rig);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0].x, 33.6, kTol);
    EXPECT_NEAR(bars[1].x, 33.9, kTol);
    const auto glyph = rig.Printed("[");
    ASSERT_EQ(glyph.size(), 1u);
    EXPECT_NEAR(rig.Units(glyph[0].x), 33.9, kTol);
    EXPECT_NEAR(rig.Units(glyph[0].y), 20.5, kTol);
    // Through the final line's own label.
    EXPECT_EQ(rig.labels.L(8).CaptionCodes(), QByteArray("["));
    EXPECT_NEAR(rig.Units(rig.labels.L(8).Left()), 33.9, kTol);
}

TEST(EndMeasure, FinalBarAtTheEdgeIsPulledBack) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "14  8", "14  8", "14  8", "14  8", "fin"});
    rig.state.LineWidth = 33;  // the bar would stand at 33.6
    LayoutWalk(rig).Pass(1);
    const auto bars = Bars(rig);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NEAR(bars[0].x, 32.1, kTol);
    EXPECT_NEAR(bars[1].x, 32.4, kTol);
    EXPECT_NEAR(rig.Units(rig.Printed("[").at(0).x), 32.4, kTol);
}

TEST(EndMeasure, BarClosingTheLastLinePrintsTheFinalBarWithoutALabel) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "14  8", "14  8", "14  8", "14  8"});
    rig.state.LineWidth = 200;
    rig.chrome.MeasureRangeSet = true;
    LayoutWalk(rig).Pass(1);
    const auto bars = Bars(rig);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].x, 33.6, kTol);
    const auto glyph = rig.Printed("[");
    ASSERT_EQ(glyph.size(), 1u);
    EXPECT_NEAR(rig.Units(glyph[0].x), 33.9, kTol);
    EXPECT_FALSE(rig.labels.L(8).Visible());
    EXPECT_TRUE(rig.labels.L(8).Caption().isEmpty());
    // The number after the last bar stays hidden outside the play range
    // (1..1); there is no break after it.
    EXPECT_EQ(rig.labels.MeasLabel(2).Caption(), QStringLiteral("2"));
    EXPECT_FALSE(rig.labels.MeasLabel(2).Visible());
    EXPECT_EQ(rig.state.SystemNo, 1);
}

TEST(EndMeasure, FullScoreClosingOnItsLastLineStaysInTheTable) {
    RenderRig rig;
    // 2045 whole notes: the last bar on line 2048; every measure has its number.
    SetRepeatedScore(rig, "RHYTM4/4", "14 32", ScoreLineCapacity - RhythmLineIndex);
    rig.state.LineWidth = 100;
    LayoutWalk(rig).Render();
    EXPECT_EQ(rig.state.MeasureNo, 2045);
    EXPECT_EQ(rig.Printed("[").size(), 1u);
    for (int n = 2; n <= 2045; ++n) {
        ASSERT_TRUE(rig.labels.MeasLabel(n).Visible()) << n;
        ASSERT_EQ(rig.labels.MeasLabel(n).Caption(), QString::number(n));
    }
    // The number after the last bar is made too; no label lies beyond it.
    EXPECT_TRUE(rig.labels.MeasLabelExists(2046));
    EXPECT_FALSE(rig.labels.MeasLabelExists(2047));
}

TEST(EndMeasure, FinalCommandLineInViewModeNeedsNoFurtherStaff) {
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.SetEditMode(edit);
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "14  8", "14  8", "14  8", "14  8", "LCFIN"});
        // The bar after the fourth note at 33.6 fails the fit test, and edit
        // view makes no break before it.
        rig.state.LineWidth = edit ? 40 : 36;
        rig.state.WrapFraction = edit ? 0.9f : 1.0f;
        LayoutWalk(rig).Pass(1);
        EXPECT_EQ(rig.state.SystemNo, 2);
        EXPECT_EQ(rig.state.StaffY, 40);
        EXPECT_EQ(StaffStarts(rig), edit ? 2 : 1);
    }
}

// ---- Free rhythm ----

TEST(MeasureStep, FreeRhythmBreaksBetweenBeamGroupsOnly) {
    RenderRig rig;
    SetRepeatedScore(rig, "RHYTM", "14  4 b", 40);
    rig.doc.ScoreLines[FirstElementIndex] = "14  4 a";
    rig.doc.ScoreLines[FirstElementIndex + 39] = "14  4 c";
    rig.doc.ScoreLines[FirstElementIndex + 40] = "14  4";
    rig.doc.ScoreLineCount += 1;
    rig.state.LineWidth = 120;
    LayoutWalk walk(rig);
    walk.Pass(1);
    // The group runs past the width (to 135.8) before its end breaks the system.
    EXPECT_EQ(walk.SystemOf(FirstElementIndex + 39), 1);
    EXPECT_EQ(walk.SystemOf(FirstElementIndex + 40), 2);
    EXPECT_TRUE(Bars(rig).empty());
    EXPECT_EQ(rig.state.MeasureNo, 0);
    EXPECT_EQ(StaffStarts(rig), 2);
    // Nothing closes a measure: the fill only grows.
    EXPECT_EQ(rig.state.MeasureFill, 41 * 4);
}

TEST(MeasureStep, FreeRhythmBreakTestAndItsSpacing) {
    struct Case {
        const char* line;
        double drawX, lastBarX;
        bool breaks;
    };
    const Case cases[] = {
        {"14  4 c", 110, 105, true},   // 110 + 4 × 5 reaches 120
        {"14  4", 110, 105, true},     // a blank beam marker ends a group too
        {"14  4 b", 110, 105, false},  // inside a group
        {"14  4 C", 110, 105, false},  // exact case
        {"14  4 c", 100, 95, true},    // exactly 120
        {"14  4 c", 100, 95.1, false}, // 119.6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " at " << c.drawX << " after " << c.lastBarX);
        RenderRig rig;
        PrepareDirect(rig, 120);
        DrawingState& s = rig.state;
        s.MeasureLength = 0;
        s.RenderPass = 2;
        s.NoteSpacing = 1.3;
        s.LineBuf = LineBuf(c.line);
        s.DrawX = c.drawX;
        s.LastBarX = c.lastBarX;
        MeasureStep(rig.rc);
        EXPECT_EQ(s.SystemNo, c.breaks ? 2 : 1);
        if (c.breaks) {
            // The new system keeps natural spacing, also in the justified pass.
            EXPECT_EQ(s.NoteSpacing, 1);
            EXPECT_EQ(s.StaffY, 40);
            EXPECT_NEAR(s.DrawX, 10, kTol);
            EXPECT_NEAR(s.LastStepWidth, 10 - c.lastBarX, kTol);
        } else {
            EXPECT_EQ(s.NoteSpacing, 1.3);
            EXPECT_EQ(s.DrawX, c.drawX);
            EXPECT_NEAR(s.LastStepWidth, c.drawX - c.lastBarX, kTol);
        }
        EXPECT_EQ(s.LastBarX, s.DrawX);
        EXPECT_TRUE(Bars(rig).empty());
    }
}

// ---- Edit mode ----

TEST(MeasureStep, EditModeBreakKeepsTheLastBar) {
    struct Case {
        double drawX;
        bool breaks;
    };
    for (const Case c : {Case{84, false}, Case{86, true}}) {
        SCOPED_TRACE(c.drawX);
        RenderRig rig;
        rig.SetEditMode(true);
        PrepareDirect(rig, 100);
        DrawingState& s = rig.state;
        s.WrapFraction = 0.9f;
        s.DrawX = c.drawX;
        s.LastBarX = 60;
        s.LastStepWidth = 20;
        s.MeasureFill = 8;
        MeasureStep(rig.rc);
        EXPECT_EQ(s.SystemNo, c.breaks ? 2 : 1);
        EXPECT_NEAR(s.DrawX, c.breaks ? 10 : c.drawX, kTol);
        EXPECT_EQ(s.LastBarX, 60);
        EXPECT_EQ(s.LastStepWidth, 20);
    }
}

TEST(MeasureStep, EditModeSystemsOfQuarterNotes) {
    RenderRig rig;
    rig.SetEditMode(true);
    SetRepeatedScore(rig, "RHYTM4/4", "14  8", 60);
    rig.state.LineWidth = 100;
    rig.chrome.VScrollStartMess.Max = 5;
    rig.chrome.VScrollEndMess.Max = 5;
    rig.chrome.VScrollStartMess.Value = 2;
    rig.chrome.VScrollEndMess.Value = 4;
    LayoutWalk walk(rig);
    walk.Render();
    // Measures 1-4; 5-8 and the first note of 9 (the edit-mode break); the
    // rest of 9 (the old last bar fails the fit test); and again.
    const std::vector<std::pair<int, int>> systems = {{1, 16}, {17, 33}, {34, 36}, {37, 53}, {54, 56}, {57, 60}};
    for (size_t n = 0; n < systems.size(); ++n) {
        for (int note = systems[n].first; note <= systems[n].second; ++note) {
            EXPECT_EQ(walk.SystemOf(RhythmLineIndex + note), static_cast<int>(n) + 1) << "note " << note;
        }
    }
    EXPECT_EQ(rig.state.MeasureNo, 15);
    // Numbers 5 to 15 each raised both maxima by one; the values stay.
    EXPECT_EQ(rig.chrome.VScrollEndMess.Max, 16);
    EXPECT_EQ(rig.chrome.VScrollStartMess.Max, 16);
    EXPECT_EQ(rig.chrome.VScrollStartMess.Value, 2);
    EXPECT_EQ(rig.chrome.VScrollEndMess.Value, 4);
    for (int n = 2; n <= 16; ++n) {
        EXPECT_TRUE(rig.labels.MeasLabel(n).Visible()) << n;
    }
}

TEST(EndMeasure, BreakAtTheSecondToLastLineSetsTheMaximaToTheNumber) {
    RenderRig rig;
    rig.SetEditMode(true);
    PrepareDirect(rig, 100);
    DrawingState& s = rig.state;
    s.ActiveLine = rig.doc.ScoreLineCount - 1;
    s.WrapFraction = 0.9f;
    s.MeasureNo = 4;
    s.DrawX = 95;  // fails; 95.5 is below the width, so the number stays at the bar
    rig.chrome.VScrollEndMess.Max = 1;
    rig.chrome.VScrollStartMess.Max = 1;
    EndMeasure(rig.rc, s.MeasureNo, BarLineBlack);
    EXPECT_EQ(rig.chrome.VScrollEndMess.Max, 6);
    EXPECT_EQ(rig.chrome.VScrollStartMess.Max, 6);
    const ScoreLabel& label = rig.labels.MeasLabel(6);
    EXPECT_NEAR(rig.Units(label.Left() + label.Width() / 2), 95, kTol);
    EXPECT_NEAR(rig.Units(label.Top()), 19.5, kTol);
    EXPECT_EQ(s.SystemNo, 2);
    EXPECT_EQ(s.LastBarX, 0);

    s.DrawX = 99.6;  // no room at the bar: the number goes to the next system
    s.ActiveLine = rig.doc.ScoreLineCount - 1;
    EndMeasure(rig.rc, s.MeasureNo, BarLineBlack);
    EXPECT_NEAR(rig.Units(rig.labels.MeasLabel(7).Left()), 8, kTol);
    EXPECT_NEAR(rig.Units(rig.labels.MeasLabel(7).Top()), 54 - 6.5, kTol);
}

// ---- New systems ----

TEST(MeasureStep, NextElementAfterABarLineBreak) {
    struct Case {
        qint16 pass;
        double k;
        double drawX;
        double leftMargin;
        double expected;  // DrawX after the step
    };
    const Case cases[] = {
        {1, 1, 98, 3, 5 + 5.8},          // 99.8 fails: SystemStartX + 4 + 1.8
        {2, 1.2, 95, 3, 5 + 6 * 1.2},    // snapped to 100 and fails: + 4k + 2k
        {1, 1, 98, 20, 22 + 5.8},        // a moved margin: from the new clef on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pass " << c.pass << " margin " << c.leftMargin);
        RenderRig rig;
        PrepareDirect(rig, 100);
        DrawingState& s = rig.state;
        s.RenderPass = c.pass;
        s.NoteSpacing = c.k;
        s.DrawX = c.drawX;
        s.MeasureFill = 32;
        s.LeftMargin = c.leftMargin;
        MeasureStep(rig.rc);
        EXPECT_EQ(s.SystemNo, 2);
        EXPECT_NEAR(s.SystemStartX, c.leftMargin + 2, kTol);
        EXPECT_NEAR(s.DrawX, c.expected, kTol);
        EXPECT_NEAR(rig.Units(rig.labels.MeasLabel(5).Left()), c.leftMargin + 2 + 3 * c.k, kTol);
        if (c.pass == 2) {
            EXPECT_NEAR(Bars(rig).at(0).x, 100, kTol);
        }
    }
}

TEST(MeasureStep, JustifiedPassSnapsBarsInTheLastTenth) {
    for (const auto& [drawX, expected] : {std::pair{93.0, 100.0}, std::pair{83.0, 85.0}}) {
        RenderRig rig;
        PrepareDirect(rig, 100);
        DrawingState& s = rig.state;
        s.RenderPass = 2;
        s.DrawX = drawX;
        s.MeasureFill = 32;
        s.LastBarX = 70;
        MeasureStep(rig.rc);
        EXPECT_NEAR(Bars(rig).at(0).x, expected, kTol);
    }
}

// ---- Whole scores ----

TEST(LayoutPasses, MultiSystemScoreBreaksAndJustifies) {
    RenderRig rig;
    SetRepeatedScore(rig, "RHYTM4/4", "14  8", 80);  // 20 measures
    rig.state.LineWidth = 100;
    LayoutWalk walk(rig);
    walk.Pass(1);
    const int systems = rig.state.SystemNo;
    ASSERT_GE(systems, 4);
    std::vector<double> ratios(rig.state.SystemFill.begin(), rig.state.SystemFill.begin() + systems);
    // Each system ends with the measure that reached past the width.
    for (double r : ratios) {
        EXPECT_GT(r, 0.6);
        EXPECT_LT(r, 2);
    }

    walk.Pass(2);
    EXPECT_EQ(rig.state.MeasureNo, 20);
    // Each system is drawn with one factor from its first line after the
    // break on: the one that puts its last bar on the right edge, which for a
    // system measured short of the edge stretches it.
    for (int i = FirstElementIndex + 1; i <= rig.doc.ScoreLineCount; ++i) {
        if (walk.SystemOf(i) == walk.SystemOf(i - 1)) {
            EXPECT_EQ(walk.SpacingOf(i), walk.SpacingOf(i - 1)) << "line " << i;
            if (rig.state.SystemFill[walk.SystemOf(i) - 1] < 1) {
                EXPECT_GT(walk.SpacingOf(i), 1) << "line " << i;
            }
        }
    }
    // Every system but the last ends with a bar at the right edge.
    std::vector<double> lastBarOfStaff;
    double staffY = -1;
    for (const Bar& bar : Bars(rig)) {
        EXPECT_LE(bar.x, 100 + kTol);
        if (bar.staffY != staffY) {
            lastBarOfStaff.push_back(bar.x);
            staffY = bar.staffY;
        } else {
            lastBarOfStaff.back() = bar.x;
        }
    }
    ASSERT_GE(lastBarOfStaff.size(), 3u);
    for (size_t n = 0; n + 1 < lastBarOfStaff.size(); ++n) {
        EXPECT_NEAR(lastBarOfStaff[n], 100, kTol) << "system " << n + 1;
    }
    for (int n = 2; n <= 20; ++n) {
        EXPECT_TRUE(rig.labels.MeasLabel(n).Visible()) << n;
    }
}

TEST(LayoutPasses, MoreSystemsThanTheFillTableHolds) {
    RenderRig rig;
    SetRepeatedScore(rig, "RHYTM4/4", "14 32", 700);  // whole notes, two or three a system
    rig.state.LineWidth = 40;
    LayoutWalk walk(rig);
    walk.Pass(1);
    const int systems = rig.state.SystemNo;
    ASSERT_GT(systems, DrawingState::SystemFillSize);
    for (double r : rig.state.SystemFill) {
        EXPECT_GT(r, 0.5);
    }
    // Nothing written past the table: the start of the current system is intact.
    EXPECT_NEAR(rig.state.SystemStartX, 5, kTol);

    walk.Pass(2);
    EXPECT_GT(rig.state.SystemNo, DrawingState::SystemFillSize);
    EXPECT_EQ(rig.state.MeasureNo, 700);
    // Systems after the 200th are justified from their own measurement too,
    // kept apart from the table: each full one ends on the right edge.
    std::vector<double> lastBarOfStaff;
    double staffY = -1;
    for (const Bar& bar : Bars(rig)) {
        EXPECT_LE(bar.x, 40 + kTol);
        if (bar.staffY != staffY) {
            lastBarOfStaff.push_back(bar.x);
            staffY = bar.staffY;
        } else {
            lastBarOfStaff.back() = bar.x;
        }
    }
    ASSERT_GT(lastBarOfStaff.size(), static_cast<size_t>(DrawingState::SystemFillSize) + 1);
    for (size_t n = 0; n + 1 < lastBarOfStaff.size(); ++n) {
        ASSERT_NEAR(lastBarOfStaff[n], 40, kTol) << "system " << n + 1;
    }
}

TEST(LayoutPasses, MeasureLabelsAfterTheScoreShrinksAndGrows) {
    RenderRig rig;
    rig.state.LineWidth = 100;
    // A 12-measure score, then 4 measures of it, then 16: in edit mode the
    // play range grows with the numbers and never shrinks.
    rig.SetEditMode(true);
    struct Step {
        int measures;
        int lastVisible;
        int max;
    };
    // The 4-measure score's last bar fails the fit test: no number after it.
    for (const Step step : {Step{12, 13, 13}, Step{4, 4, 13}, Step{16, 17, 17}}) {
        SCOPED_TRACE(step.measures);
        SetRepeatedScore(rig, "RHYTM4/4", "14  8", 4 * step.measures);
        LayoutWalk(rig).Render();
        EXPECT_EQ(rig.state.MeasureNo, step.measures);
        for (int n = 2; n <= rig.labels.MeasLabelCount(); ++n) {
            const ScoreLabel& label = rig.labels.MeasLabel(n);
            EXPECT_EQ(label.Visible(), n <= step.lastVisible) << n;
            EXPECT_EQ(label.Caption(), QString::number(n));
        }
        EXPECT_EQ(rig.chrome.VScrollEndMess.Max, step.max);
        EXPECT_EQ(rig.chrome.VScrollStartMess.Max, step.max);
    }

    // Plain view with the range set to 16 measures: the 4-measure score shows
    // its numbers 2 to 4, and the one after its last bar, inside the range.
    rig.SetEditMode(false);
    rig.state.LineWidth = 200;
    rig.chrome.MeasureRangeSet = true;
    rig.chrome.VScrollEndMess.Max = 16;
    SetRepeatedScore(rig, "RHYTM4/4", "14  8", 16);
    LayoutWalk(rig).Render();
    for (int n = 2; n <= rig.labels.MeasLabelCount(); ++n) {
        EXPECT_EQ(rig.labels.MeasLabel(n).Visible(), n <= 5) << n;
    }
    // With the range at 4 the number after the last bar stays hidden.
    rig.chrome.VScrollEndMess.Max = 4;
    LayoutWalk(rig).Render();
    EXPECT_TRUE(rig.labels.MeasLabel(4).Visible());
    EXPECT_FALSE(rig.labels.MeasLabel(5).Visible());
    // A score opened since the range was set shows its numbers whatever the old range.
    rig.chrome.MeasureRangeSet = false;
    LayoutWalk(rig).Render();
    EXPECT_TRUE(rig.labels.MeasLabel(5).Visible());
}

// The renderer with its own note procedures: a score of quarter notes breaks,
// justifies and numbers its measures exactly as the walk above lays it out.
TEST(LayoutPasses, RendererBreaksAndJustifiesAsTheWalk) {
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rendered;
        rendered.SetEditMode(edit);
        SetRepeatedScore(rendered, "RHYTM4/4", "14  8", 4 * 40 + 1);
        RenderScore(rendered.rc);
        const DrawingState& r = rendered.state;
        EXPECT_EQ(r.MeasureNo, 40);
        EXPECT_GE(r.SystemNo, 5);

        RenderRig walked;
        walked.SetEditMode(edit);
        SetRepeatedScore(walked, "RHYTM4/4", "14  8", 4 * 40 + 1);
        walked.state.LineWidth = r.LineWidth;
        LayoutWalk(walked).Render();

        const auto bars = Bars(rendered);
        const auto expected = Bars(walked);
        ASSERT_EQ(bars.size(), expected.size());
        for (size_t b = 0; b < bars.size(); ++b) {
            EXPECT_NEAR(bars[b].x, expected[b].x, kTol) << "bar " << b;
            EXPECT_NEAR(bars[b].staffY, expected[b].staffY, kTol) << "bar " << b;
        }
        EXPECT_EQ(r.SystemNo, walked.state.SystemNo);
        for (int n = 0; n < DrawingState::SystemFillSize; ++n) {
            EXPECT_NEAR(r.SystemFill[n], walked.state.SystemFill[n], 1e-9) << n;
        }
        for (int n = 2; n <= 41; ++n) {
            const ScoreLabel& label = rendered.labels.MeasLabel(n);
            EXPECT_EQ(label.Caption(), QString::number(n));
            // The first render after a load hides the number after the last bar.
            EXPECT_EQ(label.Visible(), n <= 40) << n;
            EXPECT_NEAR(label.Left(), walked.labels.MeasLabel(n).Left(), 1e-6) << n;
            EXPECT_NEAR(label.Top(), walked.labels.MeasLabel(n).Top(), 1e-6) << n;
        }
        // The justified pass judges each bar again: its systems may end
        // short of the edge, but no bar passes it.
        for (const Bar& bar : bars) {
            EXPECT_LE(bar.x, r.LineWidth + kTol);
        }
    }
}

// ---- Key-change mark and cursor fill ----

TEST(EndMeasure, KeyChangeAfterTheBarThickensIt) {
    struct Case {
        const char* next;
        size_t strokes;
    };
    for (const Case c : {Case{"ALL3B", 4}, Case{"ALL7K", 4}, Case{"ALL8N", 1}, Case{"ALL0B", 1}, Case{"all3B", 1}}) {
        SCOPED_TRACE(c.next);
        RenderRig rig;
        PrepareDirect(rig, 200);
        rig.doc.ScoreLines[6] = c.next;
        rig.state.DrawX = 40;
        EndMeasure(rig.rc, rig.state.MeasureNo, BarLineBlack);
        // The strokes come first, 0.1, 0.2 and 0.3 left of the bar.
        const auto bars = Bars(rig);
        ASSERT_EQ(bars.size(), c.strokes);
        for (size_t b = 0; b + 1 < bars.size(); ++b) {
            EXPECT_NEAR(bars[b].x, 40 - 0.1 * static_cast<double>(b + 1), kTol);
        }
        EXPECT_NEAR(bars.back().x, 40, kTol);
    }
}

TEST(MeasureStep, CursorOnALineThatCountsNoTimeRecordsTheFill) {
    for (const char* line : {"L-text", "LCTFS=2", "L  ", "REP{", "REP}"}) {
        SCOPED_TRACE(line);
        RenderRig rig;
        PrepareDirect(rig, 200);
        DrawingState& s = rig.state;
        rig.edit.CursorIndex = 5;
        s.LineBuf = LineBuf(line);
        s.MeasureFill = 16;
        s.CursorMeasureFill = 99;  // an earlier render's
        s.DrawX = 40;
        MeasureStep(rig.rc);
        EXPECT_EQ(s.CursorMeasureFill, 16);
    }
    // Not on another line; an element line's value comes from its count.
    RenderRig rig;
    PrepareDirect(rig, 200);
    rig.edit.CursorIndex = 6;
    rig.state.LineBuf = LineBuf("L-text");
    rig.state.CursorMeasureFill = 99;
    MeasureStep(rig.rc);
    EXPECT_EQ(rig.state.CursorMeasureFill, 99);
    rig.edit.CursorIndex = 5;
    rig.state.LineBuf = LineBuf("14  8");
    MeasureStep(rig.rc);
    EXPECT_EQ(rig.state.CursorMeasureFill, 99);
}

}  // namespace
}  // namespace nuvelo
