#pragma once
#include <functional>
#include <vector>

#include "playback/player_walk.h"

namespace nuvelo {

struct PlaybackState;
struct WalkState;

// Plays the score through the MIDI output and returns when the playback is
// over: the score, the selection or the range of measures played through, or
// Stop. It runs inside the Play event and lets pending events run only at its
// fixed points (once per sounded note, after the count-in, at every
// checkpoint of the walk, in the pause loop and once in the closing steps);
// handlers run there act on it only through the shared state it reads.
//
// The caller (the transport's Play) first sets IsPlaying, clears
// StopRequested, switches the stop-enabled flag on and lets events run once.
//
// Set-up: the tempos from the speed bar and the score's tempo line, the meter
// from its rhythm line, the channel set-up, the key signature, the play range
// from the range bars and the selection, the play log emptied, and the
// count-in on its own channel when the count-in toggle is on. Then the walk.
// A moved start bar starts the set-up again at its restart point.
//
// The closing steps always run once the set-up has begun to sound, also when
// the walk ended by Stop or by a failure: the last note is waited out and
// switched off, all notes off, the play log closed, the recording stopped, the
// transport put in the stopped state and the playing borders removed. A
// failure ends the playback quietly; nothing is shown.
//
// Nothing is played, and the transport is left stopped, when Stop came
// before, when no score has been created or opened, or when the transport's
// stop-enabled flag is off. The call is refused outright (nothing changes)
// while a playback runs, and while a render runs.
void PlayScore(PlayerContext& c);

// True from the entry of PlayScore until it has returned.
bool PlayerActive(const PlaybackState& state);

// Runs `action` once no playback runs: at once when none runs; else Stop is
// requested (a pause is ended), and the action runs right after PlayScore has
// returned, in the order given. Open, New, import, exit and every change of
// the score lines during a playback go through here, so that none of them
// pulls the score or the state from under a running walk.
void StopPlaybackThen(PlaybackState& state, std::function<void()> action);

// The count-in pattern of a meter: each click as scale step, octave digit and
// duration in 32nds. The last row's final click has duration 0, the silent
// beat that ends the count-in.
struct CountInClick {
    int Step = 0;
    int Octave = 0;
    int Duration = 0;
    bool operator==(const CountInClick&) const = default;
};
std::vector<CountInClick> CountInPattern(double numerator, double denominator);

}  // namespace nuvelo
