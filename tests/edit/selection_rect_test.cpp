/*
 * Tests rectangle selection over the element labels: StartSelectionRect anchors a rectangle,
 * StretchSelectionRect follows the pointer unless help mode freezes it, and ReleaseSelectionRect
 * hides it and, when a modifier is held, selects the visible labels whose corners lie strictly
 * inside. The fixture lays a row of labels, a play range, a prior selection and pending palette
 * flags, so each release shows what it changed and what it left alone. A parameter table drives
 * the release cases; single tests cover hidden labels, view and edit colouring, the drag geometry
 * and help mode.
 */
#include <gtest/gtest.h>

#include "edit/selection_rect.h"
#include "edit_test_scores.h"
#include "score/palette_state.h"

namespace nuvelo {
namespace {

// Expected colours: yellow for a selected label in edit mode, blue for measure labels and for a
// selected label in view mode.
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);

// Element labels 4..8 in a row, 1000 twips apart, at top 500; the play range
// 3..5 of eight measures; every label coloured off.
class SelectionRectTest : public ::testing::Test {
protected:
    // Labels 0..8 sit at left 1000 * i and top 500, so a drag from y 400 to 600 holds each top;
    // only 4..8 are visible, and all start red so any recolouring shows.
    SelectionRectTest() {
        rig.doc.ScoreLineCount = 8;
        for (int i = 0; i <= 8; ++i) {
            ScoreLabel& l = rig.labels.L(i);
            l.SetLeft(1000.0 * i);
            l.SetTop(500.0);
            l.SetVisible(i >= 4);
            l.SetForeColor(Qt::red);
        }
        for (int m = 1; m <= 8; ++m) {
            rig.labels.CreateMeasLabel(m).SetForeColor(Qt::red);
        }
        // The third member is the value: play range 3..5 within bounds 1..8.
        rig.chrome.VScrollStartMess = {1, 8, 3};
        rig.chrome.VScrollEndMess = {1, 8, 5};
        // A prior selection of 6..8, to see whether a release replaces it or keeps it.
        rig.edit.SelFirst = 6;
        rig.edit.SelLast = 8;
        // Both pending flags start true; every release case checks they are still true.
        rig.palette.CopyPending = true;
        rig.palette.CutPending = true;
        // The paste overlay starts lit, so a release that finds labels can be seen to turn it off.
        rig.palette.SetOverlay(PaletteState::PasteOverlay, true);
    }

    // A drag from (x1, y1) to (x2, y2) released with the modifiers.
    bool Drag(double x1, double y1, double x2, double y2, int shift) {
        // Help mode comes from the palette, so a test that turns it on also freezes the stretch.
        StartSelectionRect(rect, x1, y1);
        StretchSelectionRect(rect, rig.palette.HelpMode, x2, y2);
        // The table expects true for every nonzero shift, even when nothing is inside; zero gives
        // false.
        return ReleaseSelectionRect(rig.ctx, rect, shift);
    }
    std::pair<int, int> Sel() const { return {rig.edit.SelFirst, rig.edit.SelLast}; }
    std::pair<int, int> Range() const {
        return {rig.chrome.VScrollStartMess.Value, rig.chrome.VScrollEndMess.Value};
    }

    test::EditRig rig;
    SelectionRect rect;
};

struct ReleaseCase {
    const char* name;
    // With y running from 400 to 600, whether a label counts depends only on its left edge against
    // x1 and x2.
    double x1, x2;  // the drag runs from (x1, 400) to (x2, 600)
    // A nonzero modifier mask; 7 is the case named all modifiers.
    int shift;
    std::pair<int, int> selection;
    // Whether the cut and copy overlays end up lit.
    bool cutCopyLit;
};

class ReleaseTable : public SelectionRectTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseTable, SelectsTheCornersInside) {
    const ReleaseCase& c = GetParam();
    EXPECT_TRUE(Drag(c.x1, 400.0, c.x2, 600.0, c.shift));
    EXPECT_FALSE(rect.Visible);
    EXPECT_EQ(Sel(), c.selection) << c.name;
    EXPECT_EQ(rig.palette.Overlay(PaletteState::CutOverlay), c.cutCopyLit) << c.name;
    EXPECT_EQ(rig.palette.Overlay(PaletteState::CopyOverlay), c.cutCopyLit) << c.name;
    // The paste overlay goes dark only when something was found.
    EXPECT_EQ(rig.palette.Overlay(PaletteState::PasteOverlay), !c.cutCopyLit) << c.name;
    // Labels are coloured yellow only for a span with an end past 4 and first below second; "one
    // label" gives {7, 7}, so every label stays black.
    const bool shown = c.selection.second > 4 && c.selection.first < c.selection.second;
    for (int i = 4; i <= 8; ++i) {
        const bool selected = shown && i >= c.selection.first && i <= c.selection.second;
        EXPECT_EQ(rig.labels.L(i).ForeColor(), selected ? Yellow : QColor(Qt::black)) << c.name << " " << i;
    }
    // Any release with a modifier resets the play range to its full bounds 1..8 and turns every
    // measure label blue.
    EXPECT_EQ(Range(), std::make_pair(1, 8));
    for (int m = 1; m <= 8; ++m) {
        EXPECT_EQ(rig.labels.MeasLabel(m).ForeColor(), Blue) << m;
    }
    EXPECT_TRUE(rig.palette.CopyPending);
    EXPECT_TRUE(rig.palette.CutPending);
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ReleaseTable,
    ::testing::Values(ReleaseCase{"nothing inside", 100, 900, 1, {0, 0}, false},
                      ReleaseCase{"one label", 6500, 7500, 2, {7, 7}, true},
                      ReleaseCase{"only line 4", 3500, 4500, 4, {4, 0}, false},
                      ReleaseCase{"three labels", 4500, 7500, 1, {5, 7}, true},
                      ReleaseCase{"all, all modifiers", 3500, 9000, 7, {4, 8}, true},
                      ReleaseCase{"backwards", 7500, 4500, 3, {5, 7}, true},
                      // Left edge exactly on label 5: it is not inside.
                      ReleaseCase{"corner on the border", 5000, 7500, 1, {6, 7}, true}));

// With shift 0 the release returns false and selection, play range and colours all stay as the
// fixture set them.
TEST_F(SelectionRectTest, WithoutModifierNothingChanges) {
    EXPECT_FALSE(Drag(3500, 400, 9000, 600, 0));
    EXPECT_FALSE(rect.Visible);
    EXPECT_EQ(Sel(), std::make_pair(6, 8));
    EXPECT_EQ(Range(), std::make_pair(3, 5));
    EXPECT_EQ(rig.labels.L(5).ForeColor(), QColor(Qt::red));
    EXPECT_EQ(rig.labels.MeasLabel(1).ForeColor(), QColor(Qt::red));
}

// Hidden label 8 at 8000 lies inside yet the selection stops at 7, the last visible one; hidden 5
// lies between the ends and is coloured.
TEST_F(SelectionRectTest, HiddenLabelsDoNotBoundButLieInside) {
    rig.labels.L(5).SetVisible(false);
    rig.labels.L(8).SetVisible(false);
    Drag(3500, 400, 9000, 600, 1);
    EXPECT_EQ(Sel(), std::make_pair(4, 7));
    EXPECT_EQ(rig.labels.L(5).ForeColor(), Yellow);
    EXPECT_EQ(rig.labels.L(8).ForeColor(), QColor(Qt::black));
}

// In view mode the selected label turns blue instead of yellow, and label 0 is turned black.
TEST_F(SelectionRectTest, ViewModeColoursBlueAndThePenBlack) {
    rig.edit.EditorMode = 0;
    Drag(4500, 400, 7500, 600, 1);
    EXPECT_EQ(rig.labels.L(6).ForeColor(), Blue);
    EXPECT_EQ(rig.labels.L(0).ForeColor(), QColor(Qt::black));
}

// In edit mode label 0 keeps its red.
TEST_F(SelectionRectTest, EditModeLeavesThePenAlone) {
    Drag(4500, 400, 7500, 600, 1);
    EXPECT_EQ(rig.labels.L(0).ForeColor(), QColor(Qt::red));
}

// The left and top are the smaller coordinates; dragging back to (50, 80) gives width 100 - 50 =
// 50, while forward to (150, 120) gives 150 - 100 + 1 = 51.
TEST_F(SelectionRectTest, DragGeometrySpansAnchorAndPointer) {
    StartSelectionRect(rect, 100, 100);
    EXPECT_TRUE(rect.Visible);
    EXPECT_EQ(rect.Width, 1.0);
    StretchSelectionRect(rect, false, 50, 80);
    EXPECT_EQ(rect.Left, 50.0);
    EXPECT_EQ(rect.Top, 80.0);
    EXPECT_EQ(rect.Width, 50.0);
    EXPECT_EQ(rect.Height, 20.0);
    StretchSelectionRect(rect, false, 150, 120);
    EXPECT_EQ(rect.Left, 100.0);
    EXPECT_EQ(rect.Top, 100.0);
    EXPECT_EQ(rect.Width, 51.0);
    EXPECT_EQ(rect.Height, 21.0);
}

// In help mode the stretch leaves the rectangle at 1 by 1 wherever the pointer goes.
TEST_F(SelectionRectTest, HelpModeKeepsTheRectangleOneByOne) {
    StartSelectionRect(rect, 100, 100);
    StretchSelectionRect(rect, true, 400, 300);
    EXPECT_EQ(rect.Width, 1.0);
    EXPECT_EQ(rect.Height, 1.0);
}

// Without a start the rectangle is hidden, and a stretch neither shows it nor sizes it.
TEST_F(SelectionRectTest, AHiddenRectangleDoesNotFollow) {
    StretchSelectionRect(rect, false, 400, 300);
    EXPECT_FALSE(rect.Visible);
    EXPECT_EQ(rect.Width, 0.0);
}

}  // namespace
}  // namespace nuvelo
