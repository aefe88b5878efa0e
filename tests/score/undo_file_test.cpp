/*
 * Tests the undo file tmp.ctz in the work folder, which keeps score snapshots as blocks of 2049
 * records of 32 bytes, record 0 holding the line count and the rest holding score lines. Create
 * writes 101 such blocks (6622368 bytes) and resets UndoPos to 0. Each SaveUndoSnapshot writes the
 * next block and sets RedoLimit to the new position, and Undo and Redo reload blocks between 0 and
 * RedoLimit. Blocks past the prepared 101 are appended with only their counted lines, and
 * EmptyAtExit truncates the file to zero bytes. A failed write or creation shows one "Can't write
 * Undo File" message, and after a failed Create every call returns false until a Create succeeds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

#include "score/undo_file.h"
#include "support/test_env.h"

using namespace nuvelo;

namespace {

// Appends 32 blanks and keeps the first 32 bytes, so short lines are blank-filled and longer ones
// are cut, just as a file record is.
QByteArray Pad32(const QByteArray& line) { return (line + QByteArray(32, ' ')).left(32); }

// A score like the one New makes: header, then `measures` measures of a
// placeholder, a measure number and four beat rests.
ScoreDocument NewScore(int measures) {
    ScoreDocument doc;
    for (QByteArray& line : doc.ScoreLines) {
        // Every slot, counted or not, starts as eight blanks, so the lines above the count that
        // Create writes are defined.
        line = "        ";
    }
    doc.ScoreLines[1] = "       G  ";
    doc.ScoreLines[2] = "TEMPO60";
    doc.ScoreLines[3] = "RHYTM4/4";
    int i = 3;
    for (int m = 1; m <= measures; ++m) {
        doc.ScoreLines[++i] = "03 -1" + QByteArray(17, ' ');
        doc.ScoreLines[++i] = "L^Ms=" + QByteArray::number(m);
        for (int beat = 0; beat < 4; ++beat) {
            doc.ScoreLines[++i] = "03  8    ";
        }
    }
    // Count is 3 + 6 × measures, for example 9 for one measure and 21 for three.
    doc.ScoreLineCount = i;
    return doc;
}

// Lines 1..count as an undo reader sees them: padded to 32.
QList<QByteArray> PaddedLines(const ScoreDocument& doc) {
    QList<QByteArray> lines;
    for (int i = 1; i <= doc.ScoreLineCount; ++i) {
        lines.append(Pad32(doc.ScoreLines[i]));
    }
    return lines;
}

void Edit(ScoreDocument& doc, int index, const QByteArray& line) {
    // Only raises the count when writing past it, so an edit inside the score never shrinks it.
    if (index > doc.ScoreLineCount) {
        doc.ScoreLineCount = index;
    }
    doc.ScoreLines[index] = line;
}

// Makes writes past `bytes` fail, as a full disk would, for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // SIGXFSZ is ignored so that a write over the limit fails with an error instead of ending
        // the process. The old handler is kept for restoring.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        // Only the soft limit changes, and the hard limit stays as it was. Active is false when
        // setrlimit refuses.
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        // Restores the limit before the handler, so no write can exceed the low limit while
        // SIGXFSZ already has its old action again.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool Active() const { return active_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

class UndoFileTest : public nuvelo::test::PlatformTest {
protected:
    qint64 FileSize() { return QFileInfo(WorkPath("tmp.ctz")).size(); }
};

}  // namespace

TEST_F(UndoFileTest, CreationLaysDownTheFirstSnapshotsInTheWorkFolder) {
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(1);
    ASSERT_TRUE(undo.Create(doc));
    EXPECT_EQ(undo.Path(), WorkPath("tmp.ctz"));
    // 101 blocks × 2049 records × 32 bytes = 6622368.
    EXPECT_EQ(FileSize(), 6622368);
    EXPECT_EQ(undo.UndoPos(), 0);
    EXPECT_EQ(undo.RedoLimit(), 0);
    // Create writes the line count, 9 for one measure, into the document's pen line, padded to 32
    // bytes.
    EXPECT_EQ(doc.PenLine(), "9" + QByteArray(31, ' '));

    const QByteArray bytes = nuvelo::test::ReadFileBytes(WorkPath("tmp.ctz"));
    EXPECT_EQ(bytes.mid(0, 32), Pad32("9"));
    EXPECT_EQ(bytes.mid(32, 32), Pad32("       G  "));
    EXPECT_EQ(bytes.mid(5 * 32, 32), Pad32("L^Ms=1"));
    EXPECT_EQ(bytes.mid(2048 * 32, 32), Pad32("        "));  // lines above the count are written too
    // The last prepared block, block 100, is identical to block 0.
    EXPECT_EQ(bytes.mid(100 * 2049 * 32, 2049 * 32), bytes.left(2049 * 32));
}

TEST_F(UndoFileTest, UndoRedoSequence) {
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(1);
    const QList<QByteArray> atNew = PaddedLines(doc);
    ASSERT_TRUE(undo.Create(doc));

    // Nothing to undo after New.
    EXPECT_FALSE(undo.Undo(doc));
    EXPECT_FALSE(undo.Redo(doc));

    Edit(doc, 6, "13  8");
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    const QList<QByteArray> afterFirst = PaddedLines(doc);
    Edit(doc, 10, "23  8");
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    const QList<QByteArray> afterSecond = PaddedLines(doc);
    EXPECT_EQ(undo.UndoPos(), 2);
    EXPECT_EQ(undo.RedoLimit(), 2);
    EXPECT_EQ(doc.PenLine(), Pad32("10"));

    ASSERT_TRUE(undo.Undo(doc));
    EXPECT_EQ(PaddedLines(doc), afterFirst);
    EXPECT_EQ(doc.ScoreLineCount, 9);
    ASSERT_TRUE(undo.Redo(doc));
    EXPECT_EQ(PaddedLines(doc), afterSecond);
    EXPECT_EQ(doc.ScoreLineCount, 10);
    EXPECT_FALSE(undo.Redo(doc));

    ASSERT_TRUE(undo.Undo(doc));
    ASSERT_TRUE(undo.Undo(doc));
    EXPECT_EQ(undo.UndoPos(), 0);
    EXPECT_EQ(PaddedLines(doc), atNew);
    // Lines come back with all 32 bytes.
    EXPECT_EQ(doc.ScoreLines[4].size(), 32);
    EXPECT_FALSE(undo.Undo(doc));

    // A new edit after an undo drops the undone states.
    ASSERT_TRUE(undo.Redo(doc));
    Edit(doc, 7, "33  8");
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    EXPECT_EQ(undo.UndoPos(), 2);
    EXPECT_EQ(undo.RedoLimit(), 2);
    EXPECT_FALSE(undo.Redo(doc));
    // Saving does not pad the in-memory line, so it stays as edited.
    EXPECT_EQ(doc.ScoreLines[7], "33  8");
    EXPECT_TRUE(dialogs.History().empty());
}

TEST_F(UndoFileTest, ShrinkingScoreRestoresOnlyItsOwnLines) {
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(3);
    ASSERT_TRUE(undo.Create(doc));
    // The count is lowered from 21 to 20 and then to 10 without changing any line, so snapshot 2
    // holds fewer lines than snapshot 1.
    doc.ScoreLineCount = 20;
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    doc.ScoreLineCount = 10;
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    const QList<QByteArray> ten = PaddedLines(doc);

    ASSERT_TRUE(undo.Undo(doc));
    EXPECT_EQ(doc.ScoreLineCount, 20);
    ASSERT_TRUE(undo.Redo(doc));
    EXPECT_EQ(doc.ScoreLineCount, 10);
    EXPECT_EQ(PaddedLines(doc), ten);
}

TEST_F(UndoFileTest, SnapshotsGrowPastThePreparedBlocks) {
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(1);
    ASSERT_TRUE(undo.Create(doc));
    // The saves fill blocks 1..100 and then block 101, the first past the prepared file.
    for (int edit = 1; edit <= 101; ++edit) {
        Edit(doc, 4, "13  8  " + QByteArray::number(edit));
        ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    }
    EXPECT_EQ(undo.UndoPos(), 101);
    // Block 101 adds only the count record and the 9 score lines, which is 10 × 32 bytes.
    EXPECT_EQ(FileSize(), 6622368 + 10 * 32);

    ASSERT_TRUE(undo.Undo(doc));
    EXPECT_EQ(doc.ScoreLines[4], Pad32("13  8  100"));
    ASSERT_TRUE(undo.Redo(doc));
    EXPECT_EQ(doc.ScoreLines[4], Pad32("13  8  101"));
}

TEST_F(UndoFileTest, SnapshotCutsLongLinesInMemoryButCreationDoesNot) {
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(1);
    const QByteArray forty = "13  8" + QByteArray(35, 'x');
    // A 40-byte line. Create writes it without changing memory, while a snapshot save cuts the
    // in-memory line to its first 32 bytes.
    doc.ScoreLines[5] = forty;
    ASSERT_TRUE(undo.Create(doc));
    EXPECT_EQ(doc.ScoreLines[5], forty);
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    EXPECT_EQ(doc.ScoreLines[5], forty.left(32));
}

TEST_F(UndoFileTest, ReopeningDoesNotTruncateAndExitEmptiesTheFile) {
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(1);
    ASSERT_TRUE(undo.Create(doc));
    // 105 saves reach block 105, so the file grows past the prepared size.
    for (int edit = 0; edit < 105; ++edit) {
        ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    }
    const qint64 grown = FileSize();
    EXPECT_GT(grown, 6622368);
    // Creating again keeps the grown tail instead of truncating, and restarts at position 0.
    ASSERT_TRUE(undo.Create(doc));
    EXPECT_EQ(FileSize(), grown);
    EXPECT_EQ(undo.UndoPos(), 0);

    ASSERT_TRUE(undo.EmptyAtExit());
    EXPECT_EQ(FileSize(), 0);
    EXPECT_FALSE(undo.Undo(doc));

    // Exit before any New or Open still leaves an empty file.
    QFile::remove(WorkPath("tmp.ctz"));
    // An undo file that was never created still leaves an empty tmp.ctz at exit.
    UndoFile unused(dialogs);
    ASSERT_TRUE(unused.EmptyAtExit());
    EXPECT_TRUE(QFileInfo::exists(WorkPath("tmp.ctz")));
    EXPECT_EQ(FileSize(), 0);
}

TEST_F(UndoFileTest, FailedSnapshotIsReportedOnceAndEditingGoesOn) {
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(1);
    ASSERT_TRUE(undo.Create(doc));
    for (int edit = 0; edit < 100; ++edit) {
        ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    }
    ASSERT_TRUE(undo.Undo(doc));  // UndoPos 99, RedoLimit 100
    ASSERT_TRUE(undo.Redo(doc));
    // Two Ok answers are queued, but only one message is expected because the repeated failure
    // stays silent.
    dialogs.QueueMessage(MsgResult::Ok);
    dialogs.QueueMessage(MsgResult::Ok);
    {
        // The next snapshot (101) lies past the prepared blocks, beyond the limit.
        FileSizeLimit full(6622368);
        if (!full.Active()) {
            GTEST_SKIP() << "cannot limit the file size here";
        }
        Edit(doc, 4, "13  8  new");
        // Both saves fail and leave UndoPos and RedoLimit at 100, and the second save reports
        // nothing.
        EXPECT_FALSE(undo.SaveUndoSnapshot(doc));
        EXPECT_FALSE(undo.SaveUndoSnapshot(doc));
    }
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{"Can't write Undo File"});
    EXPECT_EQ(undo.UndoPos(), 100);
    EXPECT_EQ(undo.RedoLimit(), 100);
    EXPECT_EQ(doc.ScoreLines[4], "13  8  new");  // the edit itself stands

    // Once a write succeeds again, a later failure is reported again.
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    EXPECT_EQ(undo.UndoPos(), 101);
    {
        FileSizeLimit full(6622368);
        EXPECT_FALSE(undo.SaveUndoSnapshot(doc));
    }
    EXPECT_EQ(dialogs.MessageTexts().size(), 2u);
    EXPECT_EQ(dialogs.History().back().buttons, MsgButtons::Ok);
}

TEST_F(UndoFileTest, FailedCreationKeepsUndoOffUntilTheNextCreation) {
    // A folder where the file should be makes the creation fail.
    ASSERT_TRUE(QDir().mkpath(WorkPath("tmp.ctz")));
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(1);
    dialogs.QueueMessage(MsgResult::Ok);
    // Creation fails with one message. After that, snapshots, undo and redo return false at once
    // with no further message, while the document keeps its edit.
    EXPECT_FALSE(undo.Create(doc));
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{"Can't write Undo File"});

    Edit(doc, 4, "13  8");
    EXPECT_FALSE(undo.SaveUndoSnapshot(doc));
    EXPECT_FALSE(undo.Undo(doc));
    EXPECT_FALSE(undo.Redo(doc));
    EXPECT_EQ(undo.UndoPos(), 0);
    EXPECT_EQ(doc.ScoreLines[4], "13  8");
    EXPECT_EQ(dialogs.MessageTexts().size(), 1u);  // snapshots are not even tried

    ASSERT_TRUE(QDir().rmdir(WorkPath("tmp.ctz")));
    // Removing the folder and creating again turns undo back on, so the first save reaches
    // position 1.
    ASSERT_TRUE(undo.Create(doc));
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    EXPECT_EQ(undo.UndoPos(), 1);
}

TEST_F(UndoFileTest, ImpossibleCountInASnapshotIsNotLoaded) {
    UndoFile undo(dialogs);
    ScoreDocument doc = NewScore(1);
    ASSERT_TRUE(undo.Create(doc));
    ASSERT_TRUE(undo.SaveUndoSnapshot(doc));
    {
        QFile f(WorkPath("tmp.ctz"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Overwrites block 0's count record with 99999, more than the 2048 lines a block holds.
        ASSERT_TRUE(f.write(Pad32("99999")) == 32);
    }
    const ScoreDocument before = doc;
    // Loading that block fails and leaves the document exactly as before. Undo from position 1
    // needs block 0, so it fails too and the position stays 1.
    EXPECT_FALSE(undo.LoadSnapshot(0, doc));
    EXPECT_FALSE(undo.Undo(doc));
    EXPECT_EQ(doc, before);
    EXPECT_EQ(undo.UndoPos(), 1);
}
