#pragma once
#include <QFile>
#include <QString>

#include "score/score_document.h"

namespace nuvelo {

class DialogService;

// Length of one record of the undo file: one score line, cut or padded.
inline constexpr int UndoRecordLen = 32;
inline constexpr char UndoFileName[] = "tmp.ctz";
inline constexpr char CantWriteUndoFileText[] = "Can't write Undo File";
// Shown when an undo or redo step finds its snapshot unreadable or damaged.
inline constexpr char CantReadUndoFileText[] = "Can't read Undo File";

// The undo history on disk: "tmp.ctz" in the work folder, fixed records of 32
// bytes without separators. Snapshot k is the block of 2049 records starting at
// record k * 2049: first the line count as text, then lines 1..count. The file
// grows with the snapshots; offsets are 64-bit.
//
// A write that fails shows "Can't write Undo File" once (again only after a
// write has succeeded) and editing goes on without that snapshot.
class UndoFile {
public:
    static constexpr int RecordsPerSnapshot = ScoreLineCapacity + 1;
    static constexpr qint64 SnapshotBytes = qint64(RecordsPerSnapshot) * UndoRecordLen;
    // New and Open lay down this many identical first snapshots.
    static constexpr int PreparedSnapshots = 101;

    // `path` empty: "tmp.ctz" in the work folder, resolved when the file is
    // created. The dialog service is not owned.
    explicit UndoFile(DialogService& dialogs, QString path = {});
    UndoFile(const UndoFile&) = delete;
    UndoFile& operator=(const UndoFile&) = delete;

    // New and Open, once the document's lines are in place: reopens the file
    // without emptying it and writes snapshots 0..100 of all 2049 lines (each
    // cut to 32 in the file only). PenLine is left holding the line count text.
    // UndoPos = RedoLimit = 0. On failure the message is shown, and snapshots,
    // undo and redo do nothing until a later Create succeeds.
    bool Create(ScoreDocument& doc);

    // After every change of the score's lines: writes snapshot UndoPos + 1 of
    // lines 0..ScoreLineCount and makes it the current one (RedoLimit too).
    // Lines longer than 32 are cut to 32 in memory; PenLine is left holding the
    // line count text. On a failed write UndoPos stays and RedoLimit = UndoPos.
    bool SaveUndoSnapshot(ScoreDocument& doc);

    // Reads snapshot k into the document: ScoreLineCount and lines
    // 1..count, each 32 bytes with its trailing blanks. PenLine and the lines
    // above the count are not touched. False (and no change) when the snapshot
    // cannot be read or holds an impossible count (below the first element
    // line or above the capacity).
    bool LoadSnapshot(qint64 k, ScoreDocument& doc);

    // One step back or forward through the snapshots; false when there is none
    // or it cannot be read (then nothing changes, UndoPos included).
    bool Undo(ScoreDocument& doc);
    bool Redo(ScoreDocument& doc);
    // Whether there is a snapshot to step to (readable or not).
    bool CanUndo() const { return undoPos_ > 0; }
    bool CanRedo() const { return undoPos_ < redoLimit_; }

    // At exit: closes the file and leaves it empty on disk.
    bool EmptyAtExit();

    qint64 UndoPos() const { return undoPos_; }
    qint64 RedoLimit() const { return redoLimit_; }
    // Created successfully and not emptied since.
    bool IsOpen() const { return file_.isOpen(); }
    QString Path() const;

private:
    bool WriteAt(qint64 offset, const QByteArray& bytes);
    // WriteAt, or on failure the file's bytes and size as they were.
    bool WriteKeepingOld(qint64 offset, const QByteArray& bytes);
    void ReportFailure();

    DialogService& dialogs_;
    QString path_;
    QFile file_;
    qint64 undoPos_ = 0;
    qint64 redoLimit_ = 0;
    bool failureShown_ = false;
};

}  // namespace nuvelo
