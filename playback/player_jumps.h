#pragma once

namespace nuvelo {

struct PlayerContext;
struct WalkState;

// Repeats, endings, bar repeats, the end mark, the play range and loop
// playback: everything that makes the walk go on at another line or stop. The
// walk calls the steps below at fixed points of its cycles and line steps.
//
// The state of one playback that these steps keep between lines.
struct JumpState {
    // The loop start is still to be taken at the end of the start measure.
    bool LoopCaptureOpen = false;
    // Loop playback has reached the end of its range once.
    bool LoopArmed = false;
};

// How a line step goes on after one of the steps below.
enum class StepFlow {
    // The line step goes on.
    Continue,
    // The line step ends in a checkpoint (PlayIndex already set where the
    // walk goes on).
    Checkpoint,
    // The set-up starts again at its restart point.
    Restart,
};

// What follows the end of a cycle.
enum class CycleFlow { Close, AnotherCycle };

// The sign lines of a repeat, recognised by the walk as written.
enum class RepeatSign {
    RepeatStart,  // "REP{"
    RepeatEnd,    // "REP}"
    SegnoStart,   // "REPS{"
    SegnoEnd,     // "REPS}"
    BarRepeat1,   // "REPB1": the previous measure again
    BarRepeat2,   // "REPB2": the previous two measures again
};

// Set-up, at the restart point: the start values, with the tempo, measure
// length and octave state in force now as the saved ones.
void StartJumpState(PlayerContext& c, WalkState& w);

// Cycle head without a selection: the repeat positions back to the start.
void ResetJumpsAtCycleHead(PlayerContext& c, WalkState& w);

// Line step, before the line is read: a start bar moved during the walk, the
// end of the play range and the loop jump.
StepFlow RangeEndAndLoopJump(PlayerContext& c, WalkState& w);

// Line step: whether the line lies in the range of measures to be sounded
// (sets InPlayRange), or the walk has passed the range's end.
StepFlow MeasureRangeTest(PlayerContext& c, WalkState& w);

// In-range part, first: the end mark "FIN" / "LCFIN".
StepFlow EndMarkTest(PlayerContext& c, WalkState& w);

// Note step, at a bar line in range, before the measure counters move: the
// bar-line history and the capture of the loop start.
void BarLineBookkeeping(PlayerContext& c, WalkState& w);

// A repeat sign line in range. A jump sets PlayIndex to the target sign's line
// (the walk then goes on after it) or ends the step in a checkpoint.
StepFlow RepeatSignLine(PlayerContext& c, WalkState& w, RepeatSign sign);

// The first ending "VOL{1" in range: skipped on the second pass.
void FirstEndingLine(PlayerContext& c, WalkState& w);

// After a checkpoint has ended a cycle: another cycle (loop playback) or the
// closing steps.
CycleFlow EndOfCycle(PlayerContext& c, WalkState& w);

}  // namespace nuvelo
