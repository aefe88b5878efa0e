#pragma once

namespace nuvelo {

// Raises the calling thread's scheduling priority while it lives and puts it
// back afterwards. A playback waits for each note's time on this thread; on a
// busy machine a thread of ordinary priority wakes tens of milliseconds late,
// later than the output latency can absorb. Real-time scheduling is asked for
// first (a low real-time priority, so audio servers still come before it),
// then a higher nice value; where neither is allowed the thread runs as before.
class TimingPriority {
public:
    enum class Level { Unchanged, Raised, RealTime };

    TimingPriority();
    ~TimingPriority();
    TimingPriority(const TimingPriority&) = delete;
    TimingPriority& operator=(const TimingPriority&) = delete;

    Level Got() const { return got_; }

    // Raises the calling thread as above for the rest of its life: for the
    // threads that render sound for a device, which must keep up with it on
    // a busy machine as the player's thread must keep its times.
    static Level RaiseThisThread();

private:
    Level got_ = Level::Unchanged;
    int oldPolicy_ = 0;
    int oldPriority_ = 0;
    int oldNice_ = 0;
};

}  // namespace nuvelo
