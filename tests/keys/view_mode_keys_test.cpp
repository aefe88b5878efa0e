// The keys of view mode: the remote control of playback, speed, scrolling
// and the play range, with nested keys sent by a fake player.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "edit/edit_mode_switch.h"
#include "platform/clock.h"
#include "playback/transport.h"
#include "support/edit_mode_fakes.h"
#include "support/key_fakes.h"

namespace nuvelo {
namespace {

// Key codes for Key(); the fake player's scripts use the same codes as {code, shift} pairs.
constexpr int Space = 32;
constexpr int Esc = 27;
constexpr int KeypadPlus = 107;
constexpr int KeypadMinus = 109;

// A score open in view mode, stopped, with eight measures played 1..8.
struct ViewRig : test::KeyRig {
    // EditorMode 0 is the mode these keys answer in, and 'E' with shift 2 moves it to 1.
    // CursorIndex 4 lets the score keys act, while BeforeAScoreOnlyTheSpeedAndScrollKeysAct sets
    // it to 0 to shut them off.
    ViewRig() {
        SetScore(test::DefaultNewScore());
        edit.EditorMode = 0;
        edit.CursorIndex = 4;
        SetTransportStoppedState(host);
        chrome.VScrollStartMess = {1, 8, 1};
        chrome.VScrollEndMess = {1, 8, 8};
    }

    // (play, pause, stop) of the transport holder; the images must agree.
    std::tuple<bool, bool, bool> States() const {
        // Every call also checks that each command's Enabled flag matches the holder's flag, so
        // any test reading States() catches a button that has drifted from its flag.
        EXPECT_EQ(host.PlayCmd.Enabled, host.PlayEnabled);
        EXPECT_EQ(host.PauseCmd.Enabled, host.PauseEnabled);
        EXPECT_EQ(host.StopCmd.Enabled, host.StopEnabled);
        return {host.PlayEnabled, host.PauseEnabled, host.StopEnabled};
    }

    // Sets only the values of the two play-range bars. The limits from the constructor stay, and
    // the keypad cases show clamping at 1 and 8.
    void Range(int start, int end) {
        chrome.VScrollStartMess.Value = start;
        chrome.VScrollEndMess.Value = end;
    }
    std::pair<int, int> Range() const { return {chrome.VScrollStartMess.Value, chrome.VScrollEndMess.Value}; }

    // Returns a reference, so tests see the transport flags as the keys change them, including
    // from inside onNested.
    TransportState& T() { return playback.Transport; }
};

using States = std::tuple<bool, bool, bool>;

TEST(ViewModeKeysTest, SpacePlaysThenPausesAndResumesFromNestedKeys) {
    ViewRig r;
    // Space enters the player once, and the fake sends the two scripted Spaces from inside it.
    // seen gets one entry per scripted key: the first Space pauses, turning play back on and pause
    // off, and the second resumes. After the player returns, only play is enabled.
    r.commands.script = {{Space, 0}, {Space, 0}};
    std::vector<std::tuple<bool, bool, States>> seen;
    r.commands.onNested = [&r, &seen] {
        seen.emplace_back(r.T().IsPaused, r.host.PauseLabelVisible, r.States());
    };
    r.Key(Space);
    EXPECT_EQ(r.commands.playEntered, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_tuple(true, true, States{true, false, true}));
    EXPECT_EQ(seen[1], std::make_tuple(false, false, States{false, true, true}));
    EXPECT_EQ(r.States(), (States{true, false, false}));
    EXPECT_FALSE(r.T().IsPlaying);
}

TEST(ViewModeKeysTest, ShiftSpaceAndCtrlSpaceStopAtOnce) {
    // Shift values 1 and 2 both stop at once from inside the player. The stop is only requested,
    // but the flags and buttons already read as stopped before the player itself returns.
    for (int shift : {1, 2}) {
        ViewRig r;
        r.commands.script = {{Space, shift}};
        bool checked = false;
        r.commands.onNested = [&] {
            EXPECT_TRUE(r.T().StopRequested);
            EXPECT_FALSE(r.T().IsPlaying);
            EXPECT_FALSE(r.T().IsPaused);
            EXPECT_EQ(r.States(), (States{true, false, false}));
            EXPECT_FALSE(r.host.PauseLabelVisible);
            // The outer player is let see the request.
            EXPECT_EQ(r.commands.pumps, 1);
            checked = true;
        };
        r.Key(Space);
        EXPECT_TRUE(checked);
    }
}

TEST(ViewModeKeysTest, SpaceAfterAKeyboardStopNeverStartsASecondPlayer) {
    ViewRig r;
    // The first scripted key, with shift 1, stops. The plain Space after it must not enter play
    // again: playEntered stays 1, and at the second nested call the request is still set and the
    // buttons read stopped.
    r.commands.script = {{Space, 1}, {Space, 0}};
    int nested = 0;
    r.commands.onNested = [&] {
        if (++nested == 2) {
            EXPECT_TRUE(r.T().StopRequested);
            EXPECT_EQ(r.States(), (States{true, false, false}));
        }
    };
    r.Key(Space);
    EXPECT_EQ(r.commands.playEntered, 1);
}

TEST(ViewModeKeysTest, EscRequestsAStopThatTheNextPlayClears) {
    ViewRig r;
    // Esc while stopped still sets StopRequested. The next Space starts a play that clears it, and
    // onNested sees that from inside the playback.
    r.Key(Esc);
    EXPECT_TRUE(r.T().StopRequested);
    EXPECT_EQ(r.States(), (States{true, false, false}));
    r.commands.script = {{0, 3}};
    r.commands.onNested = [&] { EXPECT_FALSE(r.T().StopRequested); };
    r.Key(Space);
    EXPECT_EQ(r.commands.playEntered, 1);
}

TEST(ViewModeKeysTest, EscClearsTheSelectionMarksAndOnlyOurOwnClipboardText) {
    // Esc empties the clipboard when it holds "Zel5 Paste Data" and leaves "abc" alone. All the
    // other resets happen either way.
    for (const char* clip : {"abc", "Zel5 Paste Data"}) {
        ViewRig r;
        r.edit.SelFirst = 6;
        r.edit.SelLast = 9;
        r.palette.CopyPending = true;
        r.palette.CutPending = true;
        // The blue labels must come back black, and L(7) must lose its border.
        r.labels.L(7).SetForeColor(QColor(0, 0, 255));
        r.labels.L(7).SetBorderStyle(1);
        r.labels.L(0).SetForeColor(QColor(0, 0, 255));
        r.host.PauseLabelVisible = true;
        r.commands.clipboard = QString::fromLatin1(clip);
        r.Key(Esc);
        EXPECT_EQ(r.edit.SelFirst, 0);
        EXPECT_EQ(r.edit.SelLast, 0);
        EXPECT_FALSE(r.palette.CopyPending);
        EXPECT_FALSE(r.palette.CutPending);
        EXPECT_EQ(r.labels.L(7).ForeColor(), QColor(Qt::black));
        EXPECT_EQ(r.labels.L(7).BorderStyle(), 0);
        EXPECT_EQ(r.labels.L(0).ForeColor(), QColor(Qt::black));
        EXPECT_FALSE(r.host.PauseLabelVisible);
        EXPECT_EQ(r.commands.recentListHides, 1);
        EXPECT_EQ(r.commands.clipboard, QString::fromLatin1(clip) == "abc" ? QStringLiteral("abc") : QString());
    }
}

TEST(ViewModeKeysTest, TheSpeedKeysStayWithinTheBarAndMoveTheKnob) {
    struct Case {
        int from;
        int code;
        int to;
    };
    // The speed bar runs from 20 to 320. In these cases 39 and 190 add one and 37 and 188 take one
    // off, and a step past either limit leaves the value unchanged. ShownTempo and PlayTempo
    // follow the bar.
    for (const Case c : {Case{319, 39, 320}, Case{320, 190, 320}, Case{21, 37, 20}, Case{20, 188, 20},
                         Case{100, 190, 101}, Case{100, 188, 99}}) {
        ViewRig r;
        r.host.SpeedBar = c.from;
        r.playback.Tempo.ShownTempo = c.from;
        r.playback.Tempo.PlayTempo = c.from;
        r.Key(c.code);
        EXPECT_EQ(r.host.SpeedBar, c.to) << c.from << " " << c.code;
        EXPECT_DOUBLE_EQ(r.playback.Tempo.ShownTempo, c.to);
        EXPECT_DOUBLE_EQ(r.playback.Tempo.PlayTempo, c.to);
        if (c.from != c.to) {
            // The knob moves linearly with the speed. For example, 101 gives (101 − 20) / 300 ×
            // 1331 + 500 = 859.37, and the ends 20 and 320 give 500 and 1831.
            EXPECT_DOUBLE_EQ(r.host.SpeedKnobTop, (c.to - 20) / 300.0 * 1331.0 + 500.0);
        }
    }
    // The end cases again, this time with only the bar set, so the knob reaches its ends without
    // the tempos being primed.
    ViewRig top;
    top.host.SpeedBar = 319;
    top.Key(39);
    EXPECT_DOUBLE_EQ(top.host.SpeedKnobTop, 1831.0);
    ViewRig bottom;
    bottom.host.SpeedBar = 21;
    bottom.Key(37);
    EXPECT_DOUBLE_EQ(bottom.host.SpeedKnobTop, 500.0);
}

TEST(ViewModeKeysTest, TheScrollKeysLandOnTheBarsEnds) {
    struct Case {
        int from;
        int code;
        int to;
    };
    // Min 0, Max 21, small change 1, large change 10.
    for (const Case c : {Case{15, 34, 21}, Case{11, 34, 21}, Case{10, 34, 20}, Case{5, 33, 0}, Case{12, 33, 2},
                         Case{10, 33, 0}, Case{0, 38, 0}, Case{3, 38, 2}, Case{21, 40, 21}, Case{20, 40, 21},
                         Case{7, 35, 21}, Case{7, 36, 0}}) {
        // In the table, 34 adds the large change and 33 subtracts it, 40 and 38 do the same with
        // the small change, and 35 and 36 jump to the maximum and minimum. Every step is clamped:
        // 15 + 10 = 25 lands on 21, and 5 − 10 lands on 0.
        ViewRig r;
        // The whole table rests on this picture giving the scroll maximum of 21 that is asserted
        // next.
        r.window.SetPicture(25000.0, 11520.0);
        ASSERT_EQ(r.window.scrollMax, 21);
        r.window.SetPicScrollValue(c.from);
        r.Key(c.code);
        EXPECT_EQ(r.window.scrollValue, c.to) << c.from << " " << c.code;
    }
}

TEST(ViewModeKeysTest, TheKeypadKeysMoveThePlayRange) {
    struct Case {
        int start, end, code, shift, toStart, toEnd;
    };
    for (const Case c : {Case{3, 5, KeypadPlus, 0, 6, 6}, Case{3, 5, KeypadMinus, 0, 2, 2},
                         Case{3, 5, KeypadPlus, 1, 3, 6}, Case{3, 5, KeypadMinus, 1, 2, 5},
                         Case{1, 8, KeypadPlus, 1, 1, 8}, Case{1, 8, KeypadPlus, 0, 8, 8},
                         Case{1, 1, KeypadMinus, 0, 1, 1}, Case{1, 4, KeypadMinus, 1, 1, 4}}) {
        // Without shift, plus puts both ends at end + 1 and minus puts both at start − 1, so 3..5
        // becomes 6..6 or 2..2. With shift 1, plus raises only the end and minus lowers only the
        // start. All moves are clamped to 1..8: 1..8 with plus becomes 8..8, and 1..1 with minus
        // stays 1..1.
        ViewRig r;
        r.Range(c.start, c.end);
        r.edit.SelFirst = 5;
        r.edit.SelLast = 8;
        r.palette.CopyPending = true;
        r.palette.CutPending = true;
        r.Key(c.code, c.shift);
        EXPECT_EQ(r.Range(), std::make_pair(c.toStart, c.toEnd)) << c.start << ".." << c.end << " " << c.code;
        // Clearing is expected when the range changed or the key was unshifted. An unshifted minus
        // clears the selection even when clamping leaves 1..1 as it was; shifted cases stopped at
        // a limit are not checked.
        const bool moved = r.Range() != std::make_pair(c.start, c.end) || c.shift == 0;
        if (moved) {
            EXPECT_EQ(r.edit.SelLast, 0);
            EXPECT_FALSE(r.palette.CopyPending);
            // A pending cut is no business of the play range.
            EXPECT_TRUE(r.palette.CutPending);
        }
    }
}

TEST(ViewModeKeysTest, PedalAndLoopToggle) {
    ViewRig r;
    // Each 'P' toggles the pedal border between 1 and 0, and the two presses give two
    // all-notes-off calls. 'L' toggles the loop border in the same way.
    r.Key('P');
    EXPECT_EQ(r.host.PedalBorder, 1);
    r.Key('P');
    EXPECT_EQ(r.host.PedalBorder, 0);
    EXPECT_EQ(r.commands.allNotesOff, 2);
    r.Key('L');
    EXPECT_EQ(r.host.LoopBorder, 1);
    r.Key('L');
    EXPECT_EQ(r.host.LoopBorder, 0);
}

TEST(ViewModeKeysTest, TheCtrlKeysReachTheirCommands) {
    ViewRig r;
    const int focus = r.window.focusRequests;
    r.Key('M', 2);
    EXPECT_EQ(r.commands.playWavClicks, 1);
    r.Key('O', 2);
    EXPECT_EQ(r.commands.opens, 1);
    r.Key('Q', 2);
    EXPECT_EQ(r.commands.exits, 1);
    // The same keys with shift 4, 3, 5, 6 and 7 change nothing checked here: mode, play, pedal and
    // the stop request all stay as they were. Even so, all nine keys in this test count toward the
    // focus requests.
    r.Key('E', 4);
    r.Key(Space, 3);
    r.Key('P', 5);
    r.Key(39, 6);
    r.Key(Esc, 7);
    EXPECT_EQ(r.edit.EditorMode, 0);
    EXPECT_EQ(r.commands.playEntered, 0);
    EXPECT_EQ(r.host.PedalBorder, 0);
    EXPECT_FALSE(r.T().StopRequested);
    r.Key('E', 2);
    EXPECT_EQ(r.edit.EditorMode, 1);
    // Every key that passed the guard asked for the focus.
    EXPECT_EQ(r.window.focusRequests, focus + 9);
}

// Open and exit wait for a running playback by themselves, one command at a
// time: the keys hand them over at once and queue nothing of their own.
TEST(ViewModeKeysTest, OpenAndExitDuringAPlaybackGoStraightToTheirCommands) {
    ViewRig r;
    // Open ('O', 2) and exit ('Q', 2), sent from inside the player, reach their commands at once.
    // Each nested call already sees its count raised, and AfterPlayback stays empty.
    r.commands.script = {{'O', 2}, {'Q', 2}};
    std::vector<std::pair<int, int>> seen;
    r.commands.onNested = [&] {
        seen.emplace_back(r.commands.opens, r.commands.exits);
        EXPECT_TRUE(r.T().AfterPlayback.empty());
    };
    r.Key(Space);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}));
}

TEST(ViewModeKeysTest, BeforeAScoreOnlyTheSpeedAndScrollKeysAct) {
    ViewRig r;
    // With CursorIndex 0, play, stop, pedal, loop, the mode switch, open and exit do nothing, and
    // no focus is requested. The speed key (39: 72 to 73) and the scroll key (36: to 0) still act.
    r.edit.CursorIndex = 0;
    r.window.SetPicture(25000.0, 11520.0);
    r.window.SetPicScrollValue(7);
    r.host.SpeedBar = 72;
    const int focus = r.window.focusRequests;
    for (const auto& [code, shift] : std::vector<std::pair<int, int>>{
             {Space, 0}, {Esc, 0}, {'P', 0}, {'L', 0}, {'E', 2}, {'O', 2}, {'Q', 2}}) {
        r.Key(code, shift);
    }
    EXPECT_EQ(r.commands.playEntered, 0);
    EXPECT_FALSE(r.T().StopRequested);
    EXPECT_EQ(r.host.PedalBorder, 0);
    EXPECT_EQ(r.host.LoopBorder, 0);
    EXPECT_EQ(r.edit.EditorMode, 0);
    EXPECT_EQ(r.commands.opens + r.commands.exits, 0);
    EXPECT_EQ(r.window.focusRequests, focus);
    r.Key(39);
    EXPECT_EQ(r.host.SpeedBar, 73);
    r.Key(36);
    EXPECT_EQ(r.window.scrollValue, 0);
}

// The edit-mode switch, pressed while a score plays, leaves the playback so
// that the next Space still pauses and then resumes it.
TEST(ViewModeKeysTest, AfterSwitchingModesDuringPlaybackSpaceStillPausesAndResumes) {
    ViewRig r;
    test::FakeEditModeWindow win;
    FakeClock clock;
    EditModeContext mode{r.ctx, win, clock,
                         [&r] {
                             r.renderer.RenderScore();
                             r.playback.Transport.IsPlaying = false;
                             r.playback.Player.ActiveLine = 0;
                             SetTransportStoppedState(r.host);
                         },
                         {}};
    // The switch key ('E', 2) goes to the real EditorCh_Click, so the first scripted key moves the
    // score into edit mode while it plays.
    r.commands.onSwitchEditMode = [&mode] { EditorCh_Click(mode); };
    r.commands.script = {{'E', 2}, {Space, 0}, {Space, 0}};
    int nested = 0;
    r.commands.onNested = [&] {
        ++nested;
        if (nested == 1) {
            // Back to view mode as the edit mode's Ctrl+E would.
            ASSERT_EQ(r.edit.EditorMode, 1);
            // Clicking again returns to view mode with playback still running and the buttons
            // showing play. The next two scripted Spaces then pause and resume it, all within the
            // one player entered.
            EditorCh_Click(mode);
            EXPECT_TRUE(r.T().IsPlaying);
            EXPECT_EQ(r.States(), (States{false, true, true}));
        } else if (nested == 2) {
            EXPECT_TRUE(r.T().IsPaused);
            EXPECT_TRUE(r.host.PauseLabelVisible);
            EXPECT_EQ(r.States(), (States{true, false, true}));
        } else {
            EXPECT_FALSE(r.T().IsPaused);
            EXPECT_EQ(r.States(), (States{false, true, true}));
        }
    };
    r.Key(Space);
    EXPECT_EQ(nested, 3);
    EXPECT_EQ(r.commands.playEntered, 1);
}

}  // namespace
}  // namespace nuvelo
