#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>

#include "platform/paths.h"

namespace nuvelo {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Replaces the file's bytes with `bytes`, through the open descriptor.
bool WriteWhole(int fd, const QByteArray& bytes) {
    QFile file;
    return file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && file.resize(0) &&
           file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

InstanceLock::InstanceLock(const QString& workFolder)
    : path_(workFolder + "/" + kFileName) {}

InstanceLock::~InstanceLock() { Unlock(); }

void InstanceLock::Unlock() {
    if (fd_ < 0) {
        return;
    }
    // Removed while still held, so no other copy can take a lock on a file
    // that is about to go; only our own file, never one that replaced it.
    struct stat held {};
    struct stat now {};
    const QByteArray name = QFile::encodeName(path_);
    if (::fstat(fd_, &held) == 0 && ::lstat(name.constData(), &now) == 0 && SameFile(held, now)) {
        ::unlink(name.constData());
    }
    ::close(fd_);
    fd_ = -1;
}

bool InstanceLock::TryLock() {
    if (fd_ >= 0) {
        return true;
    }
    // A copy that ends removes its file; one that opened that file just
    // before holds a lock on a file no longer there, and tries again on
    // the new one. A bound keeps a folder that churns from freezing the start.
    for (int attempt = 0; attempt < 100; ++attempt) {
        bool tryAgain = false;
        if (TakeOnce(tryAgain)) {
            failure_ = Failure::None;
            return true;
        }
        if (!tryAgain) {
            return false;
        }
    }
    failure_ = Failure::HeldByAnother;
    return false;
}

bool InstanceLock::TakeOnce(bool& tryAgain) {
    const QByteArray name = QFile::encodeName(path_);
    // Never through a link: it could make the lock, and its removal, act on
    // a file anywhere. O_NONBLOCK keeps a pipe put there from holding the open.
    // Owner only: a file another user could open could be locked by them.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int error = errno;
        struct stat info {};
        const bool exists = ::lstat(name.constData(), &info) == 0;
        if (exists && S_ISDIR(info.st_mode)) {
            failure_ = Failure::Folder;
        } else if (exists && S_ISLNK(info.st_mode)) {
            failure_ = Failure::Link;
        } else if (exists && !S_ISREG(info.st_mode)) {
            failure_ = Failure::NotAFile;  // a socket, which no open takes
        } else if (error == EACCES || error == EPERM) {
            failure_ = exists ? Failure::NoPermission : Failure::CannotWrite;
        } else {
            failure_ = Failure::CannotWrite;
        }
        return false;
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
        ::close(fd);
        failure_ = Failure::NotAFile;
        return false;
    }
    // A hard link is another name of some file: writing the owner would
    // replace that file's bytes.
    if (held.st_nlink > 1) {
        ::close(fd);
        failure_ = Failure::HardLinked;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        failure_ = error == EWOULDBLOCK ? Failure::HeldByAnother : Failure::CannotLock;
        return false;
    }
    // The file may have been removed (its owner ended) or replaced between
    // our open and our lock: the lock counts only on the file at the path.
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0 || !SameFile(held, now)) {
        ::close(fd);
        tryAgain = true;
        return false;
    }
    // A link made between the open and the lock. One made after this is a
    // new name of our own file, not of anyone else's.
    if (now.st_nlink > 1) {
        ::close(fd);
        failure_ = Failure::HardLinked;
        return false;
    }
    // A file left by a copy that crashed, or made by an older build, may be
    // open to others; a user who can open it could hold the lock with it.
    // Only the file's owner can change that; anyone else's file stays as it is.
    if ((now.st_mode & 07777) != 0600) {
        (void)::fchmod(fd, 0600);
    }
    // The owner's name is for people reading the folder; the lock does not
    // depend on it. A file that cannot take it is on a full disk.
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                             QCoreApplication::applicationName().toUtf8() + "\n" +
                             QSysInfo::machineHostName().toUtf8() + "\n";
    if (!WriteWhole(fd, owner)) {
        ::unlink(name.constData());
        ::close(fd);
        failure_ = Failure::CannotWrite;
        return false;
    }
    fd_ = fd;
    return true;
}

QString InstanceLock::ProblemText() const {
    const QString shown = QDir::toNativeSeparators(path_);
    switch (failure_) {
    case Failure::Folder:
        return QStringLiteral("The lock file in the folder for the work files is a folder:\n%1").arg(shown);
    case Failure::Link:
        return QStringLiteral("The lock file in the folder for the work files is a link:\n%1").arg(shown);
    case Failure::HardLinked:
        return QStringLiteral("The lock file in the folder for the work files has other names (hard links):\n%1")
            .arg(shown);
    case Failure::NotAFile:
        return QStringLiteral("The lock file in the folder for the work files is not a file:\n%1").arg(shown);
    case Failure::NoPermission:
        return QStringLiteral("The lock file in the folder for the work files cannot be opened (no permission):\n%1")
            .arg(shown);
    case Failure::CannotLock:
        return QStringLiteral("The lock file in the folder for the work files cannot be locked:\n%1").arg(shown);
    case Failure::None:
    case Failure::HeldByAnother:
    case Failure::CannotWrite:
        break;
    }
    return WorkFolderUnwritableText(QFileInfo(path_).path());
}

}  // namespace nuvelo
