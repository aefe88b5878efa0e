/*
 * Tests the play-range handlers. MeasLabelMouseDown and MeasLabelDblClick on measure labels set
 * the start and end scroll bars of the range to play, and SetPlayRangeStart and SetPlayRangeEnd
 * keep the start at most the end and fill the hidden mess labels. Measure labels turn blue inside
 * the range and yellow outside it. Each gesture also clears the element selection and a pending
 * copy but keeps a pending cut. The fixture starts with bars 1..10, range 3..8, ten red measure
 * labels, an eight-line score and a 4..7 selection.
 */
#include <gtest/gtest.h>

#include "edit/play_range.h"
#include "edit_test_scores.h"

namespace nuvelo {
namespace {

const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);

// Button codes as the handlers receive them; Middle acts like Right in the cases below.
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Middle = 4;

// The range 3..8 of a score of ten measures, with a selection over lines 4..7
// marked for copying and for cutting, and every label coloured off.
class PlayRangeTest : public ::testing::Test {
protected:
    PlayRangeTest() {
        SetBars(1, 10, 3, 8);
        for (int m = 1; m <= 10; ++m) {
            rig.labels.CreateMeasLabel(m).SetForeColor(Qt::red);
        }
        // Element labels 0..8 are red so a test can see which ones a gesture turns black.
        rig.doc.ScoreLineCount = 8;
        for (int i = 0; i <= 8; ++i) {
            rig.labels.L(i).SetForeColor(Qt::red);
        }
        rig.edit.SelFirst = 4;
        rig.edit.SelLast = 7;
        rig.palette.CopyPending = true;
        rig.palette.CutPending = true;
    }

    // Gives both bars the same minimum and maximum, each with its own value.
    void SetBars(int min, int max, int start, int end) {
        rig.chrome.VScrollStartMess = {min, max, start};
        rig.chrome.VScrollEndMess = {min, max, end};
    }
    std::pair<int, int> Range() const {
        return {rig.chrome.VScrollStartMess.Value, rig.chrome.VScrollEndMess.Value};
    }

    test::EditRig rig;
};

struct PressCase {
    int index;
    int button;
    int shift;
    std::pair<int, int> range;
};

class PressTable : public PlayRangeTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTable, SetsTheRangeAndColoursTheMeasures) {
    const PressCase& c = GetParam();
    MeasLabelMouseDown(rig.ctx, c.index, c.button, c.shift);
    EXPECT_EQ(Range(), c.range);
    for (int m = 1; m <= 10; ++m) {
        const bool inside = m >= c.range.first && m <= c.range.second;
        EXPECT_EQ(rig.labels.MeasLabel(m).ForeColor(), inside ? Blue : Yellow) << "measure " << m;
    }
}

// A Left press sets the start, or the end when it falls at or past the end (10 gives 3..10, 8
// leaves 3..8). Right and Middle set the end, and an end before the start pulls the start down (2
// gives 2..2). Shift alone selects the whole 1..10.
INSTANTIATE_TEST_SUITE_P(
    FromThreeToEight, PressTable,
    ::testing::Values(PressCase{5, Left, 0, {5, 8}}, PressCase{2, Left, 0, {2, 8}},
                      PressCase{10, Left, 0, {3, 10}}, PressCase{8, Left, 0, {3, 8}},
                      PressCase{5, Right, 0, {3, 5}}, PressCase{2, Right, 0, {2, 2}},
                      PressCase{5, Middle, 0, {3, 5}}, PressCase{5, Left, 1, {1, 10}},
                      PressCase{2, Right, 1, {1, 10}}, PressCase{9, Middle, 1, {1, 10}},
                      // Ctrl or Shift with Ctrl is not Shift alone.
                      PressCase{5, Left, 2, {5, 8}}, PressCase{5, Right, 3, {3, 5}}));

TEST_F(PlayRangeTest, PressBeyondTheMaximaRaisesBoth) {
    // Measure 12 lies past both maxima of 10, so each maximum rises to 12 and the end becomes 12.
    MeasLabelMouseDown(rig.ctx, 12, Left, 0);
    EXPECT_EQ(rig.chrome.VScrollEndMess.Max, 12);
    EXPECT_EQ(rig.chrome.VScrollStartMess.Max, 12);
    EXPECT_EQ(Range(), std::make_pair(3, 12));
    // A later press between the old start maximum and the end stays within
    // the start bar's own maximum.
    MeasLabelMouseDown(rig.ctx, 11, Left, 0);
    EXPECT_EQ(Range(), std::make_pair(11, 12));
    EXPECT_LE(rig.chrome.VScrollStartMess.Value, rig.chrome.VScrollStartMess.Max);
}

struct DoubleCase {
    int index;
    std::pair<int, int> range;
};

class DoubleTable : public PlayRangeTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleTable, MakesTheRangeOneMeasure) {
    MeasLabelDblClick(rig.ctx, GetParam().index);
    EXPECT_EQ(Range(), GetParam().range);
    const int n = GetParam().range.first;
    for (int m = 1; m <= 10; ++m) {
        EXPECT_EQ(rig.labels.MeasLabel(m).ForeColor(), m == n ? Blue : Yellow) << "measure " << m;
    }
}

// A double click sets start and end to one measure, clamped to the bars' 1..10: 0 and -3 give 1,
// and 14 gives 10.
INSTANTIATE_TEST_SUITE_P(Clamped, DoubleTable,
                         ::testing::Values(DoubleCase{6, {6, 6}}, DoubleCase{0, {1, 1}}, DoubleCase{-3, {1, 1}},
                                           DoubleCase{10, {10, 10}}, DoubleCase{14, {10, 10}},
                                           DoubleCase{2, {2, 2}}));

TEST_F(PlayRangeTest, DoubleClickOverwritesThePressOfTheSameGesture) {
    MeasLabelMouseDown(rig.ctx, 6, Right, 0);
    // The right press makes the range 3..6, and the double click then replaces it with 6..6.
    MeasLabelDblClick(rig.ctx, 6);
    EXPECT_EQ(Range(), std::make_pair(6, 6));
}

TEST_F(PlayRangeTest, KeypadStepsThroughSingleMeasures) {
    SetBars(1, 10, 4, 4);
    // One past the end 4 gives 5..5, and one before the start 1 clamps back to 1..1.
    MeasLabelDblClick(rig.ctx, rig.chrome.VScrollEndMess.Value + 1);
    EXPECT_EQ(Range(), std::make_pair(5, 5));
    SetBars(1, 10, 1, 1);
    MeasLabelDblClick(rig.ctx, rig.chrome.VScrollStartMess.Value - 1);
    EXPECT_EQ(Range(), std::make_pair(1, 1));
}

TEST_F(PlayRangeTest, EndBelowStartPullsTheStartDown) {
    // The end 2 lies below the start 3, so the start follows it down and both mess labels show 2.
    SetPlayRangeEnd(rig.ctx, 2);
    EXPECT_EQ(Range(), std::make_pair(2, 2));
    EXPECT_EQ(rig.chrome.LabelStartMess, QStringLiteral("2"));
    EXPECT_EQ(rig.chrome.LabelEndmess, QStringLiteral("2"));
}

TEST_F(PlayRangeTest, StartAboveEndPushesTheEndUp) {
    SetPlayRangeStart(rig.ctx, 9);
    EXPECT_EQ(Range(), std::make_pair(9, 9));
    EXPECT_EQ(rig.chrome.LabelStartMess, QStringLiteral("9"));
    EXPECT_EQ(rig.chrome.LabelEndmess, QStringLiteral("9"));
}

TEST_F(PlayRangeTest, HandlersFillTheHiddenLabelsAndFocusTheShownPicture) {
    // Setting only the start fills LabelStartMess and requests focus once; with the picture
    // hidden, the end handler still fills its label but requests no focus.
    SetPlayRangeStart(rig.ctx, 4);
    EXPECT_EQ(rig.chrome.LabelStartMess, QStringLiteral("4"));
    EXPECT_EQ(rig.chrome.LabelEndmess, QString());  // the end did not change
    EXPECT_EQ(rig.window.focusRequests, 1);
    rig.window.picVisible = false;
    SetPlayRangeEnd(rig.ctx, 6);
    EXPECT_EQ(rig.chrome.LabelEndmess, QStringLiteral("6"));
    EXPECT_EQ(rig.window.focusRequests, 1);
}

TEST_F(PlayRangeTest, AnUnchangedValueRunsNoHandler) {
    // 3 is already the start, so no handler runs and the label stays empty.
    SetPlayRangeStart(rig.ctx, 3);
    EXPECT_EQ(rig.chrome.LabelStartMess, QString());
    EXPECT_EQ(rig.window.focusRequests, 0);
}

struct SideCase {
    int editorMode;
    bool doubleClick;
};

class SideEffects : public PlayRangeTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideEffects, ClearTheSelectionAndTheCopyButKeepTheCut) {
    rig.edit.EditorMode = GetParam().editorMode;
    if (GetParam().doubleClick) {
        MeasLabelDblClick(rig.ctx, 5);
    } else {
        MeasLabelMouseDown(rig.ctx, 5, Left, 0);
    }
    EXPECT_EQ(rig.edit.SelFirst, 0);
    EXPECT_EQ(rig.edit.SelLast, 0);
    EXPECT_FALSE(rig.palette.CopyPending);
    EXPECT_TRUE(rig.palette.CutPending);
    // Labels 4..8, the elements up to ScoreLineCount, turn black in both modes and for both
    // gestures.
    for (int i = 4; i <= 8; ++i) {
        EXPECT_EQ(rig.labels.L(i).ForeColor(), QColor(Qt::black)) << "label " << i;
    }
    // Lines before the elements keep their colour.
    EXPECT_EQ(rig.labels.L(3).ForeColor(), QColor(Qt::red));
    // The pen label 0 turns black in view mode 0 and is red otherwise.
    const QColor pen = GetParam().editorMode == 0 ? QColor(Qt::black) : QColor(Qt::red);
    EXPECT_EQ(rig.labels.L(0).ForeColor(), pen);
}

INSTANTIATE_TEST_SUITE_P(Modes, SideEffects,
                         ::testing::Values(SideCase{0, false}, SideCase{1, false}, SideCase{0, true},
                                           SideCase{1, true}));

TEST_F(PlayRangeTest, MissingMeasureLabelsAreSkipped) {
    SetBars(1, 30, 3, 8);
    // Only labels 1..10 exist, so a press at 20 sets the range without colouring a label 20, and
    // the double click at 25 recolours measure 5 yellow.
    MeasLabelMouseDown(rig.ctx, 20, Left, 0);
    EXPECT_EQ(Range(), std::make_pair(3, 20));
    EXPECT_FALSE(rig.labels.MeasLabelExists(20));
    EXPECT_EQ(rig.labels.MeasLabel(5).ForeColor(), Blue);
    MeasLabelDblClick(rig.ctx, 25);
    EXPECT_EQ(Range(), std::make_pair(25, 25));
    EXPECT_EQ(rig.labels.MeasLabel(5).ForeColor(), Yellow);
}

// A metered score without a bar line leaves the bars at 1..0.
class EmptyBounds : public PlayRangeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptyBounds, PressOrDoubleClickOnOneKeepsStartAtMostEnd) {
    // A minimum of 1 above a maximum of 0 leaves no valid measure, so the check is only that the
    // start never passes the end.
    SetBars(1, 0, 1, 0);
    if (GetParam()) {
        MeasLabelDblClick(rig.ctx, 1);
    } else {
        MeasLabelMouseDown(rig.ctx, 1, Left, 0);
    }
    EXPECT_LE(rig.chrome.VScrollStartMess.Value, rig.chrome.VScrollEndMess.Value);
}

INSTANTIATE_TEST_SUITE_P(Gestures, EmptyBounds, ::testing::Bool());

TEST(MeasLabelHelp, JoinsTheThreeTexts) {
    // The expected text is the three help texts joined as they are, their own blanks included.
    EXPECT_EQ(MeasLabelHelpText(),
              QStringLiteral("دوبل کليک فقط اين ميزان را به رنگ آبي درآورده و مي نوازد کليک چپ ميزان شروع  و  "
                             "کليک راست ميزان خاتمه   براي نواختن را انتخاب ميکند   و با همراه گرفتن کليد شيفت، "
                             "کل ميزان ها براي نواخته شدن انتخاب مي گردند"));
}

}  // namespace
}  // namespace nuvelo
