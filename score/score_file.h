#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

#include "score/score_document.h"

namespace nuvelo {

// A ".zel" score file: Windows-1256, records ending in CR LF:
//   "Nuvelo4 ZEL File"            the signature item, in double quotes
//   "<title>"                     the title item; CR LF pairs stand inside it
//   ScoreLines(1..ScoreLineCount) one record each, exactly 32 bytes
// Older files have no signature: their first item is the title in the Iran
// System code page and the lines follow it directly.

inline constexpr char FileSignature[] = "Nuvelo4 ZEL File";
inline constexpr char CantOpenFileText[] = "Can't open File";
inline constexpr char CantSaveFileText[] = "Can't save File";

// Nothing a real score holds comes near this; a bigger file is refused rather
// than read whole into memory.
inline constexpr qint64 MaxScoreFileBytes = 64 * 1024 * 1024;

enum class ScoreLoadStatus {
    Ok,
    NoPath,      // empty path: nothing to load, nothing to report
    CantOpen,    // cannot be read, too big, or ends before its items are complete
    MemoryFull,  // more lines than the score holds
};

struct ScoreLoad {
    ScoreLoadStatus Status = ScoreLoadStatus::CantOpen;
    // The text to show when the load failed (empty for Ok and NoPath).
    QString Message;
    // The new document, complete only when Status is Ok: the lines and count,
    // the title, ScoreFileName (for LoadScoreFile), ScoreModified false.
    // TextFontName is left empty for the caller to set.
    ScoreDocument Document;
    // The file had no signature (an older file).
    bool Legacy = false;

    bool Ok() const { return Status == ScoreLoadStatus::Ok; }
};

// Parses the bytes of a score file into a new document. All or nothing: on
// failure Document is not to be used.
ScoreLoad ParseScoreFile(const QByteArray& bytes);
// The same into a load that is fresh or holds an earlier parse, untouched
// since: it empties only the lines that parse used instead of building a new
// 2049-line table, for a caller that parses many files in a row.
void ParseScoreFile(const QByteArray& bytes, ScoreLoad& load);

// Reads and parses the file at `path` (trailing blanks removed when opening).
// On failure Message holds the text to show: "Can't open File" and the path
// on a line of its own, or "Memory full!".
ScoreLoad LoadScoreFile(const QString& path);

// The tempos a loaded score starts with, from its header tempo line (columns
// 6-9 read leniently). Empty when line 2 is not a tempo line; the tempos then
// keep their values.
struct HeaderTempo {
    double FileTempo = 0;   // |v|, except that -2 stays -2
    double PlayTempo = 0;   // FileTempo, or the speed bar's value when it is set
    double ShownTempo = 0;  // as PlayTempo
    // Set when the tempo is above 20: the speed bar takes the tempo rounded
    // and limited to its range, and playback follows the bar.
    std::optional<int> SpeedBarValue;
};
std::optional<HeaderTempo> ReadHeaderTempo(const ScoreDocument& doc);

// The signature and title items. The title's line breaks are written CR LF and
// a double quote as 0x94, so that the title always reads back as one item.
QByteArray ScoreFileHeader(const QString& description);

// The whole file of a document: the two items and lines 1..ScoreLineCount,
// each cut or padded to 32 bytes (a CR or LF byte inside a line is written
// as a blank, so that it cannot split the record).
QByteArray SerializeScore(const ScoreDocument& doc);
// The same into `bytes`, whose buffer is kept when it has room: for a caller
// writing many files in a row.
void SerializeScore(const ScoreDocument& doc, QByteArray& bytes);

struct ScoreSave {
    bool Ok = false;
    QString Message;  // "Can't save File" and the path on a line of its own
};

// Writes the document to `path` through a temporary file that replaces the
// old one only when it is complete. Changes nothing in the document.
ScoreSave WriteScoreFile(const QString& path, const ScoreDocument& doc);

// WriteScoreFile, then on success ScoreModified = false and ScoreFileName =
// path. On failure the document is unchanged (ScoreModified stays true).
ScoreSave SaveScoreFile(ScoreDocument& doc, const QString& path);

}  // namespace nuvelo
