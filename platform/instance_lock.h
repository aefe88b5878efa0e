#pragma once
#include <QString>

namespace nuvelo {

// Keeps a second running copy from using the same work files: a lock file in
// the work folder, held for the life of this object or until Unlock.
//
// The lock is the file system's lock on the file, not what the file says, so
// it goes with its owner: a file left behind by a copy that crashed, or one
// that names no one, blocks no start, and a copy that is stopped or has not
// yet written its name still holds it. The file is removed on Unlock.
class InstanceLock {
public:
    static constexpr const char* kFileName = "nuvelo6.lock";

    explicit InstanceLock(const QString& workFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock, or leaves why not for HeldByAnother and ProblemText. At
    // any instant at most one object in any process holds it.
    bool TryLock();
    bool IsLocked() const { return fd_ >= 0; }
    // Gives the lock up and removes its file; for an end that runs no destructors.
    void Unlock();

    bool HeldByAnother() const { return failure_ == Failure::HeldByAnother; }
    // After a failure other than HeldByAnother: what is wrong with the lock
    // file, as a message for the user that names it.
    QString ProblemText() const;

private:
    enum class Failure {
        None,
        HeldByAnother,  // another running copy holds the lock
        Folder,         // a folder stands at the lock file's path
        Link,           // a symbolic link stands there
        HardLinked,     // the file has other names, which writing would change
        NotAFile,       // a device, a pipe or a socket stands there
        NoPermission,   // the file cannot be opened by this user
        CannotLock,     // the file system takes no locks
        CannotWrite,    // the file cannot be created or written (a full disk)
    };

    bool TakeOnce(bool& tryAgain);

    QString path_;
    int fd_ = -1;
    Failure failure_ = Failure::None;
};

}  // namespace nuvelo
