#include "platform/file_commit.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

#include "platform/regular_write.h"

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

// The file behind the links of `path`, followed as QSaveFile follows them.
// Handed to QSaveFile resolved, so that the file checked is the one its
// rename replaces; a chain that does not end stays the link itself.
QString LinkTarget(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) {
        info.setFile(info.symLinkTarget());
    }
    return info.isSymLink() ? path : info.filePath();
}

// Whether the entry at `path` itself is a regular file or missing: the only
// ones a new file may be renamed over. A link that appeared there since the
// links were followed counts as neither.
bool MayReplace(const QString& path) { return IsRegularOrMissing(path, false); }

}  // namespace

FileCommit::FileCommit(const QString& path) : target_(LinkTarget(path)), file_(target_) {
    // Unbuffered: Qt's own buffer would take the bytes and fail later, at a
    // flush whose failure the rename does not see.
    ok_ = !path.isEmpty() && MayReplace(target_) && file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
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
    // Checked again just before the rename: something else may have taken
    // the target's place while the file was written.
    ok_ = ok_ && file_.error() == QFileDevice::NoError && SyncToDisk(file_.handle()) && MayReplace(target_);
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
