// The one key handler: the guard, the blocks by mode and modifier, the
// follow-ups and keys that arrive while a playback runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/line_positions.h"
#include "keys/key_dispatcher.h"
#include "support/key_fakes.h"

namespace nuvelo {
namespace {

using test::KeyRig;

// Modifier bits; Key takes their sum as the state, so 3 is Shift with Ctrl and 7 is all three.
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;

// Which block took each key.
struct BlockLog {
    // Block names in the order the dispatcher called them, one entry per call.
    std::vector<std::string> taken;
    // Each field of a default KeyBlocks is wrapped so that it logs its name, then forwards to the
    // real block and returns its result. The wrappers capture this, so the BlockLog must outlive
    // every rig built from them; each test declares it first.
    KeyBlocks Recording() {
        KeyBlocks b;
        const auto record = [this](const char* name, KeyBlock real) {
            return [this, name, real](KeyContext& ctx, KeyCall& call) {
                taken.emplace_back(name);
                return real(ctx, call);
            };
        };
        b.ViewMode = record("view", b.ViewMode);
        b.Shift = record("shift", b.Shift);
        b.Ctrl = record("ctrl", b.Ctrl);
        b.Alt = record("alt", b.Alt);
        b.Plain = record("plain", b.Plain);
        return b;
    }
};

// Stand-ins for keys of later blocks, as far as the frame needs them:
// Ctrl+Z puts line 6 back as the undo would and asks for the rebuild;
// plain Space plays; T on the header tempo line leaves an uncommitted
// display variant; Esc only reports a moved cursor.
KeyBlocks WithStandIns() {
    KeyBlocks b;
    const KeyBlock ctrl = b.Ctrl;
    b.Ctrl = [ctrl](KeyContext& ctx, KeyCall& call) {
        if (call.KeyCode == 'Z') {
            ctx.Edit.Doc.ScoreLines[6] = PadLine("03  8", 32);
            call.PostKeyAction = FollowUp::ScoreReplaced;
            return BlockEnd::FollowUp;
        }
        return ctrl(ctx, call);
    };
    const KeyBlock plain = b.Plain;
    b.Plain = [plain](KeyContext& ctx, KeyCall& call) {
        switch (call.KeyCode) {
            case keycode::Space:
                ctx.Commands.PlayCmdClick();
                return BlockEnd::FollowUp;
            case 'T':
                ctx.KeyHandled = true;
                if (ctx.Edit.Edit.CursorIndex == 2) {
                    ctx.Edit.Window.SetRawText("TEMPO-5");
                    ctx.Edit.Labels.L(2).SetCaption(QStringLiteral("-5"));
                    call.PostKeyAction = FollowUp::WriteBack;
                }
                return BlockEnd::FollowUp;
            case keycode::Esc:
                call.PostKeyAction = FollowUp::CursorMoved;
                return BlockEnd::FollowUp;
            default:
                return plain(ctx, call);
        }
    };
    // In view mode only an unmodified Space does anything; every key that reaches this block still
    // ends with the follow-up.
    b.ViewMode = [](KeyContext& ctx, KeyCall& call) {
        if (call.KeyCode == keycode::Space && call.Shift == 0) {
            ctx.Commands.PlayCmdClick();
        }
        return BlockEnd::FollowUp;
    };
    return b;
}

struct DefaultScore : KeyRig {
    // The text font name lets tests check which font the pen label gets over a text line.
    explicit DefaultScore(KeyBlocks blocks = WithStandIns()) : KeyRig(std::move(blocks)) {
        doc.TextFontName = QStringLiteral("Tahoma");
        SetScore(test::DefaultNewScore());
    }
};

TEST(KeyDispatcherTest, OnTheHeaderOnlyTheCursorKeysAndRAndTAct) {
    DefaultScore rig;
    rig.PutCursor(2);
    const auto before = rig.Lines(1, 9);
    for (const auto& [code, shift] : std::vector<std::pair<int, int>>{
             {keycode::Enter, 0}, {keycode::Delete, 0}, {keycode::Esc, 0}, {'Z', Ctrl}, {'3', 0}, {'3', Shift},
             {keycode::Insert, Shift}, {keycode::Backspace, 0}}) {
        rig.Key(code, shift);
    }
    EXPECT_EQ(rig.Lines(1, 9), before);
    EXPECT_TRUE(rig.undo.snapshots.empty());
    EXPECT_EQ(rig.window.focusRequests, 0);
    EXPECT_EQ(rig.edit.CursorIndex, 2);

    rig.Key(keycode::Right);
    EXPECT_EQ(rig.edit.CursorIndex, 3);
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("RHYTM4/4"));
    EXPECT_EQ(rig.window.focusRequests, 1);
}

// With no score in view mode, Space, Esc, P, Ctrl+O and Ctrl+Q stop at the guard: no block runs
// and no focus is requested. Right with every modifier, Right, Home and Alt+T pass it, each
// earning one focus request, but only the unmodified Right and Home reach the view block.
TEST(KeyDispatcherTest, TheGuardIgnoresModifiersAndHoldsInViewModeToo) {
    BlockLog log;
    KeyRig rig(log.Recording());
    rig.edit.EditorMode = 0;
    rig.edit.CursorIndex = 0;  // no score yet
    for (int code : {int(keycode::Space), int(keycode::Esc), int('P')}) {
        rig.Key(code);
    }
    rig.Key('O', Ctrl);
    rig.Key('Q', Ctrl);
    EXPECT_TRUE(log.taken.empty());
    EXPECT_EQ(rig.window.focusRequests, 0);

    rig.Key(keycode::Right, Ctrl | Shift | Alt);  // passes the guard, does nothing in view mode
    rig.Key(keycode::Right);
    rig.Key(keycode::Home);
    rig.Key('T', Alt);
    EXPECT_EQ(log.taken, (std::vector<std::string>{"view", "view"}));
    EXPECT_EQ(rig.window.focusRequests, 4);
}

// In edit mode each single modifier picks its own block, and any combination falls to the plain
// one. In view mode only states 0, 1 and 2 reach the view block, yet every case requests the focus
// once.
TEST(KeyDispatcherTest, EachModifierStateReachesItsBlock) {
    struct Case {
        int editorMode;
        int shift;
        const char* block;  // empty: none
    };
    const Case cases[] = {
        {1, 0, "plain"}, {1, 1, "shift"}, {1, 2, "ctrl"},  {1, 3, "plain"}, {1, 4, "alt"}, {1, 5, "plain"},
        {1, 6, "plain"}, {1, 7, "plain"}, {0, 0, "view"},  {0, 1, "view"},  {0, 2, "view"}, {0, 3, ""},
        {0, 4, ""},      {0, 5, ""},      {0, 6, ""},      {0, 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.editorMode << " state " << c.shift);
        BlockLog log;
        KeyRig rig(log.Recording());
        rig.SetScore(test::DefaultNewScore());
        rig.PutCursor(6);
        rig.edit.EditorMode = c.editorMode;
        rig.Key(keycode::Right, c.shift);
        EXPECT_EQ(log.taken, std::string(c.block).empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{c.block});
        EXPECT_EQ(rig.window.focusRequests, 1);
        // Ctrl+Shift+Right is Right in edit mode, nothing in view mode.
        EXPECT_EQ(rig.edit.CursorIndex, std::string(c.block) == "plain" ? 7 : 6);
    }
}

// The plain block records what it finds and then changes it. On the second A it must again see
// CursorStep 1, the KeepPen follow-up and KeyHandled false, so the frame resets all three before
// each key.
TEST(KeyDispatcherTest, TheFrameResetsTheCursorStepAndTheFollowUpForEveryKey) {
    KeyBlocks blocks;
    std::vector<std::pair<int, FollowUp>> seen;
    blocks.Plain = [&seen](KeyContext& ctx, KeyCall& call) {
        seen.emplace_back(ctx.Edit.Edit.CursorStep, call.PostKeyAction);
        EXPECT_FALSE(ctx.KeyHandled);
        ctx.Edit.Edit.CursorStep = 0;
        ctx.KeyHandled = true;
        return BlockEnd::FollowUp;
    };
    KeyRig rig(blocks);
    rig.SetScore(test::DefaultNewScore());
    rig.PutCursor(6);
    rig.Key('A');
    rig.Key('A');
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(1, FollowUp::KeepPen));
}

TEST(KeyDispatcherTest, AMovedCursorBringsTheWindowInLineWithoutCommitting) {
    DefaultScore rig;
    rig.PutCursor(6);
    rig.window.rawText = "stale";
    rig.Key(keycode::Left);
    EXPECT_EQ(rig.edit.CursorIndex, 5);
    EXPECT_EQ(rig.window.rawText, QByteArray("L^Ms=1"));
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("L^Ms=1"));
    const ScoreLabel& pen = rig.labels.L(0);
    // Over a text line: the text font, and the label's own caption, not a bracket.
    EXPECT_EQ(pen.FontName(), QStringLiteral("Tahoma"));
    // The pen label copies label 5's caption and position.
    EXPECT_EQ(pen.Caption(), rig.labels.L(5).Caption());
    EXPECT_EQ(pen.Left(), rig.labels.L(5).Left());
    EXPECT_TRUE(rig.window.textToolVisible);
    EXPECT_EQ(rig.commands.framePlacements, 1);
    EXPECT_EQ(rig.renderer.renders, 0);
    EXPECT_TRUE(rig.undo.snapshots.empty());
    EXPECT_EQ(rig.lights.relitWith.size(), 1u);
    EXPECT_EQ(rig.window.focusRequests, 1);

    rig.Key(keycode::Right);
    // Back on an element the pen label takes the font "ZelF31", and labels 4 to 9 stay visible.
    EXPECT_EQ(rig.labels.L(0).FontName(), QStringLiteral("ZelF31"));
    for (int i = 4; i <= 9; ++i) {
        EXPECT_TRUE(rig.labels.L(i).Visible()) << i;
    }
}

TEST(KeyDispatcherTest, TheCursorSyncScrollsTheCursorAboveFourFifthsOfTheWindow) {
    DefaultScore rig;
    rig.window.SetPicture(100000.0, 11520.0);
    // Line 9's bar far below the window.
    rig.drawing.LineY[9] = 60000.0f / static_cast<float>(TwipsPerUnit(rig.drawing));
    rig.PutCursor(8);
    rig.Key(keycode::Right);
    ASSERT_FALSE(rig.window.scrollAssignments.empty());
    const OverlayLine& bar = rig.labels.FollowLine();
    EXPECT_LE(bar.y1, 0.8 * rig.window.formHeight - rig.window.picTop);
}

TEST(KeyDispatcherTest, ACursorPastTheCountIsTakenBackToTheLastLine) {
    KeyBlocks blocks;
    blocks.Plain = [](KeyContext& ctx, KeyCall& call) {
        ctx.Edit.Edit.CursorIndex = 40;
        call.PostKeyAction = call.KeyCode == 'M' ? FollowUp::CursorMoved : FollowUp::ScoreReplaced;
        return BlockEnd::FollowUp;
    };
    KeyRig rig(blocks);
    rig.SetScore(test::DefaultNewScore());
    rig.PutCursor(6);
    rig.Key('M');
    EXPECT_EQ(rig.edit.CursorIndex, 9);
    rig.Key('R');
    EXPECT_EQ(rig.edit.CursorIndex, 9);
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("03  8    "));
}

TEST(KeyDispatcherTest, AReplacedScoreIsRedrawnAndRelitWhateverTheKeySet) {
    DefaultScore rig;
    rig.PutCursor(5);
    rig.Key('Z', Ctrl);
    EXPECT_EQ(rig.commands.prepareCalls, 1);
    EXPECT_EQ(rig.doc.ScoreLines[6], PadLine("03  8", 32));
    // The bracket over a text line: trimmed length 6 less 2.
    EXPECT_EQ(rig.labels.L(0).Caption(), QStringLiteral("(    )"));
    EXPECT_EQ(rig.lights.relitWith.size(), 1u);
    // The rebuild gives the focus; the frame does not ask again.
    EXPECT_EQ(rig.window.focusRequests, 1);
    EXPECT_TRUE(rig.window.picVisible);
}

TEST(KeyDispatcherTest, AnUncommittedHeaderTempoIsWrittenBack) {
    DefaultScore rig;
    rig.PutCursor(2);
    rig.Key('T');
    EXPECT_EQ(rig.doc.ScoreLines[2], QByteArray("TEMPO-5"));
    EXPECT_EQ(rig.edit.CursorIndex, 3);
    EXPECT_EQ(rig.undo.snapshots.size(), 1u);
}

// 'Q' is unbound, so only the default follow-up runs: the raw text box takes the pen, nothing is
// relit and the focus is requested once.
TEST(KeyDispatcherTest, ByDefaultTheRawTextBoxTakesThePen) {
    DefaultScore rig;
    rig.PutCursor(6);
    rig.doc.PenLine() = "33  8    ";
    rig.window.rawText = "old";
    rig.Key('Q');  // unbound in edit mode
    EXPECT_EQ(rig.window.rawText, QByteArray("33  8    "));
    EXPECT_TRUE(rig.lights.relitWith.empty());
    EXPECT_EQ(rig.window.focusRequests, 1);
}

TEST(KeyDispatcherTest, CommitKeysEndTheHandlerAfterTheirCommit) {
    DefaultScore rig;
    rig.PutCursor(6);
    rig.window.rawText = "33  8    ";
    rig.Key(keycode::Enter);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("33  8    "));
    EXPECT_EQ(rig.edit.CursorIndex, 7);
    EXPECT_EQ(rig.undo.snapshots.size(), 1u);
    // The commit's own refresh relit and took the focus, once each.
    EXPECT_EQ(rig.window.focusRequests, 1);
    EXPECT_EQ(rig.lights.relitWith.size(), 1u);

    rig.Key(keycode::Delete);
    EXPECT_EQ(rig.doc.ScoreLineCount, 8);
    rig.Key(keycode::Insert, Shift);
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);

    rig.PutCursor(4);
    rig.Key(keycode::Backspace);
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
    EXPECT_EQ(rig.edit.CursorIndex, 4);
    rig.PutCursor(6);
    rig.Key(keycode::Backspace);
    EXPECT_EQ(rig.doc.ScoreLineCount, 8);
    EXPECT_EQ(rig.doc.ScoreLines[5], QByteArray("33  8    "));
}

TEST(KeyDispatcherTest, EndGoesToTheLastDrawnLine) {
    DefaultScore rig;
    rig.PutCursor(6);
    rig.drawing.LineX[9] = 0;
    rig.drawing.LineX[8] = 0;
    rig.Key(keycode::End, Ctrl);
    EXPECT_EQ(rig.edit.CursorIndex, 7);
    rig.Key(keycode::Home, Shift);
    EXPECT_EQ(rig.edit.CursorIndex, 2);
}

// While the renderer is busy no key acts: the cursor stays, nothing is stored and the focus is not
// requested.
TEST(KeyDispatcherTest, NothingActsWhileARedrawRuns) {
    DefaultScore rig;
    rig.PutCursor(6);
    rig.renderer.busy = true;
    rig.Key(keycode::Right);
    rig.Key(keycode::Enter);
    EXPECT_EQ(rig.edit.CursorIndex, 6);
    EXPECT_TRUE(rig.undo.snapshots.empty());
    EXPECT_EQ(rig.window.focusRequests, 0);
}

TEST(KeyDispatcherTest, AnUndoDuringPlaybackStopsItAndRunsAfterIt) {
    DefaultScore rig;
    rig.doc.ScoreLines[6] = "33  8    ";
    rig.PutCursor(7);
    rig.commands.script = {{'Z', Ctrl}};
    bool checked = false;
    rig.commands.onNested = [&] {
        checked = true;
        EXPECT_TRUE(rig.playback.Transport.StopRequested);
        EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("33  8    "));
        EXPECT_EQ(rig.commands.prepareCalls, 0);
    };
    rig.Key(keycode::Space);
    EXPECT_TRUE(checked);
    EXPECT_EQ(rig.doc.ScoreLines[6], PadLine("03  8", 32));
    EXPECT_EQ(rig.commands.prepareCalls, 1);
    EXPECT_EQ(rig.commands.playEntered, 1);
}

TEST(KeyDispatcherTest, KeysThatLeaveTheLinesAloneActAtOnceDuringPlayback) {
    DefaultScore rig;
    rig.PutCursor(6);
    rig.window.rawText = "33  8    ";
    rig.commands.script = {{keycode::Right, 0}, {keycode::Enter, 0}};
    std::vector<int> cursorAfterEach;
    std::vector<qsizetype> snapshotsAfterEach;
    rig.commands.onNested = [&] {
        cursorAfterEach.push_back(rig.edit.CursorIndex);
        snapshotsAfterEach.push_back(static_cast<qsizetype>(rig.undo.snapshots.size()));
    };
    rig.Key(keycode::Space);
    EXPECT_EQ(cursorAfterEach, (std::vector<int>{7, 7}));
    EXPECT_EQ(snapshotsAfterEach, (std::vector<qsizetype>{0, 0}));
    // The Enter ran once the player had returned: on line 7, with the raw text
    // the cursor sync of Right left.
    EXPECT_EQ(rig.undo.snapshots.size(), 1u);
    EXPECT_EQ(rig.edit.CursorIndex, 8);
}

// ChangesScoreLines decides which keys wait for the player. Enter with state 3 waits like plain
// Enter, and Ctrl+V waits while Ctrl+C does not. Shift+T, Space, Esc and Right do not wait.
TEST(KeyDispatcherTest, TheKeysThatWaitForThePlayerAreThoseThatChangeLines) {
    struct Case {
        int code;
        int shift;
        bool waits;
    };
    const Case cases[] = {
        {keycode::Enter, 0, true},  {keycode::Enter, Shift, true}, {keycode::Insert, Shift, true},
        {keycode::Delete, 0, true}, {keycode::Backspace, 0, true}, {'A', 0, true},
        {'R', 0, true},             {'T', 0, true},                {113, 0, true},
        {'D', Shift, true},         {113, Shift, true},            {114, Shift, false},
        {118, Shift, true},         {'4', Ctrl, true},             {'5', Ctrl, false},
        {'Z', Ctrl, true},          {'Y', Ctrl, true},             {'V', Ctrl, true},
        {'C', Ctrl, false},         {'T', Ctrl, false},            {'T', Shift, false},
        {keycode::Right, 0, false}, {keycode::Space, 0, false},    {keycode::Esc, 0, false},
        {keycode::Enter, 3, true},  {115, Alt, false},             {112, Ctrl, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChangesScoreLines(c.code, c.shift), c.waits) << c.code << " state " << c.shift;
    }
}

}  // namespace
}  // namespace nuvelo
