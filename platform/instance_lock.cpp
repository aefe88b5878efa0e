#include "platform/instance_lock.h"

namespace nuvelo {

InstanceLock::InstanceLock(const QString& workFolder) : lock_(workFolder + "/" + kFileName) {
    // A copy may run for days: only a dead owner makes the lock stale, never its age.
    lock_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() { Unlock(); }

void InstanceLock::Unlock() {
    if (lock_.isLocked()) {
        lock_.unlock();
    }
}

bool InstanceLock::TryLock() {
    if (lock_.isLocked()) {
        return true;
    }
    if (lock_.tryLock(0)) {
        return true;
    }
    // With no stale time, a file that names no owner would block every start
    // for good. A running copy keeps its file locked against removal, so
    // removing one that names no one cannot take the lock from a live copy.
    qint64 pid = 0;
    QString host;
    QString app;
    if (lock_.error() != QLockFile::LockFailedError || lock_.getLockInfo(&pid, &host, &app)) {
        return false;
    }
    return lock_.removeStaleLockFile() && lock_.tryLock(0);
}

}  // namespace nuvelo
