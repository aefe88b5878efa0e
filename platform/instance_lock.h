#pragma once
#include <QLockFile>
#include <QString>

namespace nuvelo {

// Keeps a second running copy from using the same work files: a lock file in
// the work folder, held for the life of this object. A lock left behind by a
// copy that crashed is taken over.
class InstanceLock {
public:
    static constexpr const char* kFileName = "nuvelo6.lock";

    explicit InstanceLock(const QString& workFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False while another running copy holds the lock.
    bool TryLock();
    bool IsLocked() const { return lock_.isLocked(); }

private:
    QLockFile lock_;
};

}  // namespace nuvelo
