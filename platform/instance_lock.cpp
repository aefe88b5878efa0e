#include "platform/instance_lock.h"

namespace nuvelo {

InstanceLock::InstanceLock(const QString& workFolder) : lock_(workFolder + "/" + kFileName) {
    // A copy may run for days: only a dead owner makes the lock stale, never its age.
    lock_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() {
    if (lock_.isLocked()) {
        lock_.unlock();
    }
}

bool InstanceLock::TryLock() {
    if (lock_.isLocked()) {
        return true;
    }
    return lock_.tryLock(0);
}

}  // namespace nuvelo
