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

}  // namespace

TimingPriority::TimingPriority() {
    sched_param old{};
    if (pthread_getschedparam(pthread_self(), &oldPolicy_, &old) != 0) {
        return;
    }
    oldPriority_ = old.sched_priority;
    if (oldPolicy_ != SCHED_OTHER) {
        return;  // someone already chose this thread's scheduling
    }
    sched_param rt{};
    rt.sched_priority = kRealTimePriority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) == 0) {
        got_ = Level::RealTime;
        return;
    }
    errno = 0;
    oldNice_ = getpriority(PRIO_PROCESS, static_cast<id_t>(ThreadId()));
    if (errno != 0 || oldNice_ <= kRaisedNice) {
        return;
    }
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(ThreadId()), kRaisedNice) == 0) {
        got_ = Level::Raised;
    }
}

TimingPriority::~TimingPriority() {
    if (got_ == Level::RealTime) {
        sched_param old{};
        old.sched_priority = oldPriority_;
        pthread_setschedparam(pthread_self(), oldPolicy_, &old);
    } else if (got_ == Level::Raised) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(ThreadId()), oldNice_);
    }
}

}  // namespace nuvelo
