#include "score/undo_file.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/regular_write.h"

namespace nuvelo {

UndoFile::UndoFile(DialogService& dialogs, QString path) : dialogs_(dialogs), path_(std::move(path)) {}

QString UndoFile::Path() const { return path_.isEmpty() ? WorkFile(UndoFileName) : path_; }

bool UndoFile::Create(ScoreDocument& doc) {
    file_.close();
    undoPos_ = 0;
    redoLimit_ = 0;
    doc.PenLine() = LineCountText(doc.ScoreLineCount);

    QByteArray block;
    block.reserve(SnapshotBytes);
    for (const QByteArray& line : doc.ScoreLines) {
        block += LineBuf(line);
    }

    // ReadWrite, never WriteOnly: reopening must not empty the file. Only a
    // regular file: a pipe or a device could not give the snapshots back.
    bool ok = OpenRegularFileForWriting(file_, Path(), QIODevice::ReadWrite | QIODevice::Unbuffered);
    const qint64 oldSize = ok ? file_.size() : 0;
    for (int k = 0; ok && k < PreparedSnapshots; ++k) {
        ok = WriteAt(k * SnapshotBytes, block);
    }
    if (!ok) {
        // What a full disk let through is cut off again (the file is empty
        // after every exit, so that is usually all of it).
        if (file_.isOpen()) {
            file_.resize(oldSize);
        }
        file_.close();
        ReportFailure();
        return false;
    }
    failureShown_ = false;
    return true;
}

bool UndoFile::SaveUndoSnapshot(ScoreDocument& doc) {
    const int count = std::clamp(doc.ScoreLineCount, 0, ScoreLineCapacity);
    doc.PenLine() = LineCountText(count);
    QByteArray records;
    records.reserve((count + 1) * UndoRecordLen);
    for (int i = 0; i <= count; ++i) {
        QByteArray& line = doc.ScoreLines[i];
        if (line.size() > LineBufLength) {
            line.truncate(LineBufLength);
        }
        records += LineBuf(line);
    }
    if (!file_.isOpen()) {
        return false;  // creation failed and has been reported
    }
    if (!WriteKeepingOld((undoPos_ + 1) * SnapshotBytes, records)) {
        redoLimit_ = undoPos_;
        ReportFailure();
        return false;
    }
    failureShown_ = false;
    ++undoPos_;
    redoLimit_ = undoPos_;
    return true;
}

bool UndoFile::LoadSnapshot(qint64 k, ScoreDocument& doc) {
    if (!file_.isOpen() || k < 0 || !file_.seek(k * SnapshotBytes)) {
        return false;
    }
    const QByteArray countRecord = file_.read(UndoRecordLen);
    if (countRecord.size() != UndoRecordLen) {
        return false;
    }
    const int count = RoundHalfEven(ReadLenientNumber(countRecord));
    if (count < FirstElementIndex || count > ScoreLineCapacity) {
        return false;
    }
    const QByteArray records = file_.read(qint64(count) * UndoRecordLen);
    if (records.size() != qint64(count) * UndoRecordLen) {
        return false;
    }
    for (int i = 1; i <= count; ++i) {
        doc.ScoreLines[i] = records.mid(qsizetype(i - 1) * UndoRecordLen, UndoRecordLen);
    }
    doc.ScoreLineCount = count;
    return true;
}

bool UndoFile::Undo(ScoreDocument& doc) {
    if (undoPos_ <= 0 || !LoadSnapshot(undoPos_ - 1, doc)) {
        return false;
    }
    --undoPos_;
    return true;
}

bool UndoFile::Redo(ScoreDocument& doc) {
    if (undoPos_ >= redoLimit_ || !LoadSnapshot(undoPos_ + 1, doc)) {
        return false;
    }
    ++undoPos_;
    return true;
}

bool UndoFile::EmptyAtExit() {
    file_.close();
    undoPos_ = 0;
    redoLimit_ = 0;
    QFile emptied;
    return OpenRegularFileForWriting(emptied, Path(), QIODevice::WriteOnly | QIODevice::Truncate);
}

bool UndoFile::WriteAt(qint64 offset, const QByteArray& bytes) {
    return file_.seek(offset) && file_.write(bytes) == bytes.size() && file_.flush();
}

bool UndoFile::WriteKeepingOld(qint64 offset, const QByteArray& bytes) {
    const qint64 oldSize = file_.size();
    QByteArray old;
    if (offset < oldSize && file_.seek(offset)) {
        old = file_.read(std::min<qint64>(bytes.size(), oldSize - offset));
    }
    if (WriteAt(offset, bytes)) {
        return true;
    }
    // A snapshot that did not reach the file leaves it as it was: the records
    // it overwrote go back, and what it added is cut off.
    if (!old.isEmpty()) {
        WriteAt(offset, old);
    }
    file_.resize(oldSize);
    return false;
}

void UndoFile::ReportFailure() {
    if (!failureShown_) {
        failureShown_ = true;
        dialogs_.Message(QString::fromLatin1(CantWriteUndoFileText), QString(), MsgButtons::Ok);
    }
}

}  // namespace nuvelo
