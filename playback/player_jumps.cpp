#include "playback/player_jumps.h"

#include "playback/player_walk.h"
#include "playback/playback_state.h"
#include "playback/sound_note.h"

namespace nuvelo {

// Repeats, endings, bar repeats, the end mark, the play range and loop
// playback are made here; until then every line in the index range sounds,
// sign lines pass like text lines, and a playback ends after one cycle.

void StartJumpState(PlayerContext& /*c*/, WalkState& /*w*/) {}

void ResetJumpsAtCycleHead(PlayerContext& /*c*/, WalkState& /*w*/) {}

StepFlow RangeEndAndLoopJump(PlayerContext& /*c*/, WalkState& /*w*/) { return StepFlow::Continue; }

StepFlow MeasureRangeTest(PlayerContext& c, WalkState& /*w*/) {
    c.Sound.State.Player.InPlayRange = true;
    return StepFlow::Continue;
}

StepFlow EndMarkTest(PlayerContext& /*c*/, WalkState& /*w*/) { return StepFlow::Continue; }

void BarLineBookkeeping(PlayerContext& /*c*/, WalkState& /*w*/) {}

StepFlow RepeatSignLine(PlayerContext& /*c*/, WalkState& /*w*/, RepeatSign /*sign*/) { return StepFlow::Continue; }

void FirstEndingLine(PlayerContext& /*c*/, WalkState& /*w*/) {}

CycleFlow EndOfCycle(PlayerContext& /*c*/, WalkState& w) {
    w.Jumps.LoopCaptureOpen = false;
    return CycleFlow::Close;
}

}  // namespace nuvelo
