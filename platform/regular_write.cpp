#include "platform/regular_write.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvelo {

bool IsRegularOrMissing(const QString& path, bool followLinks) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode);
}

bool OpenRegularFileForWriting(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    file.close();
    if (path.isEmpty() || !IsRegularOrMissing(path)) {
        return false;
    }
    // Without O_NONBLOCK, opening a pipe that took the file's place since the
    // check waits for a reader; with it, the open fails or returns at once.
    const int access = mode.testFlag(QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    const int fd = ::open(QFile::encodeName(path).constData(), access | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          0666);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    int flags = -1;
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Writes to a regular file block as usual, as its writers expect; it is
    // emptied only now that it is known to be one.
    const bool ready = regular && (flags = ::fcntl(fd, F_GETFL)) >= 0 &&
                       ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 &&
                       (!mode.testFlag(QIODevice::Truncate) || ::ftruncate(fd, 0) == 0);
    if (!ready || !file.open(fd, mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

}  // namespace nuvelo
