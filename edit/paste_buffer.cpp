/*
 * Stores copied score lines in a paste file and reads them back. The file holds a count line, then
 * each line between double quotes, each ended by CR LF; PasteFileBytes writes this form and
 * ParsePasteFile checks it strictly, so a file that breaks it reads as nothing.
 * CopySelectionToPasteFile writes the selected range and only then puts the paste marker on the
 * clipboard.
 */
#include "edit/paste_buffer.h"

#include <algorithm>

#include "platform/clipboard.h"
#include "platform/file_commit.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace nuvelo {

namespace {

// A buffer of a full score is well under this; anything larger is not ours.
constexpr qint64 MaxPasteFileBytes = 4 * 1024 * 1024;

// Splits at CR LF, LF or CR. A line end after the last line adds no line.
QList<QByteArray> SplitLines(const QByteArray& bytes) {
    // For example, "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps the empty middle line.
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            continue;
        }
        lines.append(bytes.mid(start, i - start));
        // A CR directly followed by LF ends one line, not two.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < n) {
        lines.append(bytes.mid(start));
    }
    return lines;
}

// The count line: blanks around one whole number of at least 1.
std::optional<qsizetype> ReadCount(const QByteArray& line) {
    const QByteArray digits = line.trimmed();
    // At most 9 digits, so the number cannot overflow; a sign or any other byte is refused.
    if (digits.isEmpty() || digits.size() > 9) {
        return std::nullopt;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    const qsizetype count = digits.toLongLong();
    // A count of 0 is refused: a buffer always has at least one line.
    if (count < 1) {
        return std::nullopt;
    }
    return count;
}

}  // namespace

QString PasteFilePath(const QString& path) {
    return path.isEmpty() ? WorkFile(QString::fromLatin1(PasteFileName)) : path;
}

QByteArray PasteFileBytes(const QList<QByteArray>& lines) {
    QByteArray out = ' ' + QByteArray::number(lines.size()) + " \r\n";
    for (const QByteArray& line : lines) {
        out += '"' + line + "\"\r\n";
    }
    return out;
}

std::optional<QList<QByteArray>> ParsePasteFile(const QByteArray& bytes) {
    const QList<QByteArray> fileLines = SplitLines(bytes);
    if (fileLines.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<qsizetype> count = ReadCount(fileLines.front());
    // Lines after the counted ones are ignored; too few lines fail the whole read.
    if (!count || *count > fileLines.size() - 1) {
        return std::nullopt;
    }
    QList<QByteArray> lines;
    lines.reserve(*count);
    for (qsizetype i = 1; i <= *count; ++i) {
        const QByteArray& quoted = fileLines[i];
        if (quoted.size() < 2 || !quoted.startsWith('"') || !quoted.endsWith('"')) {
            return std::nullopt;
        }
        // Only the outer quotes are stripped; quotes inside the line are kept.
        lines.append(quoted.mid(1, quoted.size() - 2));
    }
    return lines;
}

std::optional<QList<QByteArray>> ReadPasteFile(const QString& path) {
    const RegularFileRead file = ReadRegularFile(path, MaxPasteFileBytes);
    if (!file.Ok()) {
        return std::nullopt;
    }
    return ParsePasteFile(file.Bytes);
}

bool CopySelectionToPasteFile(const ScoreDocument& doc, int first, int last, Clipboard& clipboard,
                              const QString& path) {
    // The bounds may come in either order; both ends are included.
    const int from = std::min(first, last);
    const int to = std::max(first, last);
    QList<QByteArray> lines;
    lines.reserve(to - from + 1);
    for (int i = from; i <= to; ++i) {
        lines.append(doc.ScoreLines[i]);
    }
    const QByteArray bytes = PasteFileBytes(lines);

    // An empty path means the paste file in the work folder.
    if (!WriteFileWhole(PasteFilePath(path), bytes)) {
        return false;
    }
    // The marker is put on the clipboard only after the file write has succeeded.
    clipboard.SetText(QString::fromLatin1(PasteMarker));
    return true;
}

}  // namespace nuvelo
