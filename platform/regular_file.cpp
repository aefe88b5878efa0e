#include "platform/regular_file.h"

#include <QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace nuvelo {

#ifdef Q_OS_UNIX

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

RegularFileRead Failed(RegularFileStatus status) {
    RegularFileRead read;
    read.Status = status;
    return read;
}

}  // namespace

RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    if (path.isEmpty()) {
        return Failed(RegularFileStatus::CantOpen);
    }
    // Without O_NONBLOCK, opening a pipe waits until someone opens its other end.
    // The type is then checked on the opened file itself, so nothing can be
    // swapped in between the check and the read.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return Failed(RegularFileStatus::CantOpen);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return Failed(RegularFileStatus::ReadError);
    }
    if (!S_ISREG(info.st_mode)) {
        return Failed(RegularFileStatus::NotRegular);
    }
    if (info.st_size > maxBytes) {
        return Failed(RegularFileStatus::TooBig);
    }

    RegularFileRead read;
    // One byte more than the cap shows a file that grew past it meanwhile.
    const qint64 limit = maxBytes + 1;
    read.Bytes.resize(static_cast<qsizetype>(std::min<qint64>(info.st_size + 1, limit)));
    qint64 filled = 0;
    for (;;) {
        if (filled == read.Bytes.size()) {
            if (filled >= limit) {
                return Failed(RegularFileStatus::TooBig);
            }
            read.Bytes.resize(static_cast<qsizetype>(std::min<qint64>(filled * 2 + 4096, limit)));
        }
        const ssize_t got = ::read(fd.get(), read.Bytes.data() + filled, static_cast<size_t>(read.Bytes.size() - filled));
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
    read.Bytes.truncate(static_cast<qsizetype>(filled));
    read.Status = RegularFileStatus::Ok;
    return read;
}

#else

RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    RegularFileRead read;
    const QFileInfo info(path);
    if (!info.exists()) {
        return read;
    }
    if (!info.isFile()) {
        read.Status = RegularFileStatus::NotRegular;
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return read;
    }
    if (file.isSequential()) {
        read.Status = RegularFileStatus::NotRegular;
        return read;
    }
    if (file.size() > maxBytes) {
        read.Status = RegularFileStatus::TooBig;
        return read;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        read.Status = RegularFileStatus::ReadError;
    } else if (bytes.size() > maxBytes) {
        read.Status = RegularFileStatus::TooBig;
    } else {
        read.Status = RegularFileStatus::Ok;
        read.Bytes = std::move(bytes);
    }
    return read;
}

#endif

}  // namespace nuvelo
