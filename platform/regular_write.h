#pragma once
// Opening a file for writing in place. Only a regular file is written: a
// named pipe would hold the writer until someone reads it (or take the bytes
// away to whoever does), a device swallows them or does what its driver
// does, a socket cannot be opened, a folder has no bytes to replace. Nothing
// else is opened: the target is checked before the open, the open never
// waits, and what was opened is checked again before anything is truncated
// or written.

#include <QIODevice>
#include <QString>

class QFile;

namespace nuvelo {

// Whether `path` is a regular file or nothing yet. With its links followed,
// a dangling link counts as missing (a write would make its target); without,
// the entry itself is looked at, and a link there counts as neither.
bool IsRegularOrMissing(const QString& path, bool followLinks = true);

// Opens the regular file at `path` (links followed; made when missing) into
// `file` with `mode`: WriteOnly or ReadWrite, with Truncate to empty it once
// it is known to be regular, and Unbuffered as QFile has it. False, with
// `file` closed, for anything else.
bool OpenRegularFileForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode);

}  // namespace nuvelo
