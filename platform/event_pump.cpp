/*
 * Pumps events either through Qt or, for tests, through a scripted pump that logs each pump point
 * and runs queued actions whose triggers match the call.
 */
#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace nuvelo {

void QtEventPump::PumpOnce(PumpPoint) { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventPump::WaitForEvents(int maxMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, maxMs);
}

void ScriptedPump::PumpOnce(PumpPoint point) {
    // The index is taken before logging, so the first call is 0, matching AtCall(0, ...).
    const int index = static_cast<int>(log_.size());
    log_.push_back(point);
    for (auto& step : steps_) {
        if (!step.done && step.trigger(index, point)) {
            step.done = true;
            step.action();
        }
    }
}

// A wait counts as one PauseLoop call, so it advances the index.
void ScriptedPump::WaitForEvents(int) { PumpOnce(PumpPoint::PauseLoop); }

void ScriptedPump::At(Trigger trigger, Action action) {
    steps_.push_back({std::move(trigger), std::move(action), false});
}

void ScriptedPump::AtCall(int n, Action action) {
    At([n](int index, PumpPoint) { return index == n; }, std::move(action));
}

}  // namespace nuvelo
