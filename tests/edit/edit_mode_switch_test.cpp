// The edit-mode switch and the title box over the editing state, with the
// window as plain values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/edit_mode_switch.h"
#include "platform/clock.h"
#include "playback/transport.h"
#include "support/edit_fakes.h"
#include "support/edit_mode_fakes.h"
#include "support/key_fakes.h"

namespace nuvelo {
namespace {

// A score in view mode; the redraw stops the transport as the real one does
// and every call is logged in order.
struct SwitchRig : test::EditRig {
    SwitchRig() {
        edit.EditorMode = 0;
        SetScore(test::DefaultNewScore());
        edit.CursorIndex = 6;
        log.clear();
    }

    // One press of the edit-mode switch, toggling between view mode 0 and edit mode 1.
    void Click() { EditorCh_Click(mode); }

    test::FakeEditModeWindow win;
    FakeClock clock;
    std::vector<std::string> log;
    // The prepare callback plays the redraw: it renders, stops the transport, parks the player's
    // active line at the line count and sets the stopped state; the beam callback only logs.
    EditModeContext mode{ctx, win, clock,
                        [this] {
                            log.emplace_back("prepare");
                            renderer.RenderScore();
                            playback.Transport.IsPlaying = false;
                            playback.Player.ActiveLine = doc.ScoreLineCount;
                            SetTransportStoppedState(host);
                        },
                        [this] { log.emplace_back("beam"); }};
};

TEST(EditModeSwitchTest, EnteringBlanksTheBeamMarkerOfNoteLinesOnly) {
    SwitchRig r;
    // Entering blanks the seventh character only on note-shaped lines. 03  4 C    becomes 03  4
    // and 03  4DCCX becomes 03  4D CX, while the header, tempo, rhythm, text and command lines and
    // 0312345 keep theirs.
    r.SetScore({"       GCX", "TEMPO60CX", "RHYTM4/4X", "03  4 C   ", "0312345", "03  4DCCX", "TEMPO60XY",
                "RHYTM4/4X", "RHYTHM4/4", "RHITM4/4X", "RHITHM4/4", "L-abcdXYZ", "LC12345X9", "LvT=12X45"});
    r.Click();
    ASSERT_EQ(r.edit.EditorMode, 1);
    EXPECT_EQ(r.Lines(1, 14),
              (std::vector<QByteArray>{"       GCX", "TEMPO60CX", "RHYTM4/4X", "03  4     ", "0312345", "03  4D CX",
                                       "TEMPO60XY", "RHYTM4/4X", "RHYTHM4/4", "RHITM4/4X", "RHITHM4/4", "L-abcdXYZ",
                                       "LC12345X9", "LvT=12X45"}));
}

TEST(EditModeSwitchTest, ACursorOffTheElementsGoesToTheFirstInEitherDirection) {
    struct Case {
        int editorMode;
        int cursor;
    };
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{0, 10}, Case{1, 40}, Case{0, 0}}) {
        SwitchRig r;
        r.edit.EditorMode = c.editorMode;
        r.edit.CursorIndex = c.cursor;
        r.Click();
        EXPECT_EQ(r.edit.CursorIndex, 4) << c.editorMode << " " << c.cursor;
    }
    SwitchRig kept;
    kept.edit.CursorIndex = 9;
    kept.Click();
    EXPECT_EQ(kept.edit.CursorIndex, 9);
}

TEST(EditModeSwitchTest, EnteringAndLeavingWithoutAnEditLeavesTheScoreModified) {
    SwitchRig r;
    r.doc.ScoreModified = false;
    // Entering marks the score modified; leaving without an edit leaves the flag false. The window
    // is asked for the reference of mode 1, then of mode 0.
    r.Click();
    EXPECT_TRUE(r.doc.ScoreModified);
    r.doc.ScoreModified = false;
    r.Click();
    EXPECT_FALSE(r.doc.ScoreModified);
    EXPECT_EQ(r.edit.EditorMode, 0);
    EXPECT_EQ(r.win.referenceFor, (std::vector<int>{1, 0}));
}

TEST(EditModeSwitchTest, LeavingBeamsTheScoreBeforeTheRedrawAndTakesTheTitleFromTheBox) {
    SwitchRig r;
    r.Click();
    // Entering runs only the redraw. Leaving beams first and then redraws; the box text becomes
    // the caption, the label shows, and the box hides without its border.
    EXPECT_EQ(r.log, (std::vector<std::string>{"prepare"}));
    r.log.clear();
    r.win.boxText = QStringLiteral("New title");
    r.Click();
    EXPECT_EQ(r.log, (std::vector<std::string>{"beam", "prepare"}));
    EXPECT_EQ(r.win.caption, "New title");
    EXPECT_TRUE(r.win.labelVisible);
    EXPECT_FALSE(r.win.boxVisible);
    EXPECT_FALSE(r.win.boxBorder);
}

TEST(EditModeSwitchTest, EnteringOpensTheTitleBoxOverTheLabel) {
    SwitchRig r;
    r.win.caption = QStringLiteral("Nava");
    r.win.boxText.clear();
    // Entering hides the label and opens the bordered box at a fixed place, filled with the
    // current caption.
    r.Click();
    EXPECT_FALSE(r.win.labelVisible);
    EXPECT_TRUE(r.win.boxVisible);
    EXPECT_TRUE(r.win.boxBorder);
    EXPECT_EQ(r.win.boxText, "Nava");
    EXPECT_DOUBLE_EQ(r.win.box.Left, 1000.0);
    EXPECT_DOUBLE_EQ(r.win.box.Top, 80.0);
    EXPECT_DOUBLE_EQ(r.win.box.Width, 2200.0);
    EXPECT_DOUBLE_EQ(r.win.box.Height, 440.0);
}

TEST(EditModeSwitchTest, TheScrollPositionIsKeptAcrossTheRedraw) {
    SwitchRig r;
    r.window.SetPicture(40000.0, 11520.0);
    // A scroll value the new bar can hold is restored after the redraw; when the picture is
    // shorter than the window, nothing is assigned.
    r.window.SetPicScrollValue(17);
    r.Click();
    ASSERT_FALSE(r.window.scrollAssignments.empty());
    EXPECT_EQ(r.window.scrollValue, 17);
    // A value the new bar cannot take is left out.
    r.window.SetPicture(10000.0, 11520.0);
    r.window.scrollValue = 5;
    r.window.scrollAssignments.clear();
    r.Click();
    EXPECT_TRUE(r.window.scrollAssignments.empty());
}

TEST(EditModeSwitchTest, APlaybackRunningUnderneathKeepsPlaying) {
    struct Case {
        const char* name;
        int activeLine;
        bool paused;
    };
    // Each playing or paused state in both modes: although the redraw callback stops the
    // transport, playing, pause and the active line all come out as before, with the enabled flags
    // matching.
    for (const Case c : {Case{"playing on line 9", 9, false}, Case{"playing, line 0", 0, false},
                         Case{"paused", 7, true}}) {
        for (int mode : {0, 1}) {
            SwitchRig r;
            r.edit.EditorMode = mode;
            TransportState& t = r.playback.Transport;
            t.PlayerActive = true;
            t.IsPlaying = true;
            t.IsPaused = c.paused;
            r.playback.Player.ActiveLine = c.activeLine;
            SetTransportState(r.host, c.paused ? TransportMode::Paused : TransportMode::Playing);
            r.Click();
            EXPECT_TRUE(t.IsPlaying) << c.name;
            EXPECT_EQ(t.IsPaused, c.paused) << c.name;
            EXPECT_EQ(r.playback.Player.ActiveLine, c.activeLine) << c.name;
            // The holder and the images alike, so that Space pauses or resumes.
            EXPECT_EQ(r.host.PlayEnabled, c.paused) << c.name;
            EXPECT_EQ(r.host.PauseEnabled, !c.paused) << c.name;
            EXPECT_TRUE(r.host.StopEnabled) << c.name;
            EXPECT_EQ(r.host.PlayCmd.Enabled, c.paused) << c.name;
            EXPECT_EQ(r.host.PauseCmd.Enabled, !c.paused) << c.name;
            EXPECT_TRUE(r.host.StopCmd.Enabled) << c.name;
        }
    }
    SwitchRig stopped;
    // With nothing playing, the redraw's stopped state stands: Play is enabled and Pause disabled.
    stopped.Click();
    EXPECT_FALSE(stopped.playback.Transport.IsPlaying);
    EXPECT_TRUE(stopped.host.PlayEnabled);
    EXPECT_FALSE(stopped.host.PauseCmd.Enabled);
}

TEST(EditModeSwitchTest, TheWaitOfTheSoundingNoteRestartsAtTheSwitch) {
    SwitchRig r;
    r.clock.Advance(12.5);
    r.playback.Sounding.NoteStartTime = 3.0;
    // The sounding note's start time becomes the clock's current 12.5, so its wait counts from the
    // switch.
    r.Click();
    EXPECT_DOUBLE_EQ(r.playback.Sounding.NoteStartTime, 12.5);
}

TEST(EditModeSwitchTest, EditModeShowsTheToolsAndThePenOnTheCursorLine) {
    SwitchRig r;
    r.edit.CursorIndex = 7;
    r.Click();
    EXPECT_TRUE(r.win.frameVisible);
    EXPECT_DOUBLE_EQ(r.win.frameLeft, 1.0);
    EXPECT_GE(r.win.helpCentred, 1);
    EXPECT_EQ(r.doc.PenLine(), r.doc.ScoreLines[7]);
    EXPECT_EQ(r.window.rawText, r.doc.ScoreLines[7]);
    const ScoreLabel& pen = r.labels.L(0);
    EXPECT_TRUE(pen.Visible());
    EXPECT_EQ(pen.Caption(), r.labels.L(7).Caption());
    EXPECT_DOUBLE_EQ(pen.Left(), r.labels.L(7).Left());
    EXPECT_EQ(pen.ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(pen.BorderStyle(), 1);
    EXPECT_DOUBLE_EQ(r.drawing.LineX[0], r.drawing.LineX[7]);
    EXPECT_EQ(r.lights.relitWith.size(), 1u);

    // Leaving hides the frame and the pen and clears its border and red colour.
    r.Click();
    EXPECT_FALSE(r.win.frameVisible);
    EXPECT_FALSE(pen.Visible());
    EXPECT_EQ(pen.BorderStyle(), 0);
    EXPECT_EQ(pen.ForeColor(), QColor(Qt::black));
}

TEST(EditModeSwitchTest, LeavingEndsHelpModeOnlyWhenItsBoxIsShown) {
    SwitchRig shown;
    shown.edit.EditorMode = 1;
    shown.palette.HelpMode = true;
    shown.win.helpVisible = true;
    // Help mode ends and the pointer resets only when the help box is visible; otherwise the flag
    // stays set.
    shown.Click();
    EXPECT_FALSE(shown.palette.HelpMode);
    EXPECT_FALSE(shown.win.helpVisible);
    EXPECT_EQ(shown.win.pointerResets, 1);

    SwitchRig hidden;
    hidden.edit.EditorMode = 1;
    hidden.palette.HelpMode = true;
    hidden.Click();
    EXPECT_TRUE(hidden.palette.HelpMode);
    EXPECT_EQ(hidden.win.pointerResets, 0);
}

TEST(EditModeSwitchTest, EscInTheTitleBoxCommitsTheTitleAndLeavesAStrip) {
    SwitchRig r;
    r.Click();
    r.doc.ScoreModified = false;
    const int focus = r.window.focusRequests;
    r.win.boxText = QStringLiteral("Title");
    // Esc (27) in edit mode stores the box text as the caption, marks the score modified, returns
    // focus and shrinks the still-visible box to a strip 550 wide and 80 high.
    EXPECT_TRUE(DescriptText_KeyPress(r.mode, 27));
    EXPECT_EQ(r.win.caption, "Title");
    EXPECT_FALSE(r.win.labelVisible);
    EXPECT_TRUE(r.win.boxVisible);
    EXPECT_TRUE(r.win.boxBorder);
    EXPECT_EQ(r.win.boxText, "Title");
    EXPECT_DOUBLE_EQ(r.win.box.Width, 1.1 * 500.0);
    EXPECT_DOUBLE_EQ(r.win.box.Height, 0.2 * 400.0);
    EXPECT_TRUE(r.doc.ScoreModified);
    EXPECT_EQ(r.window.focusRequests, focus + 1);

    // The next click opens it to its full height again; so does typing.
    DescriptText_Click(r.mode);
    // 440 = 1.1 * 400, the same height the box opens at on entering.
    EXPECT_DOUBLE_EQ(r.win.box.Height, 1.1 * 400.0);
    r.win.box.Height = 80.0;
    DescriptText_Change(r.mode);
    EXPECT_DOUBLE_EQ(r.win.box.Height, 1.1 * 400.0);
}

TEST(EditModeSwitchTest, OtherKeysTypeIntoTheBoxAndEscOutsideEditModeDoesNothing) {
    SwitchRig r;
    r.Click();
    r.doc.ScoreModified = false;
    r.win.boxText = QStringLiteral("Title");
    // Letters and Enter return false and change neither the caption nor the flag.
    EXPECT_FALSE(DescriptText_KeyPress(r.mode, 'a'));
    EXPECT_FALSE(DescriptText_KeyPress(r.mode, 13));
    EXPECT_EQ(r.win.caption, "Old title");
    EXPECT_FALSE(r.doc.ScoreModified);

    SwitchRig view;
    view.win.boxText = QStringLiteral("Title");
    // Esc in view mode leaves the caption and the modified flag alone.
    DescriptText_KeyPress(view.mode, 27);
    EXPECT_EQ(view.win.caption, "Old title");
    EXPECT_FALSE(view.doc.ScoreModified);
    // Hidden picture: Esc waits for the picture.
    r.window.picVisible = false;
    DescriptText_KeyPress(r.mode, 27);
    EXPECT_EQ(r.win.caption, "Old title");
}

TEST(EditModeSwitchTest, InViewModeTheBoxHandsTheKeysBackToThePicture) {
    SwitchRig r;
    r.win.box.Height = 80.0;
    // In view mode, click, double-click and change each hand focus back to the picture, three
    // requests in all, and keep the box at strip height.
    DescriptText_Click(r.mode);
    DescriptText_DblClick(r.mode);
    DescriptText_Change(r.mode);
    EXPECT_EQ(r.window.focusRequests, 3);
    EXPECT_DOUBLE_EQ(r.win.box.Height, 80.0);
    // With the picture hidden (a render under way) the box opens instead.
    r.window.picVisible = false;
    // With the picture hidden, a change opens the box to 440 and a double-click requests no focus.
    DescriptText_Change(r.mode);
    EXPECT_DOUBLE_EQ(r.win.box.Height, 440.0);
    DescriptText_DblClick(r.mode);
    EXPECT_EQ(r.window.focusRequests, 3);
}

TEST(EditModeSwitchTest, TheHoverHelpShowsOnlyInHelpMode) {
    SwitchRig r;
    // Outside help mode, neither hover shows help or sets any text.
    DescriptText_MouseMove(r.mode);
    HpLb_MouseMove(r.mode);
    EXPECT_FALSE(r.win.helpVisible);
    EXPECT_TRUE(r.win.helpText.isEmpty());
    r.palette.HelpMode = true;
    DescriptText_MouseMove(r.mode);
    EXPECT_TRUE(r.win.helpVisible);
    // Each hover text is pinned by content and by length, 50 and 40 characters.
    EXPECT_EQ(r.win.helpText, QStringLiteral("عنوان قطعه را وارد کنيد وسپس را بزنيد Escape کليد "));
    EXPECT_EQ(r.win.helpText.size(), 50);
    HpLb_MouseMove(r.mode);
    EXPECT_EQ(r.win.helpText, QStringLiteral("براي بسته شدن اين پنجره، کليد را بزنيد h"));
    EXPECT_EQ(r.win.helpText.size(), 40);
}

}  // namespace
}  // namespace nuvelo
