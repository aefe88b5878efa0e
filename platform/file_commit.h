#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file beside
// the target, and the target is replaced only once every byte has reached the
// disk. Until then the target keeps its old bytes, and a failure removes the
// temporary file. Every write goes straight to the system and is checked, so a
// full disk or a size limit shows at the write that meets it, not at a later
// flush that might go unreported.
//
// A target reached through links is replaced where the last link points, and
// only when that is a regular file or nothing yet: a device, a pipe, a socket
// or a folder there is never renamed over, and fails the write.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace nuvelo {

class FileCommit {
public:
    // Opens the temporary file for `path`; see Ok(). False at once when the
    // target is no regular file.
    explicit FileCommit(const QString& path);
    // Drops the temporary file unless Commit() has succeeded.
    ~FileCommit();
    FileCommit(const FileCommit&) = delete;
    FileCommit& operator=(const FileCommit&) = delete;

    // True while the temporary file is open and every write has reached it.
    bool Ok() const { return ok_; }

    // Appends `bytes`; false (and every later call false) when any of them
    // could not be written.
    bool Write(QByteArrayView bytes);

    // The temporary file's descriptor for a writer that writes by itself (it
    // must not close it), or -1 when not open.
    int Handle() const;
    // Marks the data as failed, for such a writer that met an error.
    void Fail() { ok_ = false; }

    // Flushes the temporary file to the disk and, when everything reached it
    // and the target is still a regular file or nothing, renames it over the
    // target. False leaves the target as it was.
    bool Commit();

private:
    QString target_;  // the path behind the links, which the rename replaces
    QSaveFile file_;
    bool ok_ = false;
    bool committed_ = false;
};

// Writes `bytes` as the whole of the file at `path` through a FileCommit.
bool WriteFileWhole(const QString& path, QByteArrayView bytes);

}  // namespace nuvelo
