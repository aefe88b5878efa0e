#pragma once
#include <QLockFile>
#include <QString>

namespace nuvelo {

// Keeps a second running copy from using the same work files: a lock file in
// the work folder, held for the life of this object or until Unlock. A lock
// left behind by a copy that crashed, or one whose owner cannot be read (a
// power cut before its contents reached the disk), is taken over.
class InstanceLock {
public:
    static constexpr const char* kFileName = "nuvelo6.lock";

    explicit InstanceLock(const QString& workFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False while another running copy holds the lock, or when the lock file
    // cannot be written (a full disk, a folder that takes no files).
    bool TryLock();
    bool IsLocked() const { return lock_.isLocked(); }
    // Gives the lock up and removes its file; for an end that runs no destructors.
    void Unlock();
    // After a failed TryLock: another running copy holds the lock, as against
    // a lock file that could not be written.
    bool HeldByAnother() const { return lock_.error() == QLockFile::LockFailedError; }

private:
    QLockFile lock_;
};

}  // namespace nuvelo
