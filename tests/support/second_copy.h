#pragma once
// A second copy of the program as the lock file sees it: another process that
// took the work folder's lock and holds it until this object dies.

#include <QString>
#include <sys/types.h>

namespace nuvelo::test {

class SecondCopy {
public:
    explicit SecondCopy(const QString& workFolder);
    ~SecondCopy();
    SecondCopy(const SecondCopy&) = delete;
    SecondCopy& operator=(const SecondCopy&) = delete;

    // The other process runs and holds the lock.
    bool HoldsLock() const { return holds_; }
    // Stops the other process as a debugger or Ctrl+Z would; it holds the
    // lock all the same. It is let go again before it ends.
    bool Freeze();

private:
    pid_t child_ = -1;
    int release_ = -1;  // closing it lets the other process end
    bool holds_ = false;
    bool frozen_ = false;
};

}  // namespace nuvelo::test
