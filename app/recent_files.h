#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace nuvelo {

// The recently opened scores: "RecentList.TXT" in the work folder, one full
// path a line (CR LF), newest first, closed by the entry "--Back--" that the
// list shows to close itself.
inline constexpr char RecentFilesFileName[] = "RecentList.TXT";
inline constexpr char RecentListBackEntry[] = "--Back--";
// Lines read from the file, for showing and for rewriting alike. A rewrite
// adds the new path in front, so the file holds at most 27 paths and "--Back--".
inline constexpr int RecentListReadLimit = 26;
// A list of 27 paths as long as a path can be is some 110 KB; a file larger
// than this is none of ours and is not read.
inline constexpr qint64 RecentListMaxBytes = 1024 * 1024;

// Where the list lives.
QString RecentFilesPath();

// The file's lines: UTF-8 when the bytes are valid UTF-8, else Windows-1256
// (older lists). Line ends are CR LF, LF or CR; a final line end opens no
// further line. At most `limit` lines.
QStringList DecodeRecentList(const QByteArray& bytes, int limit = RecentListReadLimit);

// The lines of the list file; empty optional when there is no such file, or
// it cannot be read, is no regular file (a named pipe, a device) or is larger
// than RecentListMaxBytes.
std::optional<QStringList> ReadRecentFiles(const QString& path);

// The list after opening `opened`: the path first, then the earlier entries in
// order without blank ones, without "--Back--" and without `opened` itself
// (letter case counts), then "--Back--".
QStringList UpdateRecentList(const QStringList& entries, const QString& opened);

// Writes the lines as UTF-8, each ended by CR LF (a Linux path may hold
// characters Windows-1256 lacks). False when the file could not be written.
bool WriteRecentFiles(const QString& path, const QStringList& lines);

// Records a successful open: rewrites an existing list with UpdateRecentList
// over its first 26 lines, or creates the list with the one path. False when
// the file could not be written; the caller goes on regardless.
bool RecordRecentFile(const QString& path, const QString& opened);

// True when the list entry is the one that only closes the list.
bool IsRecentListBackEntry(const QString& entry);

}  // namespace nuvelo
