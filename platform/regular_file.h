#pragma once
// Reading files by name: those the user names, and the program's own in its
// work and data folders, which anything may stand in for. Only a regular
// file is read: a named pipe would wait for a writer that never comes, a
// device such as /dev/zero never ends, and a folder has no bytes; none of them
// can be a document, a recording or one of the program's files. The file is
// opened without waiting on it and its type checked on what was opened, so
// nothing can be swapped in between the check and the read.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QFile;
class QPixmap;

namespace nuvelo {

enum class RegularFileStatus {
    Ok,
    CantOpen,    // missing, a dangling link, no permission
    NotRegular,  // a folder, a pipe, a device, a socket
    TooBig,      // more than the cap
    ReadError,
};

// The regular file at `path` (links followed), open for reading; closed with
// this unless its descriptor is handed on.
class RegularFileDescriptor {
public:
    explicit RegularFileDescriptor(const QString& path);
    ~RegularFileDescriptor();
    RegularFileDescriptor(const RegularFileDescriptor&) = delete;
    RegularFileDescriptor& operator=(const RegularFileDescriptor&) = delete;

    RegularFileStatus Status() const { return status_; }
    bool Ok() const { return status_ == RegularFileStatus::Ok; }
    // The file's size when it was opened.
    qint64 Size() const { return size_; }
    int Get() const { return fd_; }
    // Hands the descriptor on: the caller closes it from now on.
    int Release();

private:
    int fd_ = -1;
    RegularFileStatus status_ = RegularFileStatus::CantOpen;
    qint64 size_ = 0;
};

// Opens the regular file at `path` into `file` for reading; false, with
// `file` closed, for anything else.
bool OpenRegularFile(QFile& file, const QString& path);

struct RegularFileRead {
    RegularFileStatus Status = RegularFileStatus::CantOpen;
    QByteArray Bytes;  // the whole file when Status is Ok, else empty
    bool Ok() const { return Status == RegularFileStatus::Ok; }
};

// All bytes of the regular file at `path`, at most maxBytes. The read is
// capped, so that a file that grows while it is read cannot take all memory
// either: never more than maxBytes + 1 bytes are read.
RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes);

// The picture in the regular file at `path` of at most maxBytes, its format
// told by its bytes; a null pixmap when there is no such file or it holds no
// picture. Needs a running QGuiApplication.
QPixmap ReadRegularPixmap(const QString& path, qint64 maxBytes);

}  // namespace nuvelo
