/*
 * Checks the three commit operations, delete, insert and replace, against test::EditRig, whose
 * fakes record undo snapshots, redraws, pen sound calls, dialog boxes and window state. Scores
 * come from NumberedScore, and expected lines are named by their original numbers through
 * ElementLine, so a result reads as a list of numbers. Committed cases check one snapshot, one
 * redraw and the refresh of pen, text box, picture, focus and palette. Refused cases check that
 * lines, snapshots and redraws are untouched. Further tests cover capacity, label movement, pen
 * sound gating by transport state, and the guard that returns Busy to commits started inside a
 * commit or during a redraw.
 */
#include <gtest/gtest.h>

#include "edit/commit_operations.h"
#include "edit_test_scores.h"

namespace nuvelo {
namespace {

using test::ElementLine;
using test::NumberedScore;

class CommitTest : public ::testing::Test {
protected:
    void Score(int count, int cursor) {
        rig.SetScore(NumberedScore(count));
        rig.PutCursor(cursor);
    }
    // The lines first..last are the original lines of these numbers.
    void ExpectOriginal(int first, const std::vector<int>& originals) {
        for (std::size_t k = 0; k < originals.size(); ++k) {
            // ElementLine(n) is the text NumberedScore puts on line n, which lets tests name lines
            // by their original number.
            EXPECT_EQ(rig.doc.ScoreLines[first + static_cast<int>(k)], ElementLine(originals[k]))
                << "line " << first + static_cast<int>(k);
        }
    }
    // After every commit that ran: the pen and the box hold the cursor line,
    // the picture is visible and focused, the palette was relit once.
    void ExpectRefreshed() {
        // The exact counts of one focus request and one relight hold only after a single commit on
        // a fresh rig, so tests call this only after committing once.
        const int c = rig.edit.CursorIndex;
        EXPECT_EQ(rig.doc.PenLine(), rig.doc.ScoreLines[c]);
        EXPECT_EQ(rig.window.rawText, rig.doc.ScoreLines[c]);
        EXPECT_TRUE(rig.window.picVisible);
        // Label 0 goes with the pen marker, which must be visible after a commit.
        EXPECT_TRUE(rig.labels.L(0).Visible());
        EXPECT_EQ(rig.window.focusRequests, 1);
        EXPECT_EQ(rig.lights.relitWith.size(), 1u);
    }

    test::EditRig rig;
};

// ---- Delete ----

struct DeleteCase {
    // Score size, cursor and selection going in; the expected outcome, count and cursor coming
    // out.
    int count, cursor, selFirst, selLast;
    CommitOutcome outcome;
    int countAfter, cursorAfter;
    int firstChanged;                // the lines from here on ...
    std::vector<int> originalsAfter;  // ... are now these original lines
};

class DeleteTable : public CommitTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTable, RemovesTheLinesAndCommitsOnce) {
    const DeleteCase& d = GetParam();
    Score(d.count, d.cursor);
    rig.edit.SelFirst = d.selFirst;
    rig.edit.SelLast = d.selLast;
    rig.playback.Player.PlayEndIndex = 99;

    EXPECT_EQ(DeleteCursorLine(rig.ctx), d.outcome);

    EXPECT_EQ(rig.doc.ScoreLineCount, d.countAfter);
    EXPECT_EQ(rig.edit.CursorIndex, d.cursorAfter);
    ExpectOriginal(d.firstChanged, d.originalsAfter);
    // A refused delete takes no snapshot, draws nothing and leaves the selection as given.
    if (d.outcome != CommitOutcome::Committed) {
        EXPECT_TRUE(rig.undo.snapshots.empty());
        EXPECT_EQ(rig.renderer.renders, 0);
        EXPECT_EQ(rig.edit.SelFirst, d.selFirst);
        return;
    }
    // A committed delete takes one snapshot holding the new count, draws once and clears the
    // selection.
    ASSERT_EQ(rig.undo.snapshots.size(), 1u);
    EXPECT_EQ(rig.undo.snapshots[0].count, d.countAfter);
    EXPECT_EQ(rig.renderer.renders, 1);
    EXPECT_EQ(rig.edit.SelFirst, 0);
    EXPECT_EQ(rig.edit.SelLast, 0);
    ExpectRefreshed();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTable,
    ::testing::Values(
        // On the tempo line: nothing at all.
        DeleteCase{12, 2, 0, 0, CommitOutcome::Ignored, 12, 2, 4, {4, 5, 6}},
        // The only element stays.
        DeleteCase{4, 4, 0, 0, CommitOutcome::Committed, 4, 4, 4, {4}},
        // The last element goes; the cursor follows onto the new last one.
        DeleteCase{9, 9, 0, 0, CommitOutcome::Committed, 8, 8, 4, {4, 5, 6, 7, 8}},
        DeleteCase{12, 7, 6, 9, CommitOutcome::Committed, 8, 7, 4, {4, 5, 10, 11, 12}},
        // A selection from the first element keeps it.
        DeleteCase{12, 7, 4, 6, CommitOutcome::Committed, 10, 7, 4, {4, 7, 8, 9, 10, 11, 12}},
        // Raised to 5..4: nothing removed, still one snapshot and one redraw.
        DeleteCase{12, 7, 3, 4, CommitOutcome::Committed, 12, 7, 4, {4, 5, 6, 7, 8, 9, 10, 11, 12}},
        // Reversed: no selection, the cursor line alone goes, nothing doubled.
        DeleteCase{12, 7, 10, 7, CommitOutcome::Committed, 11, 7, 4, {4, 5, 6, 8, 9, 10, 11, 12}},
        // Past the end: only the lines that exist go.
        DeleteCase{12, 7, 9, 15, CommitOutcome::Committed, 8, 7, 4, {4, 5, 6, 7, 8}},
        DeleteCase{12, 12, 5, 2048, CommitOutcome::Committed, 4, 4, 4, {4}}));

TEST_F(CommitTest, TheSingleDeleteSetsThePlayEndButTheSelectionDeleteKeepsIt) {
    Score(9, 6);
    rig.playback.Player.PlayEndIndex = 99;
    // A delete with no selection sets the play end to the new count, 9 - 1 = 8.
    DeleteCursorLine(rig.ctx);
    EXPECT_EQ(rig.playback.Player.PlayEndIndex, 8);

    rig.edit.SelFirst = 5;
    rig.edit.SelLast = 6;
    // Removing 5..6 takes the count to 6 but leaves the play end at 8.
    DeleteCursorLine(rig.ctx);
    EXPECT_EQ(rig.doc.ScoreLineCount, 6);
    EXPECT_EQ(rig.playback.Player.PlayEndIndex, 8);
}

TEST_F(CommitTest, TheDeleteMovesTheLabelsWithTheirLines) {
    Score(8, 5);
    rig.labels.L(6).SetCaption(QStringLiteral("six"));
    rig.labels.L(6).SetTop(1234.0);
    rig.drawing.LineY[6] = 41.0f;
    // Runs when the delete saves its snapshot; the old last index 8 is past the new count of 7, so
    // its label must be hidden by then.
    rig.undo.onSave = [this] {
        // Seen before the redraw renews them.
        EXPECT_EQ(rig.labels.L(5).Caption(), QStringLiteral("six"));
        EXPECT_EQ(rig.labels.L(5).Top(), 1234.0);
        EXPECT_FALSE(rig.labels.L(8).Visible());
    };
    DeleteCursorLine(rig.ctx);
}

// ---- Insert ----

TEST_F(CommitTest, InsertPutsTheLineBeforeTheCursorAndStaysOnTheSameElement) {
    Score(9, 9);
    rig.window.rawText = "25  4";
    // The text box line goes in at cursor index 9, pushing element 9 to 10; the cursor moves to 10
    // and so stays on element 9.
    EXPECT_EQ(CmdInsert_Click(rig.ctx), CommitOutcome::Committed);
    EXPECT_EQ(rig.doc.ScoreLineCount, 10);
    EXPECT_EQ(rig.doc.ScoreLines[9], QByteArray("25  4"));
    EXPECT_EQ(rig.doc.ScoreLines[10], ElementLine(9));
    EXPECT_EQ(rig.edit.CursorIndex, 10);
    // The play end follows the new count.
    EXPECT_EQ(rig.playback.Player.PlayEndIndex, 10);
    ASSERT_EQ(rig.undo.snapshots.size(), 1u);
    EXPECT_EQ(rig.undo.snapshots[0].count, 10);
    EXPECT_EQ(rig.renderer.renders, 1);
    ExpectRefreshed();
}

TEST_F(CommitTest, InsertWithStepZeroStaysOnTheInsertedLine) {
    Score(9, 6);
    // With step 0 the cursor stays on the inserted line instead of the element it displaced.
    rig.edit.CursorStep = 0;
    rig.window.rawText = "REP{";
    CmdInsert_Click(rig.ctx);
    EXPECT_EQ(rig.edit.CursorIndex, 6);
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("REP{"));
    ExpectOriginal(7, {6, 7, 8, 9});
    ExpectRefreshed();
}

TEST_F(CommitTest, InsertIntoAFullScoreSaysMemoryFullAndChangesNothing) {
    Score(ScoreLineCapacity, 100);
    rig.window.rawText = "25  4";
    const auto before = rig.Lines(1, ScoreLineCapacity);
    // A score already at capacity gets one Ok-only message box, and the insert returns with no
    // snapshot, redraw or pen sound.
    EXPECT_EQ(CmdInsert_Click(rig.ctx), CommitOutcome::MemoryFull);
    ASSERT_EQ(rig.dialogs.History().size(), 1u);
    EXPECT_EQ(rig.dialogs.History()[0].text, QStringLiteral("Memory full!"));
    EXPECT_EQ(rig.dialogs.History()[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(rig.doc.ScoreLineCount, ScoreLineCapacity);
    EXPECT_EQ(rig.Lines(1, ScoreLineCapacity), before);
    EXPECT_TRUE(rig.undo.snapshots.empty());
    EXPECT_EQ(rig.renderer.renders, 0);
    EXPECT_TRUE(rig.pen.calls.empty());
}

TEST_F(CommitTest, AnInsertedTempoLineGetsTheTempoMarksSize) {
    Score(9, 6);
    rig.drawing.ScreenFontSize = 33.0;
    rig.window.picFontSize = 30.0;
    rig.window.rawText = "TEMPO90";
    double insertedSize = 0.0;
    // onPlay fires while the pen sound plays, by which time the inserted tempo line has its label;
    // this samples that label's size.
    rig.pen.onPlay = [&] { insertedSize = rig.labels.L(6).FontSize(); };
    rig.edit.CursorStep = 0;
    CmdInsert_Click(rig.ctx);
    // The inserted tempo label takes ScreenFontSize / 2.2, 33 / 2.2 = 15, and label 0 takes the
    // picture font size, 30 / 2.2.
    EXPECT_DOUBLE_EQ(insertedSize, 33.0 / 2.2);
    EXPECT_DOUBLE_EQ(rig.labels.L(0).FontSize(), 30.0 / 2.2);
}

TEST_F(CommitTest, InsertBeforeTheFirstElementIsRefused) {
    // Indexes before the first element at 4 take no insert.
    for (int cursor : {0, 2, 3}) {
        Score(9, cursor);
        const auto before = rig.Lines(1, 9);
        rig.window.rawText = "25  4";
        EXPECT_EQ(CmdInsert_Click(rig.ctx), CommitOutcome::Ignored) << cursor;
        EXPECT_EQ(rig.Lines(1, 9), before);
        EXPECT_TRUE(rig.undo.snapshots.empty());
    }
}

// ---- Replace ----

struct ReplaceCase {
    int count, cursor, step;
    // Where the cursor ends and the count after any append.
    int cursorAfter, countAfter;
};

class ReplaceTable : public CommitTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTable, StoresTheLineAndMovesOn) {
    const ReplaceCase& r = GetParam();
    Score(r.count, r.cursor);
    rig.edit.CursorStep = r.step;
    rig.window.rawText = "55  2K";
    EXPECT_EQ(ReplaceCursorLine(rig.ctx), CommitOutcome::Committed);
    // The text box line is stored at the cursor even on the last line, and the snapshot already
    // includes it.
    EXPECT_EQ(rig.doc.ScoreLines[r.cursor], QByteArray("55  2K"));
    EXPECT_EQ(rig.edit.CursorIndex, r.cursorAfter);
    EXPECT_EQ(rig.doc.ScoreLineCount, r.countAfter);
    ASSERT_EQ(rig.undo.snapshots.size(), 1u);
    // The snapshot was taken before any append.
    EXPECT_EQ(rig.undo.snapshots[0].count, r.count);
    EXPECT_EQ(rig.undo.snapshots[0].lines[static_cast<std::size_t>(r.cursor)], QByteArray("55  2K"));
    EXPECT_EQ(rig.renderer.renders, 1);
    ExpectRefreshed();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceTable,
                         ::testing::Values(ReplaceCase{9, 6, 1, 7, 9}, ReplaceCase{9, 6, 0, 6, 9},
                                           // The last line: a copy appended, the cursor on it.
                                           ReplaceCase{9, 9, 0, 10, 10}, ReplaceCase{9, 9, 1, 10, 10},
                                           // The tempo line is edited by the replace.
                                           ReplaceCase{9, 2, 1, 3, 9}));

TEST_F(CommitTest, TheAppendedCopyIsSeenOnlyThroughThePenMarker) {
    Score(9, 9);
    rig.window.rawText = "55  2K";
    ReplaceCursorLine(rig.ctx);
    EXPECT_EQ(rig.doc.ScoreLines[10], QByteArray("55  2K"));
    EXPECT_EQ(rig.doc.PenLine(), QByteArray("55  2K"));
    // The play end follows the appended line.
    EXPECT_EQ(rig.playback.Player.PlayEndIndex, 10);
    EXPECT_FALSE(rig.labels.L(10).Visible());
    EXPECT_EQ(rig.labels.L(0).Left(), rig.labels.L(10).Left());
    EXPECT_EQ(rig.labels.L(0).Top(), rig.labels.L(9).Top());
    // 1.8 units after the end of the drawing.
    EXPECT_DOUBLE_EQ(rig.drawing.LineX[10], rig.drawing.DrawX + 1.8);
}

TEST_F(CommitTest, ReplaceAtTheEndOfAFullScoreKeepsTheLineAndThePenOnIt) {
    Score(ScoreLineCapacity, ScoreLineCapacity);
    rig.window.rawText = "55  2K";
    // At capacity the replace still stores the text but cannot append, so count and cursor stay at
    // capacity, and one snapshot is still taken.
    EXPECT_EQ(ReplaceCursorLine(rig.ctx), CommitOutcome::MemoryFull);
    ASSERT_EQ(rig.dialogs.History().size(), 1u);
    EXPECT_EQ(rig.dialogs.History()[0].text, QStringLiteral("Memory full!"));
    EXPECT_EQ(rig.doc.ScoreLines[ScoreLineCapacity], QByteArray("55  2K"));
    EXPECT_EQ(rig.doc.ScoreLineCount, ScoreLineCapacity);
    EXPECT_EQ(rig.edit.CursorIndex, ScoreLineCapacity);
    EXPECT_EQ(rig.undo.snapshots.size(), 1u);
    // Not the line count the snapshot left in the pen.
    ExpectRefreshed();
}

TEST_F(CommitTest, ReplaceOnThePenOrTheKeySignatureLineIsRefused) {
    // Index 0 is the pen and 1 the key signature line; replacing either is ignored with no sound.
    for (int cursor : {0, 1}) {
        Score(9, cursor);
        const auto before = rig.Lines(0, 9);
        rig.window.rawText = "55  2K";
        EXPECT_EQ(ReplaceCursorLine(rig.ctx), CommitOutcome::Ignored) << cursor;
        EXPECT_EQ(rig.Lines(0, 9), before);
        EXPECT_TRUE(rig.undo.snapshots.empty());
        EXPECT_TRUE(rig.pen.calls.empty());
    }
}

TEST_F(CommitTest, ReplaceWithTheCursorPastTheEndLeavesThePenOnALine) {
    Score(9, 9);
    rig.edit.CursorIndex = 12;
    rig.window.rawText = "55  2K";
    ReplaceCursorLine(rig.ctx);
    EXPECT_EQ(rig.edit.CursorIndex, 9);
    EXPECT_EQ(rig.doc.PenLine(), ElementLine(9));
    EXPECT_TRUE(rig.window.picVisible);
}

// ---- The pen sound ----

enum class Op { Insert, Replace, Delete };

// Pen text, transport flags, the operation, and the pen sound calls expected from them.
struct SoundCase {
    const char* pen;
    bool playing;
    bool paused;
    Op op;
    std::vector<test::FakePenSound::Call> calls;
};

class PenSoundTable : public CommitTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(PenSoundTable, SoundsThePensNoteOnlyWhileIdle) {
    const SoundCase& s = GetParam();
    Score(9, 6);
    // Pen and text box get the same text, so the case does not depend on which of the two the
    // sound reads.
    rig.doc.PenLine() = s.pen;
    rig.window.rawText = s.pen;
    rig.playback.Transport.IsPlaying = s.playing;
    rig.playback.Transport.IsPaused = s.paused;
    // ActiveLine 0, so insert and replace pass the same value in the expected calls.
    rig.playback.Player.ActiveLine = 0;
    switch (s.op) {
        case Op::Insert: CmdInsert_Click(rig.ctx); break;
        case Op::Replace: ReplaceCursorLine(rig.ctx); break;
        case Op::Delete: DeleteCursorLine(rig.ctx); break;
    }
    EXPECT_EQ(rig.pen.calls, s.calls);
}

// Two calls per sounded note; they differ only in their first field.
const std::vector<test::FakePenSound::Call> NoteCalls{{1, 4, 1, "DU ", "1T", 0}, {0, 4, 1, "DU ", "1T", 0}};

// Element pens sound twice; tempo, rhythm and L- lines are silent. So is any case with playing or
// paused set, and a delete never sounds.
INSTANTIATE_TEST_SUITE_P(
    Cases, PenSoundTable,
    ::testing::Values(SoundCase{"14  8DU1T", false, false, Op::Insert, NoteCalls},
                      SoundCase{"14  8DU1T", false, false, Op::Replace, NoteCalls},
                      SoundCase{"04  8", false, false, Op::Replace, {{0, 4, 1, " ", "", 0}, {0, 4, 1, " ", "", 0}}},
                      SoundCase{"04  8", false, false, Op::Insert, {{0, 4, 1, " ", "", 0}, {0, 4, 1, " ", "", 0}}},
                      SoundCase{"TEMPO60", false, false, Op::Replace, {}},
                      SoundCase{"L-Hello", false, false, Op::Insert, {}},
                      SoundCase{"RHYTM4/4", false, false, Op::Replace, {}},
                      SoundCase{"14  8DU1T", true, false, Op::Replace, {}},
                      SoundCase{"14  8DU1T", true, true, Op::Insert, {}},
                      SoundCase{"14  8DU1T", false, true, Op::Replace, {}},
                      SoundCase{"14  8DU1T", false, false, Op::Delete, {}}));

TEST_F(CommitTest, TheReplaceClearsThePlayingLineAndTheInsertLeavesIt) {
    Score(9, 6);
    rig.playback.Player.ActiveLine = 7;
    CmdInsert_Click(rig.ctx);
    ASSERT_FALSE(rig.pen.calls.empty());
    // Insert passes ActiveLine 7 on to the sound as it is.
    EXPECT_EQ(rig.pen.calls[0].activeLine, 7);

    rig.pen.calls.clear();
    ReplaceCursorLine(rig.ctx);
    ASSERT_FALSE(rig.pen.calls.empty());
    // Replace passes 0 in its place.
    EXPECT_EQ(rig.pen.calls[0].activeLine, 0);
}

TEST_F(CommitTest, TheSoundFollowsThePenNotTheInsertedText) {
    Score(9, 6);
    rig.doc.PenLine() = "35  8";
    rig.window.rawText = "REP{    ";
    CmdInsert_Click(rig.ctx);
    ASSERT_EQ(rig.pen.calls.size(), 2u);
    // The two calls are made for the pen "35  8", while the inserted "REP{    " still lands at 6.
    EXPECT_EQ(rig.pen.calls[0].step, 3);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("REP{    "));
}

// ---- Re-entry ----

TEST_F(CommitTest, ACommitAskedForDuringACommitDoesNothing) {
    Score(9, 6);
    std::vector<CommitOutcome> nested;
    // The pen sound and the redraw both run inside the replace, so every commit they start must
    // return Busy.
    rig.pen.onPlay = [&] { nested.push_back(ReplaceCursorLine(rig.ctx)); };
    rig.renderer.onRender = [&] {
        nested.push_back(CmdInsert_Click(rig.ctx));
        nested.push_back(DeleteCursorLine(rig.ctx));
    };
    rig.window.rawText = "55  2K";
    EXPECT_EQ(ReplaceCursorLine(rig.ctx), CommitOutcome::Committed);
    EXPECT_EQ(nested, (std::vector<CommitOutcome>{CommitOutcome::Busy, CommitOutcome::Busy, CommitOutcome::Busy,
                                                   CommitOutcome::Busy}));
    EXPECT_EQ(rig.undo.snapshots.size(), 1u);
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
    EXPECT_EQ(rig.doc.ScoreLines[6], QByteArray("55  2K"));
    EXPECT_EQ(rig.edit.CursorIndex, 7);

    // The guard is released afterwards.
    rig.pen.onPlay = nullptr;
    rig.renderer.onRender = nullptr;
    EXPECT_EQ(DeleteCursorLine(rig.ctx), CommitOutcome::Committed);
}

TEST_F(CommitTest, NoCommitStartsWhileARedrawRuns) {
    Score(9, 6);
    // A redraw already running counts as busy too, so none of the three commits starts and no
    // snapshot is taken.
    rig.renderer.busy = true;
    EXPECT_EQ(ReplaceCursorLine(rig.ctx), CommitOutcome::Busy);
    EXPECT_EQ(CmdInsert_Click(rig.ctx), CommitOutcome::Busy);
    EXPECT_EQ(DeleteCursorLine(rig.ctx), CommitOutcome::Busy);
    EXPECT_TRUE(rig.undo.snapshots.empty());
    EXPECT_EQ(rig.doc.ScoreLineCount, 9);
}

}  // namespace
}  // namespace nuvelo
