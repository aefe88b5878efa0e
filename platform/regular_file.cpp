/*
 * Opens files by path only when the opened descriptor proves to be a regular file, and reads them
 * whole under a size cap. RegularFileDescriptor does the open and checks the type on the
 * descriptor itself. OpenRegularFile hands that descriptor to a QFile, ReadRegularFile reads it
 * into memory, and ReadRegularPixmap decodes those bytes. Each failure closes the descriptor and
 * is reported as a RegularFileStatus.
 */
#include "platform/regular_file.h"

#include <QFile>
#include <QPixmap>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvelo {

RegularFileDescriptor::RegularFileDescriptor(const QString& path) {
    // An empty path keeps the defaults: status CantOpen and no descriptor.
    if (path.isEmpty()) {
        return;
    }
    // Without O_NONBLOCK, opening a pipe waits until someone opens its other end.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Every failure of the open, whatever errno says, is reported as CantOpen.
    if (fd < 0) {
        return;
    }
    fd_ = fd;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        status_ = RegularFileStatus::ReadError;
    } else if (!S_ISREG(info.st_mode)) {
        status_ = RegularFileStatus::NotRegular;
    } else {
        // Reads of a regular file block as usual, as its readers expect.
        const int flags = ::fcntl(fd_, F_GETFL);
        // Clearing O_NONBLOCK must succeed as well; if it does not, the file counts as ReadError
        // and is closed.
        status_ = flags >= 0 && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0 ? RegularFileStatus::Ok
                                                                                 : RegularFileStatus::ReadError;
        size_ = info.st_size;
    }
    if (status_ != RegularFileStatus::Ok) {
        ::close(std::exchange(fd_, -1));
    }
}

RegularFileDescriptor::~RegularFileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int RegularFileDescriptor::Release() { return std::exchange(fd_, -1); }

bool OpenRegularFile(QFile& file, const QString& path) {
    file.close();
    RegularFileDescriptor fd(path);
    // AutoCloseHandle gives the descriptor to the QFile, and Release keeps fd's destructor from
    // closing it a second time. On failure, fd's destructor closes it.
    if (!fd.Ok() || !file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return false;
    }
    fd.Release();
    return true;
}

namespace {

RegularFileRead Failed(RegularFileStatus status) {
    RegularFileRead read;
    read.Status = status;
    return read;
}

}  // namespace

RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    const RegularFileDescriptor fd(path);
    if (!fd.Ok()) {
        return Failed(fd.Status());
    }
    // The size taken at open is checked before anything is allocated.
    if (fd.Size() > maxBytes) {
        return Failed(RegularFileStatus::TooBig);
    }

    RegularFileRead read;
    // One byte more than the cap shows a file that grew past it meanwhile.
    const qint64 limit = maxBytes + 1;
    // Sizing one byte past the known size lets the read that returns 0 end the loop without
    // growing the buffer: a 100-byte file with maxBytes 1000 gets 101 bytes, fills 100, then reads
    // 0.
    read.Bytes.resize(static_cast<qsizetype>(std::min<qint64>(fd.Size() + 1, limit)));
    qint64 filled = 0;
    for (;;) {
        if (filled == read.Bytes.size()) {
            // A full buffer at the limit holds maxBytes + 1 bytes, so the file is too big.
            // Otherwise the buffer doubles plus 4096, capped at the limit: with 101 bytes filled
            // and maxBytes 1000, it grows to 1001, not 4298.
            if (filled >= limit) {
                return Failed(RegularFileStatus::TooBig);
            }
            read.Bytes.resize(static_cast<qsizetype>(std::min<qint64>(filled * 2 + 4096, limit)));
        }
        const ssize_t got = ::read(fd.Get(), read.Bytes.data() + filled, static_cast<size_t>(read.Bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failed(RegularFileStatus::ReadError);
        }
        if (got == 0) {
            break;
        }
        filled += got;
    }
    if (filled > maxBytes) {
        return Failed(RegularFileStatus::TooBig);
    }
    // Drops the spare byte or bytes past what was read.
    read.Bytes.truncate(static_cast<qsizetype>(filled));
    read.Status = RegularFileStatus::Ok;
    return read;
}

QPixmap ReadRegularPixmap(const QString& path, qint64 maxBytes) {
    QPixmap picture;
    if (const RegularFileRead file = ReadRegularFile(path, maxBytes); file.Ok()) {
        // The format is guessed from the bytes; a failed decode leaves the pixmap null.
        picture.loadFromData(file.Bytes);
    }
    return picture;
}

}  // namespace nuvelo
