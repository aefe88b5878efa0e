#include "platform/timing_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace nuvelo {

namespace {

// Below the priorities audio servers take for their own threads.
constexpr int kRealTimePriority = 10;
constexpr int kRaisedNice = -10;

pid_t ThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Raises the calling thread, keeping what it had in `policy`, `priority` and
// `nice` so that it can be put back.
TimingPriority::Level Raise(int& policy, int& priority, int& nice) {
    sched_param old{};
    if (pthread_getschedparam(pthread_self(), &policy, &old) != 0) {
        return TimingPriority::Level::Unchanged;
    }
    priority = old.sched_priority;
    if (policy != SCHED_OTHER) {
        return TimingPriority::Level::Unchanged;  // someone already chose this thread's scheduling
    }
    sched_param rt{};
    rt.sched_priority = kRealTimePriority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) == 0) {
        return TimingPriority::Level::RealTime;
    }
    errno = 0;
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(ThreadId()));
    if (errno != 0 || nice <= kRaisedNice) {
        return TimingPriority::Level::Unchanged;
    }
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(ThreadId()), kRaisedNice) == 0) {
        return TimingPriority::Level::Raised;
    }
    return TimingPriority::Level::Unchanged;
}

}  // namespace

TimingPriority::TimingPriority() { got_ = Raise(oldPolicy_, oldPriority_, oldNice_); }

TimingPriority::~TimingPriority() {
    if (got_ == Level::RealTime) {
        sched_param old{};
        old.sched_priority = oldPriority_;
        pthread_setschedparam(pthread_self(), oldPolicy_, &old);
    } else if (got_ == Level::Raised) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(ThreadId()), oldNice_);
    }
}

TimingPriority::Level TimingPriority::RaiseThisThread() {
    int policy = 0;
    int priority = 0;
    int nice = 0;
    return Raise(policy, priority, nice);
}

}  // namespace nuvelo
