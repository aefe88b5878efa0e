#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "edit/clipboard_keys.h"
#include "platform/clipboard.h"
#include "playback/playback_state.h"
#include "picture/label_layer.h"
#include "picture/picture_text.h"
#include "score/edit_state.h"
#include "score/palette_state.h"
#include "score/score_document.h"
#include "score/undo_file.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

using Outcome = ClipboardKeyOutcome;
using Names = std::vector<std::string>;

// One running program's share of the keys: its own score, marks, overlays
// and undo file; the clipboard and the work folder (the paste buffer) are
// handed in, so two of them stand for two runs on one desktop.
struct Session {
    // Members are built in declaration order, so undo is ready before ctx. ctx is declared after
    // every member it refers to, so it never binds to an unconstructed object. Its callback counts
    // each rebuild the keys ask for in rebuilds, which the playback test reads.
    Session(DialogService& dialogs, Clipboard& clipboard, const QString& undoPath)
        : undo(dialogs, undoPath),
          ctx{doc, edit, palette, undo, playback, labels, clipboard, dialogs, [this] { ++rebuilds; }, {}} {}

    // The header of a new score, then "L-04" .. "L-<last>": distinct text lines.
    void LoadNumbered(int last) {
        // Indexes 1 to 3 hold the header, so elements start at index 4; selections starting before
        // 4 are refused, as InvalidSelections shows.
        doc.ScoreLines[1] = "       G  ";
        doc.ScoreLines[2] = "TEMPO60";
        doc.ScoreLines[3] = "RHYTM4/4";
        for (int i = 4; i <= last; ++i) {
            // Zero-padding keeps the names one width, e.g. 4 gives "L-04" and 25 gives "L-25",
            // matching what Range builds once Lines drops the prefix.
            doc.ScoreLines[i] = QByteArray("L-") + QByteArray::number(i).rightJustified(2, '0');
        }
        // ScoreLineCount is the index of the last line, not the number of elements: 25 here means
        // 22 elements at 4..25.
        doc.ScoreLineCount = last;
        // Create records this score as the starting snapshot, so UndoPos begins at 0 and a refused
        // key shows up as UndoPos staying 0; a failed ASSERT_TRUE leaves only this helper, not the
        // calling test.
        ASSERT_TRUE(undo.Create(doc));
        edit.EditorMode = 1;
        MoveTo(4);
    }

    // Copies the cursor line into the pen so the keys start with pen and cursor agreeing; tests
    // then read PenLine to see where a key left it.
    void MoveTo(int index) {
        edit.CursorIndex = index;
        doc.PenLine() = doc.ScoreLines[index];
    }
    // Sets the bounds with no checks, so tests can hand in reversed, header or past-the-end
    // bounds; 0..0 is the state the keys leave once a mark is dropped.
    void Select(int first, int last) {
        edit.SelFirst = first;
        edit.SelLast = last;
    }

    // Lines 4..count, with the "L-" of the numbered lines dropped.
    Names Lines() const {
        Names out;
        for (int i = 4; i <= doc.ScoreLineCount; ++i) {
            const QByteArray line = doc.ScoreLines[i];
            // Lines from a buffer paste that lack the prefix come back whole, e.g. "03  8   ".
            out.push_back((line.startsWith("L-") ? line.mid(2) : line).toStdString());
        }
        return out;
    }

    ScoreDocument doc;
    EditState edit;
    PaletteState palette;
    UndoFile undo;
    PlaybackState playback;
    FixedTextMetrics metrics;
    LabelLayer labels{metrics};
    ClipboardKeyContext ctx;
    int rebuilds = 0;
};

// "04".."09" style names from first to last, appended to `out`.
Names& Range(Names& out, int first, int last) {
    for (int i = first; i <= last; ++i) {
        // Pads to two digits, e.g. Range(out, 8, 10) appends "08", "09", "10".
        out.push_back((i < 10 ? "0" : "") + std::to_string(i));
    }
    return out;
}

Names Concat(std::initializer_list<std::pair<int, int>> ranges) {
    Names out;
    for (auto [first, last] : ranges) {
        Range(out, first, last);
    }
    return out;
}

class ClipboardKeysTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Session a keeps its undo file as tmp.ctz in the work folder, the file the damaged-record
        // test reopens.
        a = std::make_unique<Session>(dialogs, clipboard, WorkPath("tmp.ctz"));
        a->LoadNumbered(25);
    }

    // A second program on the same work folder and clipboard (a later run).
    Session& SecondRun() {
        // Only the undo file differs from a. The clipboard and the work folder, and so Paste.tmp,
        // are shared, while the two undo histories stay apart.
        b = std::make_unique<Session>(dialogs, clipboard, TempPath("b.ctz"));
        b->LoadNumbered(25);
        return *b;
    }

    // Where a copy writes its buffer and where a later run reads it.
    QString PasteFile() const { return WorkPath("Paste.tmp"); }

    // Declared before the sessions that hold references to it; Sets() counts each write to it.
    MemoryClipboard clipboard;
    std::unique_ptr<Session> a;
    std::unique_ptr<Session> b;
};

TEST_F(ClipboardKeysTest, CopyPasteBeforeTheSelectionShiftsItAndPastesAgain) {
    a->Select(10, 12);
    a->MoveTo(5);
    // Copy changes no lines, only the marks and the buffer, hence Unchanged.
    EXPECT_EQ(CopyKey(a->ctx), Outcome::Unchanged);
    EXPECT_EQ(PasteKey(a->ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(a->Lines(), Concat({{4, 4}, {10, 12}, {5, 25}}));
    EXPECT_EQ(a->doc.ScoreLineCount, 28);
    EXPECT_EQ(a->edit.SelFirst, 13);
    EXPECT_EQ(a->edit.SelLast, 15);
    EXPECT_TRUE(a->palette.CopyPending);
    EXPECT_TRUE(a->palette.Overlay(70));
    EXPECT_EQ(a->undo.UndoPos(), 1);
    EXPECT_EQ(a->edit.CursorIndex, 5);
    EXPECT_EQ(a->playback.Player.PlayEndIndex, 28);
    EXPECT_EQ(a->doc.PenLine(), "L-10");

    EXPECT_EQ(PasteKey(a->ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(a->Lines(), Concat({{4, 4}, {10, 12}, {10, 12}, {5, 25}}));
    EXPECT_EQ(a->doc.ScoreLineCount, 31);
    EXPECT_EQ(a->undo.UndoPos(), 2);
}

TEST_F(ClipboardKeysTest, CopyPasteInsideTheSelectionInsertsAnExactCopy) {
    a->Select(10, 12);
    a->MoveTo(11);
    CopyKey(a->ctx);
    EXPECT_EQ(PasteKey(a->ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(a->Lines(), Concat({{4, 10}, {10, 12}, {11, 25}}));
    EXPECT_EQ(a->doc.ScoreLineCount, 28);
    // Only a selection that starts after the cursor shifts; SelFirst 10 is before cursor 11, so
    // the indexes stay 10..12.
    EXPECT_EQ(a->edit.SelFirst, 10);
    EXPECT_EQ(a->edit.SelLast, 12);
}

// One cursor position for the move test and the lines expected after the cut and paste.
struct MoveCase {
    int cursor;
    Names expected;
};

// Lets gtest print a case by its cursor in failure messages.
void PrintTo(const MoveCase& m, std::ostream* os) { *os << "cursor " << m.cursor; }

class MoveTest : public ClipboardKeysTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, CutAndPasteMovesTheBlockAndDropsTheMark) {
    const MoveCase& m = GetParam();
    a->Select(10, 12);
    a->MoveTo(m.cursor);
    // Cut only sets the cut mark and overlay 70; it writes nothing to the clipboard.
    EXPECT_EQ(CutKey(a->ctx), Outcome::Unchanged);
    EXPECT_TRUE(a->palette.CutPending);
    EXPECT_TRUE(a->palette.Overlay(70));
    EXPECT_EQ(clipboard.Sets(), 0);
    EXPECT_EQ(a->doc.ScoreLineCount, 25) << "a cut removes nothing before its paste";

    // The paste removes the block and inserts it at the cursor as one change. That means one
    // snapshot and a count back at 25. The selection, cut mark and overlay are cleared, and the
    // cursor index is unchanged.
    EXPECT_EQ(PasteKey(a->ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(a->Lines(), m.expected);
    EXPECT_EQ(a->doc.ScoreLineCount, 25);
    EXPECT_EQ(a->edit.SelFirst, 0);
    EXPECT_EQ(a->edit.SelLast, 0);
    EXPECT_FALSE(a->palette.CutPending);
    EXPECT_FALSE(a->palette.Overlay(70));
    EXPECT_EQ(a->undo.UndoPos(), 1);
    EXPECT_EQ(a->edit.CursorIndex, m.cursor);
    EXPECT_EQ(PasteKey(a->ctx), Outcome::Unchanged) << "the mark is gone";
}

const Names kUnchanged = Concat({{4, 25}});

INSTANTIATE_TEST_SUITE_P(Cursor, MoveTest,
                         ::testing::Values(MoveCase{20, Concat({{4, 9}, {13, 19}, {10, 12}, {20, 25}})},
                                           MoveCase{5, Concat({{4, 4}, {10, 12}, {5, 9}, {13, 25}})},
                                           MoveCase{10, kUnchanged}, MoveCase{11, kUnchanged},
                                           MoveCase{12, kUnchanged}, MoveCase{13, kUnchanged}),
                         [](const auto& info) { return "Cursor" + std::to_string(info.param.cursor); });

TEST_F(ClipboardKeysTest, MoveWithTheCursorAfterTheBlockKeepsTheCursorOnItsLine) {
    a->Select(10, 12);
    a->MoveTo(20);
    CutKey(a->ctx);
    PasteKey(a->ctx);
    EXPECT_EQ(a->doc.ScoreLines[20], "L-20");
    EXPECT_EQ(a->doc.PenLine(), "L-20");
}

TEST_F(ClipboardKeysTest, PasteUpToTheCapacityIsDoneOneLineMoreIsRefused) {
    for (int last : {12, 13}) {
        SCOPED_TRACE(last);
        // A fresh session each round, so the refused round does not start from the first round's
        // 2048 lines.
        a = std::make_unique<Session>(dialogs, clipboard, WorkPath("tmp.ctz"));
        a->LoadNumbered(25);
        for (int i = 26; i <= 2045; ++i) {
            // Filler lines only raise the count; their text is never checked.
            a->doc.ScoreLines[i] = "03  8    ";
        }
        a->doc.ScoreLineCount = 2045;
        a->Select(10, last);
        a->MoveTo(6);
        CopyKey(a->ctx);
        // A whole copy of the document, compared with == after the refusal to show that no line or
        // count moved.
        const ScoreDocument before = a->doc;
        if (last == 12) {
            EXPECT_EQ(PasteKey(a->ctx), Outcome::ScoreReplaced);
            EXPECT_EQ(a->doc.ScoreLineCount, 2048);
            EXPECT_TRUE(dialogs.MessageTexts().empty());
        } else {
            // Queued answer for the one message box the refusal shows.
            dialogs.QueueMessage(MsgResult::Ok);
            EXPECT_EQ(PasteKey(a->ctx), Outcome::EndKeyHandling);
            EXPECT_EQ(dialogs.MessageTexts().back(), "Memory full!");
            EXPECT_EQ(dialogs.History().back().buttons, MsgButtons::Ok);
            EXPECT_TRUE(a->doc == before);
            EXPECT_EQ(a->undo.UndoPos(), 0);
            EXPECT_EQ(a->edit.SelFirst, 10);
        }
    }
}

TEST_F(ClipboardKeysTest, CopyAnnouncesTheBufferThatALaterRunPastesOnce) {
    a->Select(10, 11);
    CopyKey(a->ctx);
    // The clipboard holds only a marker. The lines go to Paste.tmp as a padded count record and
    // then one double-quoted line per row, each ending in CRLF.
    EXPECT_EQ(clipboard.Text(), "Zel5 Paste Data");
    EXPECT_EQ(test::ReadFileBytes(PasteFile()), QByteArray(" 2 \r\n\"L-10\"\r\n\"L-11\"\r\n"));

    Session& later = SecondRun();
    later.MoveTo(5);
    EXPECT_EQ(PasteKey(later.ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(later.Lines(), Concat({{4, 4}, {10, 11}, {5, 25}}));
    EXPECT_EQ(later.doc.ScoreLineCount, 27);
    EXPECT_EQ(later.undo.UndoPos(), 1);
    // A buffer paste empties the clipboard, so the marker is used once, and it sets no copy mark
    // or overlay in the pasting run.
    EXPECT_TRUE(clipboard.Text().isEmpty());
    EXPECT_FALSE(later.palette.CopyPending);
    EXPECT_FALSE(later.palette.Overlay(70));

    // With the marker gone, the second press finds nothing to paste although the file remains.
    EXPECT_EQ(PasteKey(later.ctx), Outcome::Unchanged);
    EXPECT_EQ(later.doc.ScoreLineCount, 27);
    EXPECT_TRUE(QFile::exists(PasteFile())) << "the buffer stays in the folder";
}

TEST_F(ClipboardKeysTest, BufferLinesKeepTheirOwnLengthAndPushTheSelectionWithoutMovingIt) {
    // The second line has quotes inside its outer pair. The text between the first and last quote
    // is taken whole, inner quotes and comma included, and the first line keeps its eight
    // characters without padding.
    test::WriteFileBytes(PasteFile(), " 2 \r\n\"03  8   \"\r\n\"L-say \"hi\", twice\"\r\n");
    clipboard.SetText("Zel5 Paste Data");
    a->Select(10, 12);
    a->MoveTo(6);
    EXPECT_EQ(PasteKey(a->ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(a->doc.ScoreLines[6], "03  8   ");
    EXPECT_EQ(a->doc.ScoreLines[7], "L-say \"hi\", twice");
    EXPECT_EQ(a->doc.ScoreLines[8], "L-06");
    EXPECT_EQ(a->edit.SelFirst, 10) << "a buffer paste leaves the selection where it was";
    EXPECT_EQ(a->edit.SelLast, 12);
}

// Each case starts from a buffer on disk announced on the clipboard; none of
// them may paste.
struct GateCase {
    const char* name;
    // The exact clipboard text, compared byte for byte after the key.
    const char* clipboardText;
    bool overlay70;
    bool copyPending;
};

void PrintTo(const GateCase& g, std::ostream* os) { *os << g.name; }

class BufferGateTest : public ClipboardKeysTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(BufferGateTest, PastesNothing) {
    const GateCase& g = GetParam();
    // A valid one-line buffer, so only the gate under test can stop the paste.
    test::WriteFileBytes(PasteFile(), " 1 \r\n\"L-99\"\r\n");
    clipboard.SetText(QString::fromLatin1(g.clipboardText));
    a->palette.SetOverlay(70, g.overlay70);
    a->palette.CopyPending = g.copyPending;
    a->MoveTo(6);
    EXPECT_EQ(PasteKey(a->ctx), Outcome::Unchanged);
    EXPECT_EQ(a->Lines(), kUnchanged);
    EXPECT_EQ(a->undo.UndoPos(), 0);
    // A refused buffer paste leaves the marker, unlike a successful one, which empties the
    // clipboard.
    EXPECT_EQ(clipboard.Text(), QString::fromLatin1(g.clipboardText));
}

// The marker must match in case and carry no line end. A run showing its own overlay 70, or
// holding a copy mark with no selection, does not read the buffer.
INSTANTIATE_TEST_SUITE_P(
    Gates, BufferGateTest,
    ::testing::Values(GateCase{"MarkerInOtherCase", "zel5 paste data", false, false},
                      GateCase{"MarkerWithLineEnd", "Zel5 Paste Data\r\n", false, false},
                      GateCase{"OwnMarkShown", "Zel5 Paste Data", true, false},
                      GateCase{"CopyPendingWithoutSelection", "Zel5 Paste Data", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBufferCase {
    const char* name;
    std::optional<QByteArray> bytes;  // nullopt: no file
};

void PrintTo(const BadBufferCase& b, std::ostream* os) { *os << b.name; }

class BadBufferTest : public ClipboardKeysTest, public ::testing::WithParamInterface<BadBufferCase> {};

TEST_P(BadBufferTest, ChangesNothingAndKeepsTheClipboard) {
    if (GetParam().bytes) {
        test::WriteFileBytes(PasteFile(), *GetParam().bytes);
    }
    clipboard.SetText("Zel5 Paste Data");
    a->MoveTo(6);
    // Each of these buffers is refused as a whole: no line goes in and no snapshot is taken.
    EXPECT_EQ(PasteKey(a->ctx), Outcome::Unchanged);
    EXPECT_EQ(a->Lines(), kUnchanged);
    EXPECT_EQ(a->undo.UndoPos(), 0);
    // The marker stays on the clipboard after a refused read.
    EXPECT_EQ(clipboard.Text(), "Zel5 Paste Data");
}

// Cases cover a missing or empty file and a count larger than the lines present. They also cover a
// count of zero, below zero or not a number, a line without quotes, and a line of a single quote.
INSTANTIATE_TEST_SUITE_P(
    Buffers, BadBufferTest,
    ::testing::Values(BadBufferCase{"Missing", std::nullopt},
                      BadBufferCase{"Empty", QByteArray("")},
                      BadBufferCase{"FewerLinesThanTheCount", QByteArray(" 3 \r\n\"L-10\"\r\n\"L-11\"\r\n")},
                      BadBufferCase{"CountZero", QByteArray(" 0 \r\n")},
                      BadBufferCase{"CountNegative", QByteArray(" -2 \r\n\"L-10\"\r\n\"L-11\"\r\n")},
                      BadBufferCase{"CountNotANumber", QByteArray("two\r\n\"L-10\"\r\n\"L-11\"\r\n")},
                      BadBufferCase{"LineWithoutQuotes", QByteArray(" 2 \r\n\"L-10\"\r\nL-11\r\n")},
                      BadBufferCase{"LoneQuote", QByteArray(" 1 \r\n\"\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardKeysTest, BufferPastePastTheCapacityIsRefused) {
    // 2024 quoted lines on top of 25 would make 2049, one over the 2048 the paste accepts.
    test::WriteFileBytes(PasteFile(), " 2024 \r\n" + QByteArray("\"03  8    \"\r\n").repeated(2024));
    clipboard.SetText("Zel5 Paste Data");
    a->MoveTo(6);
    dialogs.QueueMessage(MsgResult::Ok);
    EXPECT_EQ(PasteKey(a->ctx), Outcome::EndKeyHandling);
    // Exactly one message box opens, and the clipboard keeps its marker since nothing was pasted.
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{"Memory full!"});
    EXPECT_EQ(a->Lines(), kUnchanged);
    EXPECT_EQ(clipboard.Text(), "Zel5 Paste Data");
}

TEST_F(ClipboardKeysTest, EscapeAfterCopyLeavesNothingToPaste) {
    a->Select(10, 11);
    CopyKey(a->ctx);
    // What Esc does in edit mode to the marks, the overlays and the clipboard.
    clipboard.Clear();
    a->Select(0, 0);
    a->palette.CopyPending = false;
    for (int i : {68, 69, 70}) {
        a->palette.SetOverlay(i, false);
    }
    // With the clipboard empty and no mark or selection, neither the run's own copy nor the buffer
    // it wrote is pasted.
    EXPECT_EQ(PasteKey(a->ctx), Outcome::Unchanged);
    EXPECT_EQ(a->Lines(), kUnchanged);
}

TEST_F(ClipboardKeysTest, InvalidSelectionsAreNeitherCopiedCutNorPasted) {
    a->palette.CopyPending = true;
    a->palette.SetOverlay(70, true);
    a->MoveTo(6);
    // No selection, reversed, starting in the header at 2, and ending past the count at 30 > 25.
    for (auto [first, last] : {std::pair{0, 0}, {12, 10}, {2, 5}, {20, 30}}) {
        SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
        a->Select(first, last);
        // CopyPending and overlay 70 are set, so only the selection can be what stops this paste.
        EXPECT_EQ(PasteKey(a->ctx), Outcome::Unchanged);
        // Cleared so the check after CopyKey shows copy did not set it; it is set again at the end
        // of the round for the next paste.
        a->palette.CopyPending = false;
        EXPECT_EQ(CopyKey(a->ctx), Outcome::Unchanged);
        EXPECT_EQ(CutKey(a->ctx), Outcome::Unchanged);
        EXPECT_FALSE(a->palette.CopyPending);
        EXPECT_FALSE(a->palette.CutPending);
        a->palette.CopyPending = true;
    }
    EXPECT_EQ(a->Lines(), kUnchanged);
    EXPECT_EQ(a->doc.PenLine(), "L-06");
    // No round wrote a buffer or touched the clipboard.
    EXPECT_FALSE(QFile::exists(PasteFile()));
    EXPECT_EQ(clipboard.Sets(), 0);
}

TEST_F(ClipboardKeysTest, CutAndCopyChangeOneMarkIntoTheOther) {
    a->Select(10, 12);
    a->palette.SetOverlay(68, true);
    a->palette.SetOverlay(69, true);
    CutKey(a->ctx);
    // Cut hides overlays 68 and 69.
    EXPECT_FALSE(a->palette.Overlay(68));
    EXPECT_FALSE(a->palette.Overlay(69));
    // Copy over a cut mark replaces it with the copy mark, and a further cut turns it back, so the
    // two marks are never set together here; overlay 70 stays shown for either.
    CopyKey(a->ctx);
    EXPECT_TRUE(a->palette.CopyPending);
    EXPECT_FALSE(a->palette.CutPending);
    CutKey(a->ctx);
    EXPECT_FALSE(a->palette.CopyPending);
    EXPECT_TRUE(a->palette.CutPending);
    EXPECT_TRUE(a->palette.Overlay(70));
}

TEST_F(ClipboardKeysTest, SelectAllSelectsEveryElementAndColoursItsLabel) {
    a->palette.CutPending = true;
    a->palette.SetOverlay(68, true);
    // Select all spans 4 to the count, 25, colours labels 4..25 yellow and leaves 3 and 26 black.
    // The cut mark and overlay 68 set before it stay, and overlay 70 is not shown.
    EXPECT_EQ(SelectAllKey(a->ctx), Outcome::Unchanged);
    EXPECT_EQ(a->edit.SelFirst, 4);
    EXPECT_EQ(a->edit.SelLast, 25);
    EXPECT_EQ(a->labels.L(4).ForeColor(), QColor(255, 255, 0));
    EXPECT_EQ(a->labels.L(25).ForeColor(), QColor(255, 255, 0));
    EXPECT_EQ(a->labels.L(3).ForeColor(), QColor(Qt::black));
    EXPECT_EQ(a->labels.L(26).ForeColor(), QColor(Qt::black));
    EXPECT_TRUE(a->palette.CutPending);
    EXPECT_TRUE(a->palette.Overlay(68));
    EXPECT_FALSE(a->palette.Overlay(70));
}

// One committed change as the commit operations make it: new lines, then a snapshot.
void InsertBefore(Session& s, int at, const QByteArray& line) {
    // Walking down from the last line copies each line up before it is overwritten, e.g. at 6 with
    // count 25 it moves 25 to 26 first and 6 to 7 last.
    for (int i = s.doc.ScoreLineCount; i >= at; --i) {
        s.doc.ScoreLines[i + 1] = s.doc.ScoreLines[i];
    }
    s.doc.ScoreLines[at] = line;
    ++s.doc.ScoreLineCount;
    // The snapshot makes this change undoable, at UndoPos 1.
    s.undo.SaveUndoSnapshot(s.doc);
}

TEST_F(ClipboardKeysTest, UndoAndRedoStepThroughTheSnapshots) {
    EXPECT_EQ(UndoKey(a->ctx), Outcome::Unchanged) << "nothing to undo right after opening";
    EXPECT_EQ(RedoKey(a->ctx), Outcome::Unchanged);

    InsertBefore(*a, 6, "L-new");
    a->MoveTo(7);
    const QByteArray pen = a->doc.PenLine();
    // Undo goes back to the starting snapshot: count 25 again and UndoPos 0.
    EXPECT_EQ(UndoKey(a->ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(a->doc.ScoreLineCount, 25);
    // Restored lines come back space-padded to 32 bytes, so the expected "L-06" is padded the same
    // way.
    EXPECT_EQ(a->doc.ScoreLines[6], QByteArray("L-06").leftJustified(32, ' '));
    EXPECT_EQ(a->undo.UndoPos(), 0);
    EXPECT_EQ(a->edit.CursorIndex, 7) << "the cursor is not restored";
    EXPECT_EQ(a->doc.PenLine(), pen) << "the pen is left to the rebuild";

    EXPECT_EQ(RedoKey(a->ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(a->doc.ScoreLineCount, 26);
    EXPECT_EQ(a->doc.ScoreLines[6], QByteArray("L-new").leftJustified(32, ' '));
    // At the newest snapshot there is nothing further to redo.
    EXPECT_EQ(RedoKey(a->ctx), Outcome::Unchanged);

    UndoKey(a->ctx);
    InsertBefore(*a, 8, "L-other");
    // Saving a snapshot after an undo sets the redo limit to the current position, which drops the
    // redo of "L-new".
    EXPECT_EQ(a->undo.RedoLimit(), a->undo.UndoPos());
    EXPECT_EQ(RedoKey(a->ctx), Outcome::Unchanged) << "an edit after an undo leaves nothing to redo";
    EXPECT_EQ(a->doc.ScoreLines[8], "L-other");
}

TEST_F(ClipboardKeysTest, UndoDropsASelectionPastTheRestoredLinesButKeepsTheMarks) {
    InsertBefore(*a, 6, "L-new");
    // The selection ends at 26, which the restored count of 25 does not reach.
    a->Select(20, 26);
    a->palette.CopyPending = true;
    EXPECT_EQ(UndoKey(a->ctx), Outcome::ScoreReplaced);
    EXPECT_EQ(a->doc.ScoreLineCount, 25);
    EXPECT_EQ(a->edit.SelFirst, 0);
    EXPECT_EQ(a->edit.SelLast, 0);
    // Undo leaves the copy mark as it was.
    EXPECT_TRUE(a->palette.CopyPending);

    RedoKey(a->ctx);
    // After the redo to 26 lines, 20..25 ends within the 25 lines the next undo restores.
    a->Select(20, 25);
    UndoKey(a->ctx);
    EXPECT_EQ(a->edit.SelFirst, 20) << "a selection within the lines stays";
    EXPECT_EQ(a->edit.SelLast, 25);
}

TEST_F(ClipboardKeysTest, DamagedCountRecordIsReportedAndChangesNothing) {
    InsertBefore(*a, 6, "L-new");
    for (const char* record : {"9999", "2", "abc", "-5"}) {
        SCOPED_TRACE(record);
        {
            // The inner block closes the file at its end, so the bytes are on disk before UndoKey
            // reads them.
            QFile f(WorkPath("tmp.ctz"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(0));  // the count record of snapshot 0
            // Each value is padded to 32 bytes and written over the whole first record, so each
            // round sees only its own value.
            f.write(QByteArray(record).leftJustified(32, ' '));
        }
        const ScoreDocument before = a->doc;
        dialogs.QueueMessage(MsgResult::Ok);
        // Undo reports the record and stops: the result is Unchanged, and the document and UndoPos
        // 1 are left as before.
        EXPECT_EQ(UndoKey(a->ctx), Outcome::Unchanged);
        EXPECT_EQ(dialogs.MessageTexts().back(), "Can't read Undo File");
        EXPECT_TRUE(a->doc == before);
        EXPECT_EQ(a->undo.UndoPos(), 1);
    }
}

TEST_F(ClipboardKeysTest, KeysThatChangeTheLinesDuringAPlaybackRunAfterIt) {
    a->Select(10, 12);
    a->MoveTo(5);
    CopyKey(a->ctx);
    // While the player runs, keys that would change lines only ask it to stop and queue
    // themselves.
    a->playback.Transport.PlayerActive = true;
    EXPECT_EQ(PasteKey(a->ctx), Outcome::AfterPlayback);
    EXPECT_TRUE(a->playback.Transport.StopRequested);
    EXPECT_EQ(a->doc.ScoreLineCount, 25) << "nothing changes under the walking player";
    EXPECT_EQ(UndoKey(a->ctx), Outcome::AfterPlayback);
    // No rebuild yet, since neither queued key has run.
    EXPECT_EQ(a->rebuilds, 0);

    // The player has unwound and runs what waited for it, in order.
    a->playback.Transport.PlayerActive = false;
    // std::exchange takes the queue and leaves it empty; the paste and then the undo run in the
    // order they were pressed.
    for (auto& action : std::exchange(a->playback.Transport.AfterPlayback, {})) {
        action();
    }
    EXPECT_EQ(a->doc.ScoreLineCount, 25) << "pasted, then undone";
    EXPECT_EQ(a->undo.UndoPos(), 0);
    // The paste saved snapshot 1 and the undo stepped back from it, so one redo is left, and each
    // action rebuilt once.
    EXPECT_EQ(a->undo.RedoLimit(), 1);
    EXPECT_EQ(a->rebuilds, 2);
}

}  // namespace
}  // namespace nuvelo
