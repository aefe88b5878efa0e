#pragma once
#include <QTime>

namespace nuvelo {

// Monotonic seconds for every wait and note timing; it never wraps at midnight.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    // Returns once Now() >= t; lets no events run.
    virtual void WaitUntil(double t) = 0;
    // Wall time of day, for the clock label only.
    virtual QTime TimeOfDay() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    double Now() const override;
    void WaitUntil(double t) override;
    QTime TimeOfDay() const override;
};

// Moves only when told to; WaitUntil jumps forward and records the wait.
class FakeClock final : public Clock {
public:
    double Now() const override { return now_; }
    void WaitUntil(double t) override;
    QTime TimeOfDay() const override { return timeOfDay_.addMSecs(static_cast<int>(now_ * 1000.0)); }
    void Advance(double seconds) { now_ += seconds; }
    void SetTimeOfDay(QTime t) { timeOfDay_ = t; }
    int WaitCount() const { return waits_; }

private:
    double now_ = 0.0;
    int waits_ = 0;
    QTime timeOfDay_{12, 0, 0};
};

}  // namespace nuvelo
