#include "platform/file_commit.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace nuvelo {

namespace {

// Whether what was written to `fd` has reached the disk. A file system that
// cannot sync (EINVAL) has nothing more to report.
bool SyncToDisk([[maybe_unused]] int fd) {
#ifdef Q_OS_UNIX
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
#else
    return true;
#endif
}

}  // namespace

FileCommit::FileCommit(const QString& path) : file_(path) {
    // Unbuffered: Qt's own buffer would take the bytes and fail later, at a
    // flush whose failure the rename does not see.
    ok_ = !path.isEmpty() && file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

FileCommit::~FileCommit() {
    if (!committed_ && file_.isOpen()) {
        file_.cancelWriting();
        file_.commit();  // removes the temporary file
    }
}

bool FileCommit::Write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qint64 left = bytes.size();
    while (ok_ && left > 0) {
        // A short count means the system refused the rest (a full disk, a
        // size limit); asking again gives the error itself.
        const qint64 written = file_.write(data, left);
        if (written <= 0) {
            ok_ = false;
            break;
        }
        data += written;
        left -= written;
    }
    return ok_;
}

int FileCommit::Handle() const { return file_.isOpen() ? file_.handle() : -1; }

bool FileCommit::Commit() {
    if (!file_.isOpen()) {
        return false;
    }
    ok_ = ok_ && file_.error() == QFileDevice::NoError && SyncToDisk(file_.handle());
    if (!ok_) {
        file_.cancelWriting();
    }
    // With the writing cancelled, commit() only removes the temporary file.
    committed_ = file_.commit() && ok_;
    ok_ = committed_;
    return committed_;
}

bool WriteFileWhole(const QString& path, QByteArrayView bytes) {
    FileCommit file(path);
    return file.Write(bytes) && file.Commit();
}

}  // namespace nuvelo
