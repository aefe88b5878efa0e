#pragma once
#include <functional>
#include <vector>

namespace nuvelo {

// The places where a long operation lets pending events run; tests assert on them.
enum class PumpPoint {
    SoundNote,
    AfterCountIn,
    // Each beat of the transcription window's count-in.
    CountIn,
    Checkpoint,
    PauseLoop,
    Closing,
    TransportPlay,
    RenderLine,
    StartupMelody,
    DialogWait,
    Other,
};

class EventPump {
public:
    virtual ~EventPump() = default;
    // Runs every event pending now, once.
    virtual void PumpOnce(PumpPoint point) = 0;
    // Blocks until an event has run or maxMs has passed.
    virtual void WaitForEvents(int maxMs) = 0;
};

class QtEventPump final : public EventPump {
public:
    void PumpOnce(PumpPoint point) override;
    void WaitForEvents(int maxMs) override;
};

// Headless runs (tools, benchmarks): no window, so no events to run.
class NoEventPump final : public EventPump {
public:
    void PumpOnce(PumpPoint) override {}
    void WaitForEvents(int) override {}
};

// Runs scripted actions at chosen pump calls, and logs every call.
class ScriptedPump final : public EventPump {
public:
    using Trigger = std::function<bool(int callIndex, PumpPoint point)>;
    using Action = std::function<void()>;

    void PumpOnce(PumpPoint point) override;
    void WaitForEvents(int maxMs) override;

    // The action runs once, at the first pump call for which the trigger holds.
    void At(Trigger trigger, Action action);
    // Shorthand: at the n-th call (0-based).
    void AtCall(int n, Action action);

    const std::vector<PumpPoint>& Log() const { return log_; }

private:
    struct Step {
        Trigger trigger;
        Action action;
        bool done = false;
    };
    std::vector<Step> steps_;
    std::vector<PumpPoint> log_;
};

}  // namespace nuvelo
