#include <gtest/gtest.h>

#include <string>

#include "platform/cp1256.h"
#include "playback/playback_host.h"
#include "render/render_score.h"
#include "picture/text_direction.h"
#include "render/text_lines.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

// Tolerance in staff units for positions converted by rig.Units.
constexpr double kTol = 1e-4;
// Score line that holds the line under test.
constexpr int kLine = 9;

// Line 9 holds the line under test; the staff at y 40, the cursor at x 20.
void SetUpLine(RenderRig& rig, const QByteArray& line, bool edit, double k) {
    rig.SetEditMode(edit);
    rig.doc.ScoreLines[kLine] = line;
    rig.doc.ScoreLineCount = kLine;
    // Both the score and LineBuf hold the line, so the drawing code sees the same text whichever
    // it reads.
    rig.state.LineBuf = LineBuf(line);
    rig.state.ActiveLine = kLine;
    rig.state.StaffY = 40;
    rig.state.DrawX = 20;
    rig.state.NoteSpacing = k;
}

TEST(DrawTextLine, LabelPlacedAgainstCursorAndStaff) {
    struct Case {
        const char* line;
        double xk;       // label x = 20 + xk·k
        double dy;       // label top = 40 + dy
        double advance;  // DrawX moves on by advance·k
        bool shownInView;
        bool shownInEdit;
    };
    // Horizontal offsets scale with k; vertical ones do not. For example, "L-abcdefghij" at k 1.25
    // puts the label's left edge at 20 − 12.5 = 7.5 and DrawX at 21.25.
    const Case cases[] = {
        {"L-abcdefghij", -10, -7.5, 1.0, true, true},  // ten characters: 10k back, k on
        {"L^top", -0.2, -7.5, 0.5, true, true},
        {"L_hello", -5, -0.2, 0.5, true, true},
        {"Lvdown", -0.6, -0.2, 0.2, true, true},
        {"L<hi      ", -2, 1.8, 0.2, true, true},  // trailing blanks are no text
        {"L>low", -0.2, 1.8, 0.5, true, true},
        {"LvT=12", -2, -8, 0.2, false, true},  // recording position: edit view only
        {"L^Ms=3", -0.2, -7.5, 0.5, false, true},  // measure text: hidden in view, still takes room
        {"L_MicOn", -5, -0.2, 0.5, false, true},
    };
    for (const auto& c : cases) {
        for (bool edit : {false, true}) {
            for (double k : {1.0, 1.25}) {
                SCOPED_TRACE(std::string(c.line) + (edit ? " edit" : " view") + " k " + std::to_string(k));
                RenderRig rig;
                SetUpLine(rig, c.line, edit, k);
                // Expected font size is 0.5 · 1.5 · 30 = 22.5.
                rig.state.TextSizeFactor = 1.5;
                DrawTextLine(rig.rc);

                const bool recordingMark = QByteArray(c.line).startsWith("LvT=");
                // A recording-position line in view mode leaves DrawX at 20 and its caption empty.
                // Every other line advances by advance · k in both views, even when its label is
                // hidden.
                const double advance = recordingMark && !edit ? 0 : c.advance * k;
                EXPECT_NEAR(rig.state.DrawX, 20 + advance, kTol);
                const ScoreLabel& label = rig.labels.L(kLine);
                EXPECT_EQ(label.Visible(), edit ? c.shownInEdit : c.shownInView);
                // Nothing is printed: the label is the text.
                EXPECT_TRUE(rig.pic.Texts().empty());
                // A text line records no x position for itself.
                EXPECT_EQ(rig.state.LineX[kLine], 0);
                if (recordingMark && !edit) {
                    EXPECT_EQ(label.Caption(), QString());
                    continue;
                }
                EXPECT_NEAR(rig.Units(label.Left()), 20 + c.xk * k, kTol);
                EXPECT_NEAR(rig.Units(label.Top()), 40 + c.dy, kTol);
                // The caption is the line without its two-character prefix and keeps trailing
                // blanks, even where the offset ignores them.
                EXPECT_EQ(label.Caption(), QString::fromLatin1(c.line + 2));
                EXPECT_EQ(label.FontName(), QStringLiteral("DejaVu Sans"));
                EXPECT_NEAR(label.FontSize(), 0.5 * 1.5 * 30, 1e-9);
            }
        }
    }
}

// The text is stored as CP1256 bytes after "L^". The label decodes it back, shows the Persian
// digit as "2" and uses the document's text font.
TEST(DrawTextLine, PersianTextInTheTextFontReadsRightToLeft) {
    const QString text = QStringLiteral(u"آواز ماهور ۲");
    const QByteArray line = "L^" + EncodeCp1256(text);
    RenderRig rig;
    rig.doc.TextFontName = QStringLiteral(u"B Nazanin");
    SetUpLine(rig, line, false, 1);
    DrawTextLine(rig.rc);
    const ScoreLabel& label = rig.labels.L(kLine);
    EXPECT_EQ(label.Caption(), QStringLiteral(u"آواز ماهور 2"));
    EXPECT_EQ(label.FontName(), QStringLiteral(u"B Nazanin"));
    EXPECT_TRUE(label.Visible());
    EXPECT_EQ(TextDirection(label.Caption()), Qt::RightToLeft);
}

// Per the cases, leading Persian gives right-to-left even after digits, while a leading Latin word
// gives left-to-right. Blanks alone give left-to-right. Trailing blanks are dropped from the
// painted text only when it reads right to left.
TEST(TextDirection, PersianRightToLeftWithoutTrailingBlanks) {
    struct Case {
        QString text;
        Qt::LayoutDirection direction;
        QString painted;
    };
    const Case cases[] = {
        {QStringLiteral(u"ماهور  "), Qt::RightToLeft, QStringLiteral(u"ماهور")},
        {QStringLiteral(u"12 ماهور"), Qt::RightToLeft, QStringLiteral(u"12 ماهور")},
        {QStringLiteral(u"Allegro  "), Qt::LeftToRight, QStringLiteral(u"Allegro  ")},
        {QStringLiteral(u"Allegro ماهور"), Qt::LeftToRight, QStringLiteral(u"Allegro ماهور")},
        {QStringLiteral(u"  "), Qt::LeftToRight, QStringLiteral(u"  ")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextDirection(c.text), c.direction) << c.text.toStdString();
        EXPECT_EQ(PaintedText(c.text), c.painted) << c.text.toStdString();
    }
}

// In edit view the break shows a "/" label in ZelF31 at DrawX + 2.5k, 6.5 above the staff. It
// advances 4.5k and keeps the stem direction. In view mode no label shows, DrawX moves by k, and
// StemDir becomes a single blank.
TEST(DrawForcedBreak, SlashInEditViewStemDirectionClearedInView) {
    for (bool edit : {false, true}) {
        for (double k : {1.0, 1.25}) {
            SCOPED_TRACE(std::string(edit ? "edit" : "view") + " k " + std::to_string(k));
            RenderRig rig;
            SetUpLine(rig, "L  ", edit, k);
            rig.state.StemDir = "UP";
            DrawForcedBreak(rig.rc);
            const ScoreLabel& label = rig.labels.L(kLine);
            if (edit) {
                EXPECT_NEAR(rig.state.DrawX, 20 + 4.5 * k, kTol);
                EXPECT_TRUE(label.Visible());
                EXPECT_EQ(label.CaptionCodes(), QByteArray("/"));
                EXPECT_EQ(label.FontName(), QStringLiteral("ZelF31"));
                EXPECT_NEAR(rig.Units(label.Left()), 20 + 2.5 * k, kTol);
                EXPECT_NEAR(rig.Units(label.Top()), 33.5, kTol);
                EXPECT_EQ(rig.state.StemDir, QByteArray("UP"));
            } else {
                EXPECT_NEAR(rig.state.DrawX, 20 + k, kTol);
                EXPECT_FALSE(label.Visible());
                EXPECT_EQ(rig.state.StemDir, QByteArray(" "));
            }
            EXPECT_TRUE(rig.pic.Texts().empty());
        }
    }
}

// Edit view shows a "C" marker at DrawX, 7.5 above the staff, and advances 1.5 · 1.25 = 1.875.
// View mode shows nothing and does not move.
TEST(RunCommandLine, MarkerInEditViewOnly) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        SetUpLine(rig, "LCPED=ON", edit, 1.25);
        RunCommandLine(rig.rc);
        const ScoreLabel& label = rig.labels.L(kLine);
        EXPECT_EQ(label.Visible(), edit);
        EXPECT_TRUE(rig.pic.Texts().empty());
        if (edit) {
            EXPECT_NEAR(rig.state.DrawX, 20 + 1.5 * 1.25, kTol);
            EXPECT_EQ(label.Caption(), QStringLiteral("C"));
            EXPECT_EQ(label.FontName(), QStringLiteral("DejaVu Sans"));
            EXPECT_NEAR(rig.Units(label.Left()), 20, kTol);
            EXPECT_NEAR(rig.Units(label.Top()), 32.5, kTol);
        } else {
            EXPECT_NEAR(rig.state.DrawX, 20, kTol);
        }
    }
}

// What the command lines set, starting from values that no key sets by default.
struct Settings {
    double textSize = 1;
    float measureSize = 1;
    double left = 7;
    double top = 33;
    double spacing = 17;
    QString font = QStringLiteral("Old Font");
    // The zero point of transposition: the host's caption is transposeBar − 24.
    int transposeBar = 24;
    int picture = -1;  // the selected instrument picture, -1 none
    int instrumentIndex = 1;
};

// Collects the settings the command lines can change. picture is the last instrument border set to
// 1, or −1 if none is.
Settings Read(const RenderRig& rig, const PlaybackHost& host) {
    Settings s;
    s.textSize = rig.state.TextSizeFactor;
    s.measureSize = rig.state.MeasNoSizeFactor;
    s.left = rig.state.LeftMargin;
    s.top = rig.state.TopMargin;
    s.spacing = rig.state.SystemSpacing;
    s.font = rig.doc.TextFontName;
    s.transposeBar = host.TransposeBar;
    s.instrumentIndex = rig.playback.Instruments.InstrumentIndex;
    for (int i = 0; i < 8; ++i) {
        if (host.InstrumentBorder[i] == 1) {
            s.picture = i;
        }
    }
    return s;
}

// A null change means the line must leave every setting as it was: out of range, unreadable, or a
// key with no setting here such as PED, OCT or FIN. Keys match in any case. Blanks around a font
// name are trimmed, and an empty name takes DefaultTextFont. TOP at 0 or empty gives 26 and DBL at
// 0 gives 14. TRP accepts −12 to 12, added to 24.
TEST(RunCommandLine, EachKeyAndItsRange) {
    using Change = void (*)(Settings&);
    struct Case {
        const char* line;
        Change change;
    };
    // The picture is 12000 twips wide at view scale 0.6: 1 % is 0.8 units.
    const Case cases[] = {
        {"LCTFS=2", [](Settings& s) { s.textSize = 2; }},
        {"lctfs=1.5", [](Settings& s) { s.textSize = 1.5; }},
        {"LCTFS=0", nullptr},
        {"LCTFS=2.5", nullptr},
        {"LCMFS=0.5", [](Settings& s) { s.measureSize = 0.5f; }},
        {"LCMFS=3", nullptr},
        {"LCINS=1", [](Settings& s) { s.picture = 0; s.instrumentIndex = 8; }},
        {"LcIns=8.7", [](Settings& s) { s.picture = 7; s.instrumentIndex = 5; }},  // reads "8."
        {"LCINS=2.5", [](Settings& s) { s.picture = 1; s.instrumentIndex = 2; }},  // reads "2."
        {"LCINS=.5", [](Settings& s) { s.picture = 0; s.instrumentIndex = 8; }},   // -0.5 rounds to 0
        {"LCINS=9", nullptr},
        {"LCINS=0", nullptr},
        {"LCINS=HUMAN", nullptr},
        {"LCINS=.4", nullptr},  // in range, but no picture −1
        {"LCFON=Vazir", [](Settings& s) { s.font = QStringLiteral("Vazir"); }},
        {"lcFon=  B Titr   ", [](Settings& s) { s.font = QStringLiteral("B Titr"); }},
        {"LCFON=                          ", [](Settings& s) { s.font = QStringLiteral("Default Face"); }},
        {"LCFON=", [](Settings& s) { s.font = QStringLiteral("Default Face"); }},
        {"LCTRP=-3", [](Settings& s) { s.transposeBar = 21; }},
        {"LCTRP=12", [](Settings& s) { s.transposeBar = 36; }},
        {"LCTRP=13", nullptr},
        {"LCTRP=-13", nullptr},
        {"LCLFT=50", [](Settings& s) { s.left = 40; }},
        {"LCLFT=0", [](Settings& s) { s.left = 0; }},
        {"LCLFT=2.5", [](Settings& s) { s.left = 2; }},
        {"LCLFT=95", nullptr},
        {"LCLFT=-0.5", [](Settings& s) { s.left = 3; }},  // out of range, first columns read 0
        {"LCTOP=40.5", [](Settings& s) { s.top = 40.5; }},
        {"LCTOP=0", [](Settings& s) { s.top = 26; }},
        {"LCTOP=", [](Settings& s) { s.top = 26; }},
        {"LCTOP=150", nullptr},
        {"LCDBL=20", [](Settings& s) { s.spacing = 20; }},
        {"LCDBL=0", [](Settings& s) { s.spacing = 14; }},
        {"LCDBL=101", nullptr},
        {"LCPED=ON", nullptr},
        {"LCOCT=1", nullptr},
        {"LCFIN", nullptr},
        {"LC         ", nullptr},
    };
    for (const auto& c : cases) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + (edit ? " edit" : " view"));
            RenderRig rig;
            PlaybackHost host;
            // Instrument and transposition keys act only through this host; the next test shows
            // that without it nothing changes.
            rig.rc.Host = &host;
            rig.rc.DefaultTextFont = QStringLiteral("Default Face");
            // LCLFT reads a percentage of this width: 50 % becomes 40 units and 2.5 % becomes 2.
            rig.chrome.PicWidth = 12000;
            // The title font starts equal to the text font, so the check below shows that LCFON
            // sets both and that other lines touch neither.
            rig.chrome.TitleFontName = QStringLiteral("Old Font");
            rig.doc.TextFontName = QStringLiteral("Old Font");
            rig.state.LeftMargin = 7;
            rig.state.TopMargin = 33;
            rig.state.SystemSpacing = 17;
            SetUpLine(rig, c.line, edit, 1);
            RunCommandLine(rig.rc);

            Settings expected;
            if (c.change != nullptr) {
                c.change(expected);
            }
            const Settings got = Read(rig, host);
            EXPECT_DOUBLE_EQ(got.textSize, expected.textSize);
            EXPECT_FLOAT_EQ(got.measureSize, expected.measureSize);
            EXPECT_NEAR(got.left, expected.left, 1e-9);
            EXPECT_DOUBLE_EQ(got.top, expected.top);
            EXPECT_DOUBLE_EQ(got.spacing, expected.spacing);
            EXPECT_EQ(got.font, expected.font);
            // The score's title takes the text font.
            EXPECT_EQ(rig.chrome.TitleFontName, expected.font);
            EXPECT_EQ(got.transposeBar, expected.transposeBar);
            // The caption is the signed offset, for example "-3" for bar 21.
            EXPECT_EQ(host.TransposeCaption, QString::number(expected.transposeBar - 24));
            EXPECT_EQ(got.picture, expected.picture);
            EXPECT_EQ(got.instrumentIndex, expected.instrumentIndex);
            EXPECT_EQ(rig.state.LineX[kLine], 0);
        }
    }
}

// No host is attached and one rig runs both lines. The instrument index stays 1 and no message
// reaches the port.
TEST(RunCommandLine, InstrumentAndTranspositionNeedTheSoundControls) {
    RenderRig rig;
    for (const char* line : {"LCINS=3", "LCTRP=5"}) {
        SetUpLine(rig, line, false, 1);
        RunCommandLine(rig.rc);
    }
    EXPECT_EQ(rig.playback.Instruments.InstrumentIndex, 1);
    EXPECT_TRUE(rig.port.Messages().empty());
}

TEST(RenderScore, TextSizeFactorActsOnLaterLabelsOfTheSamePass) {
    struct Case {
        const char* command;
        double factor;
    };
    const Case cases[] = {{"LCTFS=2", 2}, {"lctfs=2", 2}, {"LCTFS=0", 1}, {"LCTFS=2.5", 1}, {"LCMFS=3", 1}};
    for (const auto& c : cases) {
        for (bool edit : {false, true}) {
            SCOPED_TRACE(std::string(c.command) + (edit ? " edit" : " view"));
            RenderRig rig;
            rig.SetEditMode(edit);
            rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "L^before", "35  8", c.command, "L^after"});
            RenderScore(rig.rc);
            // The second pass of view mode starts again at 1.
            EXPECT_NEAR(rig.labels.L(4).FontSize(), 15, 1e-9);
            EXPECT_NEAR(rig.labels.L(7).FontSize(), 15 * c.factor, 1e-9);
        }
    }
}

TEST(RenderScore, MarginCommandsMoveLaterSystemsAndPasses) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "LCTOP=40", "LCLFT=10", "35  8"});
    rig.chrome.FormWidth = 15360;
    RenderScore(rig.rc);
    // The measuring pass set both; the justified pass started from them.
    EXPECT_EQ(rig.state.TopMargin, 40);
    EXPECT_NEAR(rig.state.LineY[6], 40, kTol);
    // Ten percent of the picture width, converted to staff units, using PicWidth as it stands
    // after the render.
    const double left = 10 * rig.chrome.PicWidth / 100 / 250 / 0.6;
    EXPECT_NEAR(rig.state.LeftMargin, left, 1e-9);
    double leftmostLine = 1e9;
    for (const auto& l : rig.pic.Lines()) {
        leftmostLine = std::min(leftmostLine, rig.Units(std::min(l.x1, l.x2)));
    }
    EXPECT_NEAR(leftmostLine, left, kTol);
}

// The first edit-view render still places the note line at the old top of 26; only the next render
// uses 40.
TEST(RenderScore, TopMarginOfEditViewWaitsForTheNextRender) {
    RenderRig rig;
    rig.SetEditMode(true);
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "LCTOP=40", "35  8"});
    RenderScore(rig.rc);
    EXPECT_NEAR(rig.state.LineY[5], 26, kTol);
    RenderScore(rig.rc);
    EXPECT_NEAR(rig.state.LineY[5], 40, kTol);
}

TEST(RenderScore, ForcedBreakAndCommandCaseRules) {
    RenderRig rig;
    rig.SetEditMode(true);
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "L", "l  ", "Lx", "LV text", "lcdbl=20"});
    RenderScore(rig.rc);
    // A bare L is padded to a forced break; lower case is none.
    EXPECT_EQ(rig.labels.L(4).CaptionCodes(), QByteArray("/"));
    EXPECT_NE(rig.labels.L(5).CaptionCodes(), QByteArray("/"));
    // "LV" is no text line: its text is not shown.
    EXPECT_NE(rig.labels.L(7).Caption(), QStringLiteral(" text"));
    // The command key is read in any case; its marker stays.
    EXPECT_EQ(rig.state.SystemSpacing, 20);
    EXPECT_TRUE(rig.labels.L(8).Visible());
}

}  // namespace
}  // namespace nuvelo
