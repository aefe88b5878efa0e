#pragma once
// What every command that replaces the score (Open, New, the reload, the MIDI
// import) needs of the playback and the view, which live in layers above the
// score. Both roads are given the same hooks, so that a running playback is
// stopped the same way whichever command replaces its score.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace nuvelo {

// Taken while a command waits for a running playback to unwind. The commands
// that share one slot wait one at a time: a request of any of them made
// meanwhile is dropped, so that clicks during the wait do not each queue a
// question or a dialog for after the playback.
struct CommandWaitSlot {
    bool Taken = false;
};

// Holds a slot taken from its making until Release or its end, whichever
// comes first; a null slot is never taken.
class CommandWaitGuard {
public:
    explicit CommandWaitGuard(std::shared_ptr<CommandWaitSlot> slot) : slot_(std::move(slot)) {
        if (slot_) {
            slot_->Taken = true;
        }
    }
    ~CommandWaitGuard() { Release(); }
    CommandWaitGuard(const CommandWaitGuard&) = delete;
    CommandWaitGuard& operator=(const CommandWaitGuard&) = delete;

    void Release() {
        if (slot_) {
            slot_->Taken = false;
            slot_.reset();
        }
    }

private:
    std::shared_ptr<CommandWaitSlot> slot_;
};

struct ScoreReplaceHooks {
    // Runs `then` once no playback runs: at once when none runs, else after
    // the running one has been asked to stop and has unwound. The player lets
    // events run between its notes, so a command reached from there must not
    // replace the score before the player has returned. Unset: `then` runs at
    // once.
    std::function<void(std::function<void()> then)> StopPlaybackThen;
    // The full redraw of a replaced document.
    std::function<void()> PrepareScoreView;
    // Shared by the file commands (Open, New, the reload, the import, exit):
    // while one of them waits for the playback, the others are dropped.
    // Unset: every request waits on its own.
    std::shared_ptr<CommandWaitSlot> WaitSlot;
};

// Whether a command of the hooks' slot waits for a playback to unwind.
inline bool CommandWaiting(const ScoreReplaceHooks& hooks) { return hooks.WaitSlot && hooks.WaitSlot->Taken; }

// Runs `command` through hooks.StopPlaybackThen and gives back its result
// when it ran at once; nothing when it waits for a playback to unwind, or
// when it was dropped because another command of the slot waits already.
// The slot is held only for the wait: the command itself runs with it free.
template <typename Result, typename Command>
std::optional<Result> RunWhenPlaybackStopped(const ScoreReplaceHooks& hooks, Command command) {
    if (CommandWaiting(hooks)) {
        return std::nullopt;
    }
    auto result = std::make_shared<std::optional<Result>>();
    // Also freed when the waiting command is dropped without running.
    auto waiting = std::make_shared<CommandWaitGuard>(hooks.WaitSlot);
    std::function<void()> run = [result, waiting, command = std::move(command)]() mutable {
        waiting->Release();
        *result = command();
    };
    if (hooks.StopPlaybackThen) {
        hooks.StopPlaybackThen(std::move(run));
    } else {
        run();
    }
    return *result;
}

}  // namespace nuvelo
