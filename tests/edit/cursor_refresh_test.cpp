/*
 * Checks the cursor refresh and the three commit variants against an EditRig of fakes: the score
 * is numbered lines, and the window, labels, drawing and renderer are plain values. ShowCursorLine
 * is the whole refresh. It picks the text or command tool from the cursor line's kind, copies that
 * line into pen label 0, colours the selection, sets the transport images, moves the cursor bar
 * and relights. PlaceCursorBar and ScrollCursorBarIntoBand are also tested alone; the scroll aims
 * for a band between a tenth and three quarters of the form height. ReplaceCursorLine,
 * CmdInsert_Click and DeleteCursorLine are checked for what they do around the redraw.
 */
#include <gtest/gtest.h>

#include "edit/commit_operations.h"
#include "edit/cursor_refresh.h"
#include "edit_test_scores.h"

namespace nuvelo {
namespace {

// Expected label colours: yellow or blue marks a selection depending on editor mode, and also
// measure numbers outside or inside the play range; red marks the pen; green is set beforehand on
// labels 1 to 3 to prove the refresh leaves them alone.
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

class RefreshTest : public ::testing::Test {
protected:
    test::EditRig rig;
};

// ---- The tool step ----

struct ToolCase {
    const char* line;
    bool textTool;
    bool commandTool;
    QString penCaption;  // empty: the cursor label's caption
    // Expected text in the text tool's box, or in the command tool's box when that one opens.
    QByteArray toolText;
    // Expected text-tool option, chosen by the line's second character: - 0, ^ 1, _ 2, v 3, < 4, >
    // 5; -1 where no text tool opens.
    int option;
    // Command-list rows expected to be selected, besides the preset row 3.
    std::set<int> rows;
};

class ToolTable : public RefreshTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolTable, OpensTheToolOfTheLinesKind) {
    const ToolCase& t = GetParam();
    auto lines = test::NumberedScore(9);
    lines[5] = t.line;  // line 6
    rig.SetScore(lines);
    // Row 3 is preselected and the command tool starts visible, so each case proves that rows are
    // only added and that the refresh hides a tool the line does not need.
    rig.window.listLCSelected = {3};
    rig.window.commandToolVisible = true;
    rig.PutCursor(6);
    ShowCursorLine(rig.ctx);

    EXPECT_EQ(rig.window.textToolVisible, t.textTool);
    EXPECT_EQ(rig.window.commandToolVisible, t.commandTool);
    EXPECT_EQ(rig.doc.PenLine(), QByteArray(t.line));
    EXPECT_EQ(rig.window.rawText, QByteArray(t.line));
    if (t.textTool) {
        // The pen caption is brackets around as many spaces as the tool text has characters; for
        // example, L-Hello gives tool text Hello and brackets around five spaces.
        EXPECT_EQ(rig.labels.L(0).Caption(), t.penCaption);
        EXPECT_EQ(rig.window.textF6, t.toolText);
        EXPECT_EQ(rig.window.optF6, t.option);
    } else {
        // Without a text tool, the pen label simply copies cursor label 6.
        EXPECT_EQ(rig.labels.L(0).Caption(), rig.labels.L(6).Caption());
    }
    if (t.commandTool) {
        EXPECT_EQ(rig.window.txtCom, t.toolText);
        std::set<int> expected = t.rows;
        expected.insert(3);  // rows are never deselected
        EXPECT_EQ(rig.window.listLCSelected, expected);
    }
}

// L with a mark character opens the text tool, LC opens the command tool, and a blank L line or a
// tempo line opens neither; trailing spaces are trimmed from the box text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolTable,
    ::testing::Values(ToolCase{"L^", true, false, QStringLiteral("()"), "", 1, {}},
                      ToolCase{"L-Hello   ", true, false, QStringLiteral("(     )"), "Hello", 0, {}},
                      ToolCase{"L_ab", true, false, QStringLiteral("(  )"), "ab", 2, {}},
                      ToolCase{"Lvx", true, false, QStringLiteral("( )"), "x", 3, {}},
                      ToolCase{"L<x", true, false, QStringLiteral("( )"), "x", 4, {}},
                      ToolCase{"L>x", true, false, QStringLiteral("( )"), "x", 5, {}},
                      ToolCase{"LCtop=30", false, true, {}, "top=30", -1, {0}},
                      ToolCase{"LCFIN", false, true, {}, "FIN", -1, {10}},
                      // The key is not trimmed: "FIN " matches no row.
                      ToolCase{"LCFIN   ", false, true, {}, "FIN", -1, {}},
                      ToolCase{"LC    ", false, true, {}, "", -1, {}},
                      ToolCase{"LCfon=Arial", false, true, {}, "fon=Arial", -1, {7}},
                      ToolCase{"L     ", false, false, {}, "", -1, {}},
                      ToolCase{"TEMPO60", false, false, {}, "", -1, {}}));

TEST_F(RefreshTest, ANoteAfterARawTextLineLeavesTheBoxShown) {
    auto lines = test::NumberedScore(9);
    lines[4] = "L^Ms=1";  // line 5
    rig.SetScore(lines);
    rig.palette.ShowRawLine = true;
    rig.PutCursor(5);
    ShowCursorLine(rig.ctx);
    EXPECT_TRUE(rig.window.rawTextVisible);
    rig.PutCursor(6);
    ShowCursorLine(rig.ctx);
    EXPECT_FALSE(rig.window.textToolVisible);
    EXPECT_FALSE(rig.window.commandToolVisible);
    EXPECT_TRUE(rig.window.rawTextVisible);
}

// ---- Colours ----

struct ColourCase {
    // Selection bounds and editor mode go in; the expected range of coloured labels and its colour
    // come out.
    int selFirst, selLast, mode;
    int firstColoured, lastColoured;  // 0, 0: none
    QColor colour;
};

class ColourTable : public RefreshTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTable, ColoursTheSelectionAndRedPen) {
    const ColourCase& c = GetParam();
    rig.SetScore(test::NumberedScore(12));
    for (int i = 1; i <= 3; ++i) {
        // Green must survive on the first three labels, because the refresh colours labels from 4
        // on only.
        rig.labels.L(i).SetForeColor(Green);
    }
    // The player's border on the playing label.
    rig.labels.L(7).SetBorderStyle(1);
    rig.edit.EditorMode = c.mode;
    rig.edit.SelFirst = c.selFirst;
    rig.edit.SelLast = c.selLast;
    rig.PutCursor(8);
    ShowCursorLine(rig.ctx);

    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(rig.labels.L(i).ForeColor(), Green) << i;
    }
    for (int i = 4; i <= 12; ++i) {
        const bool coloured = i >= c.firstColoured && i <= c.lastColoured;
        EXPECT_EQ(rig.labels.L(i).ForeColor(), coloured ? c.colour : QColor(Qt::black)) << i;
        // Every score label loses its border, including the player border set on label 7; the
        // border moves to the pen.
        EXPECT_EQ(rig.labels.L(i).BorderStyle(), 0) << i;
    }
    EXPECT_EQ(rig.labels.L(0).ForeColor(), Red);
    EXPECT_EQ(rig.labels.L(0).BorderStyle(), 1);
}

// Mode 1 colours yellow and mode 0 blue. A one-line selection 5..5 colours nothing, 2..4 colours
// nothing, and 3..6 colours only 4 to 6.
INSTANTIATE_TEST_SUITE_P(Cases, ColourTable,
                         ::testing::Values(ColourCase{5, 9, 1, 5, 9, Yellow}, ColourCase{5, 9, 0, 5, 9, Blue},
                                           ColourCase{5, 5, 1, 0, 0, {}}, ColourCase{2, 4, 1, 0, 0, {}},
                                           ColourCase{3, 6, 1, 4, 6, Yellow}, ColourCase{0, 0, 1, 0, 0, {}}));

TEST_F(RefreshTest, MeasureNumbersAreBlueInsideThePlayRange) {
    rig.SetScore(test::NumberedScore(9));
    for (int m = 1; m <= 6; ++m) {
        rig.labels.CreateMeasLabel(m);
    }
    // With these start and end settings, measures 2 to 4 lie in the play range and turn blue; the
    // rest turn yellow.
    rig.chrome.VScrollStartMess = {1, 6, 2};
    rig.chrome.VScrollEndMess = {1, 6, 4};
    rig.PutCursor(5);
    ShowCursorLine(rig.ctx);
    for (int m = 1; m <= 6; ++m) {
        EXPECT_EQ(rig.labels.MeasLabel(m).ForeColor(), m >= 2 && m <= 4 ? Blue : Yellow) << m;
    }
}

TEST_F(RefreshTest, TheTransportImagesFollowThePlayer) {
    rig.SetScore(test::NumberedScore(9));
    rig.PutCursor(5);
    // An idle refresh keeps Play enabled and shows image 0. Playing disables Play, and pausing on
    // top of playing enables it again and shows image 2.
    rig.host.PlayCmd.Enabled = true;
    ShowCursorLine(rig.ctx);
    EXPECT_TRUE(rig.host.PlayCmd.Enabled);
    EXPECT_EQ(rig.window.transportShown, 0);

    rig.playback.Transport.IsPlaying = true;
    ShowCursorLine(rig.ctx);
    EXPECT_FALSE(rig.host.PlayCmd.Enabled);
    EXPECT_TRUE(rig.host.PauseCmd.Enabled);
    EXPECT_TRUE(rig.host.StopCmd.Enabled);

    rig.playback.Transport.IsPaused = true;
    ShowCursorLine(rig.ctx);
    EXPECT_TRUE(rig.host.PlayCmd.Enabled);
    EXPECT_FALSE(rig.host.PauseCmd.Enabled);
    EXPECT_TRUE(rig.host.StopCmd.Enabled);
    EXPECT_EQ(rig.window.transportShown, 2);
}

// ---- The cursor bar and the scroll band ----

TEST_F(RefreshTest, TheBarStandsOnTheCursorElement) {
    rig.SetScore(test::NumberedScore(9));
    rig.PutCursor(6);
    PlaceCursorBar(rig.ctx);
    // The scale is 150 per unit, so x1 = (4 + 3*2) * 150 = 1500; the bar's lower end y1 = 33 * 150
    // = 4950 and its upper end y2 = 3450.
    const double s = 250.0 * 0.6;
    const OverlayLine& bar = rig.labels.FollowLine();
    EXPECT_FLOAT_EQ(bar.x1, (4 + 3 * 2) * s);
    EXPECT_EQ(bar.x1, bar.x2);
    EXPECT_FLOAT_EQ(bar.y1, 33 * s);
    EXPECT_FLOAT_EQ(bar.y2, 23 * s);
    // Placing the bar does not by itself show it.
    EXPECT_FALSE(bar.visible);
}

TEST_F(RefreshTest, ALineNotDrawnOrNoCursorLeavesTheBarWhereItWas) {
    rig.SetScore(test::NumberedScore(9));
    rig.labels.FollowLine() = {1, 2, 1, -3};
    rig.drawing.LineX[6] = -1;
    rig.PutCursor(6);
    ShowCursorLine(rig.ctx);
    EXPECT_EQ(rig.labels.FollowLine().y1, 2);
    rig.PutCursor(0);
    ShowCursorLine(rig.ctx);
    EXPECT_EQ(rig.labels.FollowLine().y1, 2);
    EXPECT_EQ(rig.labels.FollowLine().y2, -3);
}

struct BandCase {
    double pictureHeight, windowHeight;
    double barLowerEnd;  // y1, twips in the picture
    int valueAfter;       // -1: anywhere that satisfies the band
};

class BandTable : public RefreshTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTable, ScrollsUntilTheBarLiesInTheBand) {
    const BandCase& b = GetParam();
    rig.window.SetPicture(b.pictureHeight, b.windowHeight);
    OverlayLine& bar = rig.labels.FollowLine();
    bar.y1 = b.barLowerEnd;
    // The bar is 1500 long, with its upper end y2 above its lower end y1.
    bar.y2 = b.barLowerEnd - 10 * 150.0;
    ScrollCursorBarIntoBand(rig.ctx);

    const test::FakeEditWindow& w = rig.window;
    const float h = static_cast<float>(w.formHeight);
    // Band edges shifted by the picture's top: the lower end no further than three quarters down
    // and the upper end at least a tenth down, unless the scroll bar is already pinned at the end
    // that would help.
    EXPECT_TRUE(bar.y1 <= static_cast<float>(0.75 * h - w.picTop) || w.scrollValue == w.scrollMax) << w.scrollValue;
    EXPECT_TRUE(bar.y2 >= static_cast<float>(0.1 * h - w.picTop) || w.scrollValue == w.scrollMin) << w.scrollValue;
    // Bounds the scroll assignments at twice the range plus two, so the search must end even when
    // the band cannot be met.
    EXPECT_LE(w.scrollAssignments.size(), static_cast<std::size_t>(2 * (w.scrollMax - w.scrollMin) + 2));
    if (b.valueAfter >= 0) {
        EXPECT_EQ(w.scrollValue, b.valueAfter);
    }
}

// A bar near the top needs no scroll; one near or past the bottom pins the scroll at 51; one
// midway may land anywhere that meets the band.
INSTANTIATE_TEST_SUITE_P(Cases, BandTable,
                         ::testing::Values(
                             // Picture five windows high: the bar runs 0..51.
                             BandCase{57600, 11520, 3000, 0}, BandCase{57600, 11520, 30000, -1},
                             BandCase{57600, 11520, 57500, 51}, BandCase{57600, 11520, 70000, 51},
                             // A picture shorter than the window does not scroll.
                             BandCase{5000, 11520, 4900, 1}));

TEST_F(RefreshTest, TheBarScrollsDownThenBackUpWhenTheBandIsTooNarrow) {
    // The band in a 2000-high window runs from 200 to 1500, only 1300 high, so a 1500-long bar
    // cannot fit: the scroll reaches 51 and then steps back to 50.
    rig.window.SetPicture(10000, 2000);
    OverlayLine& bar = rig.labels.FollowLine();
    bar.y1 = 9900;
    bar.y2 = 8400;
    ScrollCursorBarIntoBand(rig.ctx);
    ASSERT_GE(rig.window.scrollAssignments.size(), 2u);
    EXPECT_EQ(rig.window.scrollAssignments[rig.window.scrollAssignments.size() - 2], 51);
    EXPECT_EQ(rig.window.scrollAssignments.back(), 50);
}

// ---- The variants of the commits ----

TEST_F(RefreshTest, TheReplaceKeepsThePensYAndTakesTheCursorLabelsFont) {
    rig.SetScore(test::NumberedScore(9));
    rig.PutCursor(6);
    rig.drawing.LineY[0] = 77.0f;
    rig.renderer.onRender = [this] {
        rig.labels.L(7).SetFontName(QStringLiteral("ZelF31"));
        rig.labels.L(7).SetFontSize(21.0);
    };
    ReplaceCursorLine(rig.ctx);
    EXPECT_EQ(rig.drawing.LineY[0], 77.0f);
    EXPECT_EQ(rig.drawing.LineX[0], rig.drawing.LineX[7]);
    EXPECT_EQ(rig.labels.L(0).FontName(), QStringLiteral("ZelF31"));
    EXPECT_EQ(rig.labels.L(0).FontSize(), 21.0);
}

TEST_F(RefreshTest, TheInsertShowsThePictureBeforeItScrollsAndTheDeleteAfter) {
    for (const bool insert : {true, false}) {
        test::EditRig r;
        r.window.SetPicture(57600, 11520);
        r.SetScore(test::NumberedScore(9));
        r.PutCursor(6);
        r.window.visibleAtScroll.clear();
        // Far down the picture, so the refresh scrolls after the redraw's reset.
        r.renderer.onRender = [&r] { r.drawing.LineY[6] = r.drawing.LineY[7] = 350.0f; };
        if (insert) {
            // visibleAtScroll records whether the picture was shown at each scroll assignment: the
            // insert shows it before scrolling, the delete only afterwards.
            CmdInsert_Click(r.ctx);
        } else {
            DeleteCursorLine(r.ctx);
        }
        // The redraw's own reset to the top comes first.
        ASSERT_GT(r.window.visibleAtScroll.size(), 2u) << insert;
        for (std::size_t i = 1; i < r.window.visibleAtScroll.size(); ++i) {
            EXPECT_EQ(r.window.visibleAtScroll[i], insert) << insert << " " << i;
        }
        EXPECT_TRUE(r.window.picVisible);
    }
}

TEST_F(RefreshTest, TheWholeRefreshEndsShownFocusedAndRelit) {
    rig.SetScore(test::NumberedScore(9));
    rig.PutCursor(7);
    rig.doc.PenLine() = LineCountText(9);
    ShowCursorLine(rig.ctx);
    EXPECT_TRUE(rig.window.picVisible);
    EXPECT_EQ(rig.window.focusRequests, 1);
    ASSERT_EQ(rig.lights.relitWith.size(), 1u);
    EXPECT_EQ(rig.lights.relitWith[0], test::ElementLine(7));
    EXPECT_EQ(rig.labels.L(0).Left(), rig.labels.L(7).Left());
    EXPECT_EQ(rig.labels.L(0).Top(), rig.labels.L(7).Top());
    EXPECT_EQ(rig.labels.L(0).FontSize(), rig.window.picFontSize);
}

}  // namespace
}  // namespace nuvelo
