/*
 * Forks a child that takes the work folder's InstanceLock and reports over one pipe whether it got
 * it, then blocks on a second pipe. Closing that pipe's write end lets the child unlock and exit,
 * and the parent then reaps it.
 */
#include "support/second_copy.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/instance_lock.h"

namespace nuvelo::test {

SecondCopy::SecondCopy(const QString& workFolder) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) {
        return;
    }
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    // If fork fails, child_ is negative and holds_ stays false.
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        InstanceLock lock(workFolder);
        const char taken = lock.TryLock() ? 'y' : 'n';
        (void)::write(ready[1], &taken, 1);
        char any = 0;
        // The read returns once the parent closes its end; EINTR is retried.
        while (::read(release[0], &any, 1) < 0 && errno == EINTR) {
        }
        lock.Unlock();
        // No destructors or exit handlers of the test program's.
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    if (child_ > 0) {
        pollfd answer{ready[0], POLLIN, 0};
        char taken = 'n';
        // No answer within 30 s leaves holds_ false.
        if (::poll(&answer, 1, 30000) > 0 && ::read(ready[0], &taken, 1) == 1) {
            holds_ = taken == 'y';
        }
    }
    ::close(ready[0]);
}

bool SecondCopy::Freeze() {
    if (child_ <= 0 || ::kill(child_, SIGSTOP) != 0) {
        return false;
    }
    int status = 0;
    // WUNTRACED makes waitpid report the stop, so Freeze returns only once the child is stopped.
    while (::waitpid(child_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    frozen_ = WIFSTOPPED(status);
    return frozen_;
}

SecondCopy::~SecondCopy() {
    // A stopped child would never see the pipe close, and the waitpid below would block forever.
    if (frozen_) {
        ::kill(child_, SIGCONT);
    }
    if (release_ >= 0) {
        ::close(release_);
    }
    if (child_ > 0) {
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace nuvelo::test
