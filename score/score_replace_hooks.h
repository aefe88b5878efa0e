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

struct ScoreReplaceHooks {
    // Runs `then` once no playback runs: at once when none runs, else after
    // the running one has been asked to stop and has unwound. The player lets
    // events run between its notes, so a command reached from there must not
    // replace the score before the player has returned. Unset: `then` runs at
    // once.
    std::function<void(std::function<void()> then)> StopPlaybackThen;
    // The full redraw of a replaced document.
    std::function<void()> PrepareScoreView;
};

// Runs `command` through hooks.StopPlaybackThen and gives back its result
// when it ran at once; nothing when it waits for a playback to unwind.
template <typename Result, typename Command>
std::optional<Result> RunWhenPlaybackStopped(const ScoreReplaceHooks& hooks, Command command) {
    auto result = std::make_shared<std::optional<Result>>();
    std::function<void()> run = [result, command = std::move(command)]() mutable { *result = command(); };
    if (hooks.StopPlaybackThen) {
        hooks.StopPlaybackThen(std::move(run));
    } else {
        run();
    }
    return *result;
}

}  // namespace nuvelo
