#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace nuvelo {

namespace {
using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point kEpoch = SteadyClock::now();
}  // namespace

SystemClock::SystemClock() = default;

double SystemClock::Now() const {
    return std::chrono::duration<double>(SteadyClock::now() - kEpoch).count();
}

void SystemClock::WaitUntil(double t) {
    // Sleep to about a millisecond short of the deadline, then yield until it:
    // the same moment as a busy wait without its cost.
    const double lead = t - Now() - 0.001;
    if (lead > 0) {
        std::this_thread::sleep_until(kEpoch + std::chrono::duration_cast<SteadyClock::duration>(
                                                   std::chrono::duration<double>(t - 0.001)));
    }
    while (Now() < t) {
        std::this_thread::yield();
    }
}

QTime SystemClock::TimeOfDay() const { return QTime::currentTime(); }

void FakeClock::WaitUntil(double t) {
    ++waits_;
    if (t > now_) {
        now_ = t;
    }
}

}  // namespace nuvelo
