#pragma once

namespace nuvelo {

struct PlayerContext;
struct WalkState;

// Repeats, endings, bar repeats, the end mark, the play range and loop
// playback: everything that makes the walk go on at another line or stop. The
// walk calls the steps below at fixed points of its cycles and line steps.
//
// The state of one playback that these steps keep between lines. Line
// indices are indices into ScoreLines.
// Where a "REP{" or "REPS{" was last executed: its line, and the measure,
// tempo, measure length and octave state there, which the jump back restores.
struct JumpMark {
    int Index = 3;
    int Measure = 1;
    double Tempo = 0.0;
    int MeasureLength = 0;
    int OctaveShift = 32;
    // The jump back to it has been made.
    bool Taken = false;
};

struct JumpState {
    // The last "REP{" and the jump back from "REP}".
    JumpMark Repeat;
    // The last "REP}" executed and its measure.
    int RepEndIndex = 0;
    int RepEndMeasure = 1;
    // The last "REPS{" and the jump back from "REPS}".
    JumpMark Segno;

    // 0, or how many signs of a run of "REPB1" or "REPB2" lines have been replayed.
    int BarRepeatCount = 0;

    // The lines that closed the last measure and the one before it, with the
    // measure length and octave state at those bar lines.
    int LastBarIndex = 3;
    int PrevBarIndex = 3;
    int LastMeasureLength = 0;
    int PrevMeasureLength = 0;
    int LastOctaveShift = 32;
    int PrevOctaveShift = 32;

    // The loop start is still to be taken at the end of the start measure.
    bool LoopCaptureOpen = false;
    // Where loop playback goes on after its jump, with the measure number,
    // measure length and octave state it gives.
    int LoopStartIndex = 3;
    int LoopStartMeasure = 1;
    int LoopMeasureLength = 0;
    int LoopOctaveShift = 32;
    // Loop playback has reached the end of its range once.
    bool LoopArmed = false;
    // The loop turns once the last line of the index range has been played:
    // that line sounds in every repetition, not in the first only.
    bool LoopTurnAfterLastLine = false;
    // A note or rest has sounded since the playback started or the loop last
    // turned. A loop turn without one would repeat silence until Stop; it ends
    // the playback instead.
    bool SoundedSinceLoopTurn = false;
    // Backward jumps of the repeat signs left until the loop turns or the
    // playback ends. Signs placed so that they re-arm each other would
    // otherwise repeat until Stop; once these are used up the signs are passed
    // over like text lines and the walk goes on to its end.
    int BackJumpsLeft = 0;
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
// length and octave state in force now as the saved ones. The walk starts
// again at the rhythm line, so the key signature of the score's first line
// and no octave shift are in force, also after a restart in mid-playback.
void StartJumpState(PlayerContext& c, WalkState& w);

// Cycle head without a selection: the repeat positions back to the start.
void ResetJumpsAtCycleHead(PlayerContext& c, WalkState& w);

// Line step, before the line is read: a start bar moved during the walk
// (the set-up starts again at its restart point with the new bar), the end of
// the play range and the loop jump.
StepFlow RangeEndAndLoopJump(PlayerContext& c, WalkState& w);

// Line step: whether the line lies in the range of measures to be sounded
// (sets InPlayRange), or the walk has passed the range's end.
StepFlow MeasureRangeTest(PlayerContext& c, WalkState& w);

// In-range part, first: the end mark "FIN" / "LCFIN" (in any case), met in
// the range of measures and before a "REPS}" jump, ends the play range there:
// the playback ends, or with loop playback the loop turns.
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
