#pragma once
// Reading a whole file for the file formats' readers. Only a regular file is
// read: a named pipe would wait for a writer that never comes, a device such
// as /dev/zero never ends, and a folder has no bytes; none of them can be a
// document. The read is capped, so that a file that grows while it is read
// cannot take all memory either.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace nuvelo {

enum class RegularFileStatus {
    Ok,
    CantOpen,    // missing, a dangling link, no permission
    NotRegular,  // a folder, a pipe, a device, a socket
    TooBig,      // more than the cap
    ReadError,
};

struct RegularFileRead {
    RegularFileStatus Status = RegularFileStatus::CantOpen;
    QByteArray Bytes;  // the whole file when Status is Ok, else empty
    bool Ok() const { return Status == RegularFileStatus::Ok; }
};

// All bytes of the regular file at `path` (links followed), at most maxBytes.
// Never waits on a pipe and never reads more than maxBytes + 1 bytes.
RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes);

}  // namespace nuvelo
