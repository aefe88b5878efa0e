#include <gtest/gtest.h>

#include <algorithm>

#include "render/prepare_view.h"
#include "render/render_score.h"
#include "support/generated_score.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

constexpr double kTol = 1e-4;

// Everything a label shows, for comparing two renders.
struct LabelState {
    QString caption;
    PictureFont font;
    double left, top;
    bool visible;
    int border;
    bool operator==(const LabelState&) const = default;
};

std::vector<LabelState> AllLabels(const LabelLayer& labels) {
    std::vector<LabelState> out;
    for (int i = 0; i <= LabelLayer::kLastElementLabel; ++i) {
        const ScoreLabel& l = labels.L(i);
        out.push_back({l.Caption(), l.Font(), l.Left(), l.Top(), l.Visible(), l.BorderStyle()});
    }
    for (int n = 1; n <= labels.MeasLabelCount(); ++n) {
        const ScoreLabel& l = labels.MeasLabel(n);
        out.push_back({l.Caption(), l.Font(), l.Left(), l.Top(), l.Visible(), l.BorderStyle()});
    }
    return out;
}

// Texts and lines of a picture in a comparable form.
std::vector<QString> Describe(const ScorePicture& pic) {
    std::vector<QString> out;
    for (const auto& item : pic.Items()) {
        if (const auto* t = std::get_if<PictureText>(&item)) {
            out.push_back(QStringLiteral("T %1 %2 %3 %4 %5")
                              .arg(t->x)
                              .arg(t->y)
                              .arg(QString::fromLatin1(t->bytes.toHex()), t->font.name)
                              .arg(t->font.size));
        } else if (const auto* l = std::get_if<PictureLine>(&item)) {
            out.push_back(QStringLiteral("L %1 %2 %3 %4 %5").arg(l->x1).arg(l->y1).arg(l->x2).arg(l->y2).arg(l->width));
        }
    }
    return out;
}

TEST(RenderScore, HeaderOnlyInEditModeDrawsStaffClefTempoAndTimeSignature) {
    RenderRig rig;
    rig.SetEditMode(true);
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4"});
    // The play range is set already: the first render after a load would hide
    // the number after the last bar, here the "1".
    rig.chrome.MeasureRangeSet = true;
    RenderScore(rig.rc);

    // Edit mode: the picture less the edit frame, one pass.
    const double picWidth = 15360 - 255 - 2130 / 2.1 - 20 - 2400;
    EXPECT_NEAR(rig.state.LineWidth, picWidth / 0.6 / 250 - 4, 1e-9);
    const auto lines = rig.pic.Lines();
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(rig.Units(lines[i].y1), 26 - i, kTol);
        EXPECT_NEAR(rig.Units(lines[i].x1), 3, kTol);
        EXPECT_NEAR(rig.Units(lines[i].x2), rig.state.LineWidth, kTol);
    }
    const auto clef = rig.Printed("&");
    ASSERT_EQ(clef.size(), 1u);
    EXPECT_NEAR(rig.Units(clef[0].x), 4, kTol);
    EXPECT_NEAR(rig.Units(clef[0].y), 20.4, kTol);

    // Tempo mark: "q" printed small at (DrawX − 2.7, StaffY − 10.5), the value in L(2).
    const auto quarter = rig.Printed("q");
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_NEAR(rig.Units(quarter[0].x), 10.8 - 2.7, kTol);
    EXPECT_NEAR(rig.Units(quarter[0].y), 15.5, kTol);
    EXPECT_NEAR(quarter[0].font.size, 30 / 2.2, 1e-9);
    EXPECT_EQ(rig.labels.L(2).CaptionCodes(), QByteArray("60  "));
    EXPECT_TRUE(rig.labels.L(2).Visible());
    EXPECT_NEAR(rig.state.LineX[2], 10.8, kTol);
    EXPECT_NEAR(rig.state.LineY[2], 15.5, kTol);
    EXPECT_EQ(rig.pic.FontSize(), 30.0);

    // Rhythm line: both numbers printed (index 0), L(3) shows the denominator.
    const auto numerator = rig.Printed("4");
    ASSERT_EQ(numerator.size(), 1u);
    EXPECT_NEAR(rig.Units(numerator[0].x), 10.8, kTol);
    EXPECT_NEAR(rig.Units(numerator[0].y), 17.5, kTol);
    ASSERT_EQ(rig.Printed("4 ").size(), 1u);
    EXPECT_NEAR(rig.Units(rig.Printed("4 ")[0].y), 19.5, kTol);
    const ScoreLabel& l3 = rig.labels.L(3);
    EXPECT_EQ(l3.CaptionCodes(), QByteArray("4 "));
    EXPECT_NEAR(rig.Units(l3.Left()), 10.8, kTol);
    EXPECT_NEAR(rig.Units(l3.Top()), 19.5, kTol);
    EXPECT_TRUE(l3.Visible());
    EXPECT_NEAR(rig.state.LineY[3], 19.5, kTol);
    EXPECT_EQ(rig.state.MeasureLength, 32.0f);

    const ScoreLabel& m1 = rig.labels.MeasLabel(1);
    EXPECT_EQ(m1.Caption(), QStringLiteral("1"));
    EXPECT_TRUE(m1.Visible());
    EXPECT_EQ(m1.ForeColor(), QColor(0, 0, 255));
    EXPECT_NEAR(rig.Units(m1.Top()), 19.5, kTol);
    EXPECT_NEAR(rig.Units(m1.Left() + m1.Width() / 2), 15.8 - 1.2, kTol);

    EXPECT_NEAR(rig.state.DrawX, 3 + 12.8 - 1, kTol);
    EXPECT_EQ(rig.state.ActiveLine, 3);
    EXPECT_TRUE(rig.chrome.PicVisible);
}

struct HeaderTempoCase {
    double fileTempo;
    const char* tempoLine;
    bool edit;
    int clefs;
    QByteArray printedTempo;  // empty: none
};

TEST(RenderScore, HeaderTempoLineDecidesStaffStartsAndTempoMark) {
    const HeaderTempoCase cases[] = {
        {60, "TEMPO60", false, 1, "q 60  "},
        {5, "TEMPO5", false, 0, "q 5   "},
        {-2, "TEMPO-2", false, 0, {}},
        {-2, "TEMPO-2", true, 1, "q"},
        {5, "TEMPO-5", false, 1, {}},
        // Both staff starts keep k = 1, so the second lies exactly on the first.
        {72, "TEMPO-72", false, 2, {}},
        // The header test is case-sensitive.
        {60, "tempo60", false, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempoLine);
        RenderRig rig;
        rig.SetEditMode(c.edit);
        rig.playback.Tempo.FileTempo = c.fileTempo;
        rig.SetScore({"       G", c.tempoLine, "RHYTM4/4"});
        RenderScore(rig.rc);
        const auto clefs = rig.Printed("&");
        ASSERT_EQ(static_cast<int>(clefs.size()), c.clefs);
        for (const auto& clef : clefs) {
            EXPECT_NEAR(rig.Units(clef.x), 4, kTol);
        }
        int tempoTexts = 0;
        for (const auto& t : rig.pic.Texts()) {
            if (t.bytes.startsWith('q')) {
                ++tempoTexts;
                EXPECT_EQ(t.bytes, c.printedTempo);
            }
        }
        EXPECT_EQ(tempoTexts, c.printedTempo.isEmpty() ? 0 : 1);
    }
}

TEST(RenderScore, RhythmLineParse) {
    struct Case {
        const char* line;
        QByteArray numerator;
        QByteArray denominator;
        float measureLength;
    };
    const Case cases[] = {
        {"RHYTM4/4", "4", "4 ", 32},   {"RHYTM6/8", "6", "8 ", 24},     {"RHYTM5/4", "5", "4 ", 40},
        {"RHYTM3/8", "3", "8 ", 12},   {"RHYTM12/8", "12", "8 ", 48},  {"RHYTM4", "4", "0", 0},
        {"RHYTHM3/4", "0", "4 ", 0},   {"RHITM24/32", "24", "32", 24}, {"rhytm3/4", "3", "4 ", 24},
        {"RHYTM 2/16", "2", "16", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const RhythmLine r = ParseRhythmLine(LineBuf(c.line));
        EXPECT_EQ(r.Numerator, c.numerator);
        EXPECT_EQ(r.Denominator, c.denominator);
        EXPECT_EQ(r.MeasureLength, c.measureLength);
    }
}

TEST(RenderScore, HeaderTimeSignatureInViewModeGoesThroughTheTempoLabel) {
    struct Case {
        const char* rhythm;
        bool drawn;
    };
    const Case cases[] = {{"RHYTM4/4", true}, {"RHYTM4", true}, {"RHYTHM3/4", false},
                          {"RHITM24/32", false}, {"RHYTM3/16", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rhythm);
        RenderRig rig;
        rig.SetScore({"       G", "TEMPO60", c.rhythm});
        RenderScore(rig.rc);
        const RhythmLine r = ParseRhythmLine(LineBuf(c.rhythm));
        // Printed under the tempo line's label, which ends on the denominator.
        EXPECT_EQ(rig.Printed(r.Numerator).size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(rig.labels.L(2).CaptionCodes(), r.Denominator);
            EXPECT_NEAR(rig.Units(rig.labels.L(2).Top()), 19.5, kTol);
            EXPECT_TRUE(rig.labels.L(2).Visible());
        }
        EXPECT_EQ(rig.state.MeasureLength, r.MeasureLength);
    }
}

TEST(RenderScore, SpacingRule) {
    const std::pair<double, double> cases[] = {
        {0.8, 1.25},        {0.6, 1 / 0.6},  {0.55, 1 / (1.5 * 0.55)}, {0.5, 1 / 0.75}, {0.4, 1 / (1.9 * 0.4)},
        {0.3, 1},           {0.25, 1},       {1.2, 1 / 1.2},           {2, 1},          {2.5, 1},
        {0, 1},             {1.999, 1 / 1.999},
    };
    for (const auto& [r, k] : cases) {
        EXPECT_NEAR(SpacingForFill(r), k, 1e-12) << "r = " << r;
    }
}

TEST(RenderScore, LineKinds) {
    const std::pair<const char*, LineKind> cases[] = {
        {"L", LineKind::ForcedBreak},      {"L  text", LineKind::ForcedBreak}, {"l   ", LineKind::Element},
        {"lctfs=2", LineKind::CommandLine}, {"LCTOP=30", LineKind::CommandLine}, {"Lv text", LineKind::TextLine},
        {"LVtext", LineKind::Element},     {"L-a", LineKind::TextLine},        {"L^Ms=3", LineKind::TextLine},
        {"L_a", LineKind::TextLine},       {"L<a", LineKind::TextLine},        {"L>a", LineKind::TextLine},
        {"L text", LineKind::Element},     {"35  8", LineKind::Element},
    };
    for (const auto& [line, kind] : cases) {
        EXPECT_EQ(ClassifyLine(LineBuf(line)), kind) << line;
    }
}

TEST(RenderScore, EndLineLeavesLaterLinesUntouched) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8", "end  ", "35  8"});
    rig.state.LineX[4] = 17;
    rig.state.LineX[6] = 42;
    rig.labels.L(6).SetCaption(QStringLiteral("x"));
    RenderScore(rig.rc);
    EXPECT_GT(rig.state.LineX[4], 0);
    EXPECT_EQ(rig.state.LineX[5], -1);
    EXPECT_EQ(rig.state.LineX[6], 42);
    EXPECT_EQ(rig.labels.L(6).Caption(), QStringLiteral("x"));
    // Both passes still ended: lines 4 and 5 reached in each, then notes off.
    EXPECT_EQ(rig.pump.Log().size(), 4u);
}

TEST(RenderScore, LinesAfterTheLastOneReadBlank) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8"});
    rig.doc.ScoreLines[5] = "left over";
    rig.doc.ScoreLines[2048] = "left over";
    RenderScore(rig.rc);
    EXPECT_EQ(rig.doc.ScoreLines[4], QByteArray("35  8"));
    for (int i : {5, 100, 2048}) {
        EXPECT_EQ(rig.doc.ScoreLines[i], QByteArray(11, ' '));
    }
}

TEST(RenderScore, EachPassSetsUpTheChannelsAndEndsWithAllNotesOff) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.SetEditMode(edit);
        rig.midi.MidiVoiceEnabled = true;
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8", "35  8"});
        RenderScore(rig.rc);

        std::vector<RecordingMidiOut::Message> setup;
        for (int ch = 1; ch <= 5; ++ch) {
            setup.push_back({0, static_cast<std::uint8_t>(0xB0 + ch), 33, 0});
            setup.push_back({0, static_cast<std::uint8_t>(0xC0 + ch), 24, 0});
        }
        setup.push_back({0, 0xE3, 0, 64});
        setup.push_back({0, 0xE2, 0, 48});
        setup.push_back({0, 0xE4, 0, 80});
        const int passes = edit ? 1 : 2;
        const auto& log = rig.port.Messages();
        ASSERT_EQ(log.size(), static_cast<size_t>(passes * (13 + 640)));
        for (int p = 0; p < passes; ++p) {
            const size_t start = static_cast<size_t>(p) * (13 + 640);
            for (size_t m = 0; m < setup.size(); ++m) {
                EXPECT_EQ(log[start + m], setup[m]);
            }
            for (size_t m = start + 13; m < start + 13 + 640; ++m) {
                EXPECT_EQ(log[m].status & 0xF0, 0x80);
            }
        }
        // Events run once per element line in view mode only.
        EXPECT_EQ(rig.pump.Log().size(), edit ? 0u : 4u);
        for (PumpPoint point : rig.pump.Log()) {
            EXPECT_EQ(point, PumpPoint::RenderLine);
        }
    }
}

TEST(RenderScore, InstrumentOutsideTheProgramTableSendsNoProgram) {
    RenderRig rig;
    rig.SetEditMode(true);
    rig.playback.Instruments.InstrumentIndex = 500;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4"});
    RenderScore(rig.rc);
    for (const auto& m : rig.port.Messages()) {
        EXPECT_NE(m.status & 0xF0, 0xC0);
    }
    EXPECT_EQ(rig.port.Messages().size(), 5u + 3u);
}

TEST(RenderScore, SmallScoreIsOneSystemInBothViews) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.SetEditMode(edit);
        rig.SetScore({"  K   BF", "TEMPO90", "RHYTM3/4", "35  8", "35  8", "35  8", "45  8", "FIN"});
        RenderScore(rig.rc);

        EXPECT_EQ(rig.state.SystemNo, 1);
        // Five staff lines, three ledger lines above each of the four notes,
        // and the bar line after the third.
        EXPECT_EQ(rig.pic.Lines().size(), 5u + 4 * 3 + 1);
        EXPECT_EQ(rig.Printed("?").size(), 1u);
        EXPECT_NEAR(rig.Units(rig.Printed("?")[0].y), 26 + 2.13, kTol);
        // Key signature: koron on Mi (h 3.5), flat on Si (h 2), in step order.
        ASSERT_EQ(rig.Printed("!").size(), 1u);
        ASSERT_EQ(rig.Printed("b").size(), 1u);
        EXPECT_NEAR(rig.Units(rig.Printed("!")[0].x), 3 + 4.7, kTol);
        EXPECT_NEAR(rig.Units(rig.Printed("!")[0].y), 26 - 3.5 - 5.5, kTol);
        EXPECT_NEAR(rig.Units(rig.Printed("b")[0].x), 3 + 6.2, kTol);
        EXPECT_NEAR(rig.Units(rig.Printed("b")[0].y), 26 - 2 - 5.5, kTol);
        EXPECT_NEAR(rig.state.SystemStartX, 3 + 5.7, kTol);
        EXPECT_EQ(rig.state.MeasureLength, 24.0f);
        EXPECT_GT(rig.state.LineX[4], 0);
        for (int i = 5; i <= 7; ++i) {
            EXPECT_GT(rig.state.LineX[i], rig.state.LineX[i - 1]) << i;
        }
        EXPECT_EQ(rig.state.LineX[8], -1);
        // One system spacing below the staff, but at least the window less 700.
        EXPECT_NEAR(rig.chrome.PicHeight, std::max((26 + 14) * 0.6 * 250, 11520.0 - 700), 1e-9);
        EXPECT_TRUE(rig.chrome.PicVisible);
        EXPECT_EQ(rig.state.RenderPass, edit ? 1 : 2);
    }
}

TEST(RenderScore, RenderingTwiceGivesTheSamePictureAndLabels) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.SetEditMode(edit);
        // The command keeps the top margin in force: another one would move the
        // next render in edit view, as it should.
        rig.SetScore({"D  K  SG", "TEMPO-72", "RHYTM6/8", "35  8", "TEMPO80", "RHYTM2/4", "L^Ms=2", "LCTOP=26", "END"});
        rig.playback.Tempo.FileTempo = 72;
        // The first render after a load also sets the play range.
        RenderScore(rig.rc);
        RenderScore(rig.rc);
        const auto picture = Describe(rig.pic);
        const auto labels = AllLabels(rig.labels);
        const auto lineX = rig.state.LineX;
        RenderScore(rig.rc);
        EXPECT_EQ(Describe(rig.pic), picture);
        EXPECT_EQ(AllLabels(rig.labels), labels);
        EXPECT_EQ(rig.state.LineX, lineX);
        EXPECT_FALSE(picture.empty());
    }
}

TEST(RenderScore, TempoAndRhythmChangesInsideTheScore) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "tempo90", "TEMPO120", "rhytm3/4"});
    RenderScore(rig.rc);
    // Any case reaches the tempo step; only "TEMPO" as written draws a mark.
    EXPECT_EQ(rig.state.LineX[4], -1);
    EXPECT_EQ(rig.Printed("q 120 ").size(), 1u);
    EXPECT_NEAR(rig.state.LineY[5], 26 - 10.5, kTol);
    EXPECT_FALSE(rig.labels.L(5).Visible());
    // The rhythm change: through its own label, no position recorded.
    EXPECT_EQ(rig.state.MeasureLength, 24.0f);
    EXPECT_EQ(rig.labels.L(6).CaptionCodes(), QByteArray("4 "));
    EXPECT_EQ(rig.state.LineX[6], -1);
    // The tempo marks took no room; the time signature 5 units.
    EXPECT_NEAR(rig.Units(rig.labels.L(6).Left()), 3 + 7 + 0.8 + 5, kTol);
}

TEST(RenderScore, MeasureLabelsOfAnEarlierScoreAreHidden) {
    RenderRig rig;
    for (int n = 1; n <= LabelLayer::kLastMeasureLabel; ++n) {
        rig.labels.CreateMeasLabel(n).SetVisible(true);
    }
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8"});
    // Play range set: label 1, after no bar line, is not the one a load hides.
    rig.chrome.MeasureRangeSet = true;
    RenderScore(rig.rc);
    EXPECT_TRUE(rig.labels.MeasLabel(1).Visible());
    for (int n = 2; n <= LabelLayer::kLastMeasureLabel; ++n) {
        ASSERT_FALSE(rig.labels.MeasLabel(n).Visible()) << n;
    }
}

TEST(RenderScore, RedrawAskedForDuringARenderRunsOnceAfterIt) {
    for (bool prepare : {false, true}) {
        SCOPED_TRACE(prepare ? "PrepareScoreView" : "RenderScore");
        RenderRig clean;
        clean.SetScore({"  B    G", "TEMPO60", "RHYTM4/4", "35  8", "35  8", "35  8"});
        clean.chrome.MeasureRangeSet = true;
        PrepareScoreView(clean.rc);

        RenderRig rig;
        rig.SetScore({"  B    G", "TEMPO60", "RHYTM4/4", "35  8", "35  8", "35  8"});
        rig.chrome.MeasureRangeSet = true;
        rig.state.LeftMargin = 8;  // as a command line in an earlier render might have left it
        int depth = 0;
        int maxDepth = 0;
        rig.pump.AtCall(1, [&] {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            if (prepare) {
                PrepareScoreView(rig.rc);
            } else {
                RenderScore(rig.rc);
            }
            // Returned at once: the outer render has not been disturbed.
            EXPECT_EQ(rig.state.ActiveLine, 5);
            --depth;
        });
        RenderScore(rig.rc);
        EXPECT_EQ(maxDepth, 1);
        EXPECT_FALSE(rig.rc.Gate.Busy());
        // Two view-mode renders: each clears at its set-up and before its second pass.
        EXPECT_EQ(rig.pic.ClearCount(), 4);
        EXPECT_EQ(rig.pump.Log().size(), 12u);
        EXPECT_EQ(rig.state.LeftMargin, prepare ? 3.0 : 8.0);
        if (prepare) {
            EXPECT_EQ(Describe(rig.pic), Describe(clean.pic));
            EXPECT_EQ(AllLabels(rig.labels), AllLabels(clean.labels));
        }
    }
}

TEST(RenderScore, PendingPrepareOutranksPendingRender) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8"});
    rig.state.LeftMargin = 8;
    rig.pump.AtCall(0, [&] {
        PrepareScoreView(rig.rc);
        RenderScore(rig.rc);
    });
    RenderScore(rig.rc);
    EXPECT_EQ(rig.state.LeftMargin, 3.0);
    EXPECT_EQ(rig.rc.Gate.TakePending(), RedrawRequest::None);
    // The first render and the one of the view preparation.
    EXPECT_EQ(rig.pump.Log().size(), 4u);
}

// ---- Faults mended in the renderer: each of these fails when its mend is undone ----

TEST(RenderScore, AnnotationShiftCarriesIntoTheNoteAdvance) {
    // "M " moves DrawX 0.8 to the left before its mark; the note's advance
    // starts from there, so the next element moves left as well.
    for (const char* note : {"35  8", "35  4"}) {
        SCOPED_TRACE(note);
        RenderRig plain;
        plain.SetEditMode(true);
        plain.SetScore({"       G", "TEMPO60", "RHYTM4/4", note, "35  8"});
        RenderScore(plain.rc);

        RenderRig marked;
        marked.SetEditMode(true);
        const QByteArray annotated = QByteArray(note) + "  M ";
        marked.SetScore({"       G", "TEMPO60", "RHYTM4/4", annotated.constData(), "35  8"});
        RenderScore(marked.rc);

        EXPECT_NEAR(marked.state.LineX[4], plain.state.LineX[4], kTol);
        EXPECT_NEAR(marked.state.LineX[5], plain.state.LineX[5] - 0.8, kTol);
    }
}

TEST(RenderScore, DottedWholeNoteHasItsAnnotationOverTheHead) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM6/4", "35 48  TR"});
    RenderScore(rig.rc);
    const auto trill = rig.Printed("`");
    ASSERT_EQ(trill.size(), 1u);
    EXPECT_NEAR(rig.Units(trill[0].x), rig.state.LineX[4], kTol);
}

TEST(RenderScore, ChordSymbolStandsAtTheLineStartAndBelowATupletBracket) {
    RenderRig rig;
    rig.SetEditMode(true);
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8    BA", "35  4  L3BA", "35  4", "35  4"});
    RenderScore(rig.rc);
    std::vector<PictureText> chords;
    for (const PictureText& t : rig.pic.Texts()) {
        if (t.font.name == QStringLiteral("DejaVu Sans")) {
            chords.push_back(t);
        }
    }
    ASSERT_EQ(chords.size(), 2u);
    // Where the line began: the element's own x, for a note without accidental.
    EXPECT_NEAR(rig.Units(chords[0].x), rig.state.LineX[4], kTol);
    EXPECT_NEAR(rig.Units(chords[1].x), rig.state.LineX[5], kTol);
    // A tuplet's first line: 3 below the bracket, which lies 4 below the staff.
    EXPECT_NEAR(rig.Units(chords[1].y), 26 + 7, kTol);
}

TEST(RenderScore, MeasuringPassForgetsTheRatiosOfAnEarlierRender) {
    // Free rhythm records no ratio at its breaks, so its later systems keep
    // natural spacing, whatever a longer metered score left behind.
    auto freeRhythm = [](RenderRig& rig) {
        rig.doc.ScoreLines[1] = "       G";
        rig.doc.ScoreLines[2] = "TEMPO60";
        rig.doc.ScoreLines[3] = "RHYTM";
        for (int i = 4; i <= 80; ++i) {
            rig.doc.ScoreLines[i] = "35  8";
        }
        rig.doc.ScoreLineCount = 80;
    };
    RenderRig clean;
    freeRhythm(clean);
    RenderScore(clean.rc);
    ASSERT_GT(clean.state.SystemNo, 2);

    RenderRig rig;
    test::SetGeneratedScore(rig.doc, 400, 5, true);
    RenderScore(rig.rc);
    ASSERT_GT(rig.state.SystemFill[2], 0.6);
    freeRhythm(rig);
    RenderScore(rig.rc);
    EXPECT_EQ(rig.state.SystemFill[2], 0.0);
    EXPECT_EQ(Describe(rig.pic), Describe(clean.pic));
    for (int i = 4; i <= 80; ++i) {
        ASSERT_NEAR(rig.state.LineX[i], clean.state.LineX[i], kTol) << i;
    }
}

TEST(RenderScore, NegativeHeaderTempoDrawsBothStaffStartsInOnePlace) {
    // A full first system: the justified pass stretches it (k above 1), but
    // staff starts keep k = 1, so the second start lies over the first.
    RenderRig rig;
    rig.playback.Tempo.FileTempo = 72;
    test::SetGeneratedScore(rig.doc, 200, 9, true);
    rig.doc.ScoreLines[2] = "TEMPO-72";
    RenderScore(rig.rc);
    ASSERT_EQ(rig.state.RenderPass, 2);
    ASSERT_GT(rig.state.SystemNo, 2);
    std::vector<double> firstSystemClefs;
    for (const PictureText& t : rig.Printed("&")) {
        if (std::abs(rig.Units(t.y) - (26 - 5.6)) < kTol) {
            firstSystemClefs.push_back(rig.Units(t.x));
        }
    }
    ASSERT_EQ(firstSystemClefs.size(), 2u);
    EXPECT_NEAR(firstSystemClefs[0], firstSystemClefs[1], kTol);
    EXPECT_NEAR(firstSystemClefs[0], 3 + 1, kTol);
}

TEST(RenderScore, ActiveLineIsSetAgainAfterEventsRan) {
    // A handler run at the pump (the player's walk, for one) writes ActiveLine.
    RenderRig clean;
    clean.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8", "45  8", "55  8", "65  8", "35  8"});
    clean.chrome.MeasureRangeSet = true;
    RenderScore(clean.rc);

    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "35  8", "45  8", "55  8", "65  8", "35  8"});
    rig.chrome.MeasureRangeSet = true;
    for (int call = 0; call < 10; ++call) {
        rig.pump.AtCall(call, [&] { rig.state.ActiveLine = 1000; });
    }
    RenderScore(rig.rc);
    EXPECT_EQ(Describe(rig.pic), Describe(clean.pic));
    EXPECT_EQ(AllLabels(rig.labels), AllLabels(clean.labels));
    EXPECT_TRUE(rig.labels.L(1000).Caption().isEmpty());
}

TEST(RenderScore, EveryMeasureOfAFullScoreHasItsLabel) {
    RenderRig rig;
    rig.doc.ScoreLines[1] = "       G";
    rig.doc.ScoreLines[2] = "TEMPO60";
    rig.doc.ScoreLines[3] = "RHYTM4/4";
    for (int i = 4; i <= ScoreLineCapacity; ++i) {
        rig.doc.ScoreLines[i] = "14 32";
    }
    rig.doc.ScoreLineCount = ScoreLineCapacity;
    PrepareScoreView(rig.rc);
    ASSERT_EQ(rig.state.MeasureNo, 2045);
    const ScoreLabel& last = rig.labels.MeasLabel(2045);
    EXPECT_TRUE(last.Visible());
    EXPECT_EQ(last.Caption(), QStringLiteral("2045"));
    EXPECT_TRUE(rig.labels.HitTest(QPointF(last.Left() + last.Width() / 2, last.Top() + last.Height() / 2)));
}

}  // namespace
}  // namespace nuvelo
