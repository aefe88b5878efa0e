// The closing steps of every render: the picture's height, the scroll range,
// the play range after a load, the panes around the picture and the controls
// enabled again.
#include <gtest/gtest.h>

#include "playback/playback_host.h"
#include "render/pass_end.h"
#include "render/render_score.h"
#include "support/render_rig.h"

namespace nuvelo {
namespace {

using test::RenderRig;

// The header, then `notes` quarter notes.
void SetQuarterNotes(RenderRig& rig, const char* rhythm, int notes) {
    rig.doc.ScoreLines[1] = "       G";
    rig.doc.ScoreLines[2] = "TEMPO60";
    rig.doc.ScoreLines[3] = rhythm;
    for (int i = 0; i < notes; ++i) {
        rig.doc.ScoreLines[4 + i] = "35  8";
    }
    rig.doc.ScoreLineCount = 3 + notes;
}

TEST(FinishScoreView, ChromeAfterARenderInEachViewAndViewSize) {
    struct Case {
        bool edit;
        double size;
        int scrollMax;  // 10 n + 1 for n whole window heights
    };
    // A window of 3000 twips: the header's one staff is 4000, 6000 or 8000 tall.
    const Case cases[] = {{false, 2, 11}, {false, 3, 21}, {false, 4, 21},
                          {true, 2, 11},  {true, 3, 21},  {true, 4, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.edit ? "edit " : "view ") << c.size);
        RenderRig rig;
        rig.SetEditMode(c.edit);
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4"});
        rig.chrome.FontSizeSetting = c.size;
        rig.chrome.FormHeight = 3000;
        rig.chrome.PwMax = 500;
        rig.chrome.PwValue = 200;
        RenderScore(rig.rc);
        const ViewChrome& v = rig.chrome;

        EXPECT_DOUBLE_EQ(v.PicHeight, (26 + 14) * c.size / 5 * 250);
        EXPECT_TRUE(v.PicVisible);
        EXPECT_TRUE(v.PicFocus);
        EXPECT_DOUBLE_EQ(v.PicTop, 150);
        EXPECT_EQ(v.PicScroll.Min, 0);
        EXPECT_EQ(v.PicScroll.Max, c.scrollMax);
        EXPECT_EQ(v.PicScroll.SmallChange, 1);
        EXPECT_EQ(v.PicScroll.LargeChange, 10);
        EXPECT_DOUBLE_EQ(v.PicScrollTop, 10);
        EXPECT_DOUBLE_EQ(v.PicScrollHeight, 3000 - 520);
        EXPECT_TRUE(v.PicScrollVisible);
        const double shared = 15360 - 255 - 2130 / 2.1;
        if (c.edit) {
            EXPECT_DOUBLE_EQ(v.PicLeft, 2400 + 360);
            EXPECT_DOUBLE_EQ(v.PicWidth, shared - 2400 - 20);
            EXPECT_DOUBLE_EQ(v.PicScrollLeft, 2400);
            EXPECT_DOUBLE_EQ(v.EditorFrameLeft, 1);
            EXPECT_DOUBLE_EQ(v.EditorFrameTop, 45 + (11430 - 10500) / 2.0 - 20);
            EXPECT_DOUBLE_EQ(v.HpLbLeft, 2760 + v.PicWidth / 2 - 5000 / 2.0);
        } else {
            // The hidden bar pw narrows the view by Max − Value.
            EXPECT_DOUBLE_EQ(v.PicLeft, 360);
            EXPECT_DOUBLE_EQ(v.PicWidth, shared - 20 - 300);
            EXPECT_DOUBLE_EQ(v.PicScrollLeft, 1);
            EXPECT_DOUBLE_EQ(v.HpLbLeft, 4000);
        }
        EXPECT_DOUBLE_EQ(v.PicJpgWidth, v.PicWidth);
    }
}

TEST(FinishScoreView, PictureBelowTheReferencePictureWhenItIsShown) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4"});
    rig.chrome.PicJpgVisible = true;
    rig.chrome.PicJpgHeight = 3660;
    rig.chrome.PicJpgLeft = 0;
    RenderScore(rig.rc);
    EXPECT_DOUBLE_EQ(rig.chrome.PicTop, 3660 + 150);
    EXPECT_DOUBLE_EQ(rig.chrome.PicJpgLeft, 360);
}

TEST(FinishScoreView, ScrollRange) {
    struct Case {
        const char* name;
        double formHeight;
        int oldMax, oldValue;
        int min, max, largeChange, value;
        bool toTop;
        double picHeight;
    };
    // One staff: 6000 twips at view size 3.
    const Case cases[] = {
        // Shorter than the window: raised to the window less 700, one position.
        {"short", 11520, 1, 1, 1, 1, 1, 1, false, 10820},
        // A bar that scrolled before is set to 0 first, then kept in its new range.
        {"short after a long one", 11520, 21, 15, 1, 1, 1, 1, true, 10820},
        // 2.5 window heights.
        {"2.5 windows", 2400, 1, 1, 0, 21, 10, 1, false, 6000},
        {"2.5 windows, scrolled", 2400, 31, 25, 0, 21, 10, 0, true, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderRig rig;
        rig.SetScore({"       G", "TEMPO60", "RHYTM4/4"});
        rig.chrome.FormHeight = c.formHeight;
        rig.chrome.PicScroll = {c.oldMax > 1 ? 0 : 1, c.oldMax, c.oldValue, 1, c.oldMax > 1 ? 10 : 1};
        RenderScore(rig.rc);
        const ViewChrome::ScrollRange& bar = rig.chrome.PicScroll;
        EXPECT_DOUBLE_EQ(rig.chrome.PicHeight, c.picHeight);
        EXPECT_EQ(bar.Min, c.min);
        EXPECT_EQ(bar.Max, c.max);
        EXPECT_EQ(bar.LargeChange, c.largeChange);
        EXPECT_EQ(bar.SmallChange, 1);
        EXPECT_EQ(bar.Value, c.value);
        EXPECT_EQ(rig.chrome.PicScrollToTop, c.toTop);
    }
}

TEST(FinishScoreView, PlayRangeAfterALoad) {
    struct Case {
        const char* name;
        const char* rhythm;
        int notes;
        int measures;  // the range's maximum and the end value
    };
    const Case cases[] = {
        {"three bars", "RHYTM4/4", 12, 3},
        // Free rhythm without any bar line still has one measure.
        {"free rhythm", "RHYTM", 3, 1},
        // A metered score without a bar line reads 1..0, which the player
        // takes as the whole score.
        {"no bar line", "RHYTM4/4", 3, 0},
    };
    for (bool edit : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (edit ? " edit" : " view"));
            RenderRig rig;
            rig.SetEditMode(edit);
            SetQuarterNotes(rig, c.rhythm, c.notes);
            rig.chrome.VScrollStartMess = {1, 40, 7};
            rig.chrome.VScrollEndMess = {1, 40, 9};
            rig.chrome.MeasureRangeSet = false;
            RenderScore(rig.rc);
            EXPECT_TRUE(rig.chrome.MeasureRangeSet);
            EXPECT_EQ(rig.state.MeasureNo, c.measures);
            const ViewChrome::PlayRangeBar& start = rig.chrome.VScrollStartMess;
            const ViewChrome::PlayRangeBar& end = rig.chrome.VScrollEndMess;
            EXPECT_EQ(start.Min, 1);
            EXPECT_EQ(start.Max, c.measures);
            EXPECT_EQ(start.Value, 1);
            EXPECT_EQ(end.Min, 1);
            EXPECT_EQ(end.Max, c.measures);
            EXPECT_EQ(end.Value, c.measures);
            // The number after the last counted measure is hidden.
            EXPECT_FALSE(rig.labels.MeasLabel(c.measures + 1).Visible());
        }
    }
}

TEST(FinishScoreView, LaterRendersKeepTheUsersPlayRangeUntilTheNextLoad) {
    RenderRig rig;
    SetQuarterNotes(rig, "RHYTM4/4", 12);
    RenderScore(rig.rc);
    ASSERT_EQ(rig.chrome.VScrollEndMess.Max, 3);
    rig.chrome.VScrollStartMess.Value = 2;
    rig.chrome.VScrollEndMess.Value = 2;

    // An edit adds a measure; the redraw leaves the bars alone.
    SetQuarterNotes(rig, "RHYTM4/4", 16);
    RenderScore(rig.rc);
    EXPECT_EQ(rig.state.MeasureNo, 4);
    EXPECT_EQ(rig.chrome.VScrollStartMess.Value, 2);
    EXPECT_EQ(rig.chrome.VScrollEndMess.Value, 2);
    EXPECT_EQ(rig.chrome.VScrollEndMess.Max, 3);

    // Opening a file clears the flag: the next render covers the new score.
    rig.chrome.MeasureRangeSet = false;
    SetQuarterNotes(rig, "RHYTM4/4", 20);
    RenderScore(rig.rc);
    EXPECT_EQ(rig.chrome.VScrollStartMess.Value, 1);
    EXPECT_EQ(rig.chrome.VScrollEndMess.Max, 5);
    EXPECT_EQ(rig.chrome.VScrollEndMess.Value, 5);
}

TEST(FinishScoreView, NegativeHeaderTempoHidesTheFirstThreeMeasureNumbers) {
    // The loader reads "TEMPO-2" as −2 and "TEMPO-5" as 5.
    for (const double fileTempo : {-2.0, 5.0}) {
        SCOPED_TRACE(fileTempo);
        RenderRig rig;
        SetQuarterNotes(rig, "RHYTM1/4", 6);
        rig.doc.ScoreLines[2] = fileTempo < 0 ? "TEMPO-2" : "TEMPO-5";
        rig.playback.Tempo.FileTempo = fileTempo;
        rig.chrome.MeasureRangeSet = true;
        rig.chrome.VScrollEndMess.Max = 10;
        RenderScore(rig.rc);
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(rig.labels.MeasLabel(n).Visible(), fileTempo > 0 || n > 3) << n;
        }
    }
}

TEST(FinishScoreView, PenLabelIsEmptiedInViewModeOnly) {
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        RenderRig rig;
        rig.SetEditMode(edit);
        SetQuarterNotes(rig, "RHYTM4/4", 2);
        rig.labels.L(0).SetCaptionCodes("x");
        RenderScore(rig.rc);
        EXPECT_EQ(rig.labels.L(0).CaptionCodes(), edit ? QByteArray("x") : QByteArray());
    }
}

TEST(FinishScoreView, ControlsDisabledAtStartUpAreEnabled) {
    RenderRig rig;
    PlaybackHost host;
    rig.rc.Host = &host;
    SetQuarterNotes(rig, "RHYTM4/4", 2);
    ViewChrome& v = rig.chrome;
    v.FormEnabled = false;
    v.LoadFileEnabled = v.VScroll3Enabled = v.VScrollEndMessEnabled = v.VScrollStartMessEnabled = false;
    v.ViewFontEnabled.fill(false);
    v.PedalChEnabled = v.ChLoopEnabled = v.Image1Enabled = v.Image2Enabled = v.HScroll1Enabled = false;
    v.InsImageEnabled.fill(false);
    host.PlayCmd.Border = 1;
    RenderScore(rig.rc);

    EXPECT_TRUE(v.FormEnabled);
    EXPECT_TRUE(v.FormVisible);
    EXPECT_TRUE(v.LoadFileEnabled && v.VScroll3Enabled && v.VScrollEndMessEnabled && v.VScrollStartMessEnabled);
    EXPECT_TRUE(v.ViewFontEnabled[3] && v.ViewFontEnabled[4] && v.ViewFontEnabled[5]);
    EXPECT_TRUE(v.PedalChEnabled && v.ChLoopEnabled && v.Image1Enabled && v.Image2Enabled && v.HScroll1Enabled);
    for (bool enabled : v.InsImageEnabled) {
        EXPECT_TRUE(enabled);
    }
    EXPECT_TRUE(host.PlayEnabled);
    EXPECT_TRUE(host.PlayCmd.Enabled);
    EXPECT_EQ(host.PlayCmd.Border, 1);
    EXPECT_TRUE(host.PlayWavEnabled);
    // Pause and stop stay as they were.
    EXPECT_FALSE(host.PauseEnabled);
    EXPECT_FALSE(host.StopEnabled);
}

TEST(FinishScoreView, EachPassEndsOneUnitBack) {
    RenderRig rig;
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4"});
    rig.state.DrawX = 10;
    EndLayoutPass(rig.rc);
    EXPECT_DOUBLE_EQ(rig.state.DrawX, 9);
}

}  // namespace
}  // namespace nuvelo
