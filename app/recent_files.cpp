/*
 * Keeps the recent-files list. Reading decodes the file as UTF-8, or as Windows-1256 when that
 * fails, and splits it into at most `limit` lines; an open puts its path in front and writes the
 * whole list back as UTF-8 with CR LF ends. RecordRecentFile runs read, update and write in that
 * order.
 */
#include "app/recent_files.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/cp1256.h"
#include "platform/file_commit.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace nuvelo {

QString RecentFilesPath() { return WorkFile(QString::fromLatin1(RecentFilesFileName)); }

QStringList DecodeRecentList(const QByteArray& bytes, int limit) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid byte sends the whole file to Windows-1256; the two encodings are never mixed in
    // one list.
    if (utf8.hasError()) {
        text = DecodeCp1256(bytes);
    }
    QStringList lines;
    qsizetype pos = 0;
    while (pos < text.size() && lines.size() < limit) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        lines << text.mid(pos, end - pos);
        // CR LF counts as one end, and a lone CR or LF as one too, so "a\n\nb" gives "a", an empty
        // line and "b", while "a\r\n" gives only "a".
        if (end < text.size() && text[end] == u'\r') {
            ++end;
            if (end < text.size() && text[end] == u'\n') {
                ++end;
            }
        } else if (end < text.size()) {
            ++end;
        }
        pos = end;
    }
    return lines;
}

std::optional<QStringList> ReadRecentFiles(const QString& path) {
    const RegularFileRead file = ReadRegularFile(path, RecentListMaxBytes);
    if (!file.Ok()) {
        return std::nullopt;
    }
    return DecodeRecentList(file.Bytes);
}

QStringList UpdateRecentList(const QStringList& entries, const QString& opened) {
    QStringList lines{opened};
    for (const QString& entry : entries) {
        if (entry.trimmed().isEmpty() || IsRecentListBackEntry(entry) || entry == opened) {
            continue;
        }
        lines << entry;
    }
    lines << QString::fromLatin1(RecentListBackEntry);
    return lines;
}

bool WriteRecentFiles(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return WriteFileWhole(path, bytes);
}

bool RecordRecentFile(const QString& path, const QString& opened) {
    const std::optional<QStringList> entries = ReadRecentFiles(path);
    if (!entries && QFile::exists(path)) {
        return false;  // there but unreadable: better kept than replaced by one path
    }
    // A missing file gives just the opened path, with no "--Back--" after it.
    return WriteRecentFiles(path, entries ? UpdateRecentList(*entries, opened) : QStringList{opened});
}

bool IsRecentListBackEntry(const QString& entry) { return entry.trimmed() == QLatin1String(RecentListBackEntry); }

}  // namespace nuvelo
