#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "score/score_document.h"

namespace nuvelo {

class Clipboard;

// The paste buffer: "Paste.tmp" in the work folder, announced by the
// clipboard text "Zel5 Paste Data". A copy writes it; a paste in this or a
// later run reads it once, while the clipboard still holds the marker.
inline constexpr char PasteFileName[] = "Paste.tmp";
inline constexpr char PasteMarker[] = "Zel5 Paste Data";

// The file's bytes for these score lines (Windows-1256, as stored): line 1 the
// count as " n ", then each line in double quotes, unpadded and unescaped,
// every line ended by CR LF.
QByteArray PasteFileBytes(const QList<QByteArray>& lines);

// The lines a well-formed buffer holds, in file order; nullopt for anything
// else (missing or unreadable file, one that is no regular file or is over
// 4 MB, a count that is not a whole number of at least 1, fewer quoted lines
// than the count). Each line loses exactly one quote at either end, so a
// quote or a comma inside a line comes back whole. The file is closed before
// this returns.
std::optional<QList<QByteArray>> ReadPasteFile(const QString& path);
// The same over the file's bytes.
std::optional<QList<QByteArray>> ParsePasteFile(const QByteArray& bytes);

// Writes lines first..last of the score (taken in ascending order whichever
// way round the two are given) to the buffer at `path` through a temporary
// file, and only once that has succeeded puts the marker on the clipboard.
// On a failure nothing is announced and the clipboard keeps what it held, so
// no later paste reads a stale or partial buffer. `path` empty: the work
// folder's "Paste.tmp".
bool CopySelectionToPasteFile(const ScoreDocument& doc, int first, int last, Clipboard& clipboard,
                              const QString& path = {});

// Where the buffer lies: `path`, or the work folder's "Paste.tmp" when empty.
QString PasteFilePath(const QString& path = {});

}  // namespace nuvelo
