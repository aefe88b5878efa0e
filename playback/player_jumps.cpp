#include "playback/player_jumps.h"

#include <QByteArrayView>

#include "score/score_document.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/player_walk.h"
#include "playback/sound_note.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

// A grace note takes no time in the measure.
constexpr int kGraceDuration = -1;
// Loop playback is on while the loop toggle's border is 1.
constexpr int kLoopOn = 1;
// How often, per sign line, the signs may send the walk back between two loop
// turns. In a well-formed score a sign jumps at most a few times (a repeat
// inside the part that a "REPS}" plays again jumps twice); this leaves room
// and still ends signs placed so that they keep re-arming each other.
constexpr int kMostBackJumpsPerSign = 8;

PlayerState& Player(PlayerContext& c) { return c.Sound.State.Player; }
Tempos& Tempo(PlayerContext& c) { return c.Sound.State.Tempo; }

double Val(QByteArrayView text) { return ReadLenientNumber(text); }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool StartsWith(QByteArrayView line, const char* word) { return line.startsWith(QByteArrayView(word)); }

// The line at an index; past the last line of the score a line reads empty
// (lines above the count keep what they last held).
QByteArray LineAt(const PlayerContext& c, int index) {
    return index <= c.Sound.Score.ScoreLineCount ? c.Sound.Score.ScoreLines[index] : QByteArray();
}

bool IsTupletMark(QByteArrayView mark) { return mark == "L3" || mark == "L5" || mark == "L7" || mark == "L9"; }


// The measure position so far goes into the elapsed time; a new measure starts.
void CloseMeasurePosition(PlayerContext& c) {
    PlayerState& p = Player(c);
    p.ElapsedSeconds += SecondsAtShownTempo(p.MeasurePos, Tempo(c).ShownTempo);
    p.MeasurePos = 0;
}

void ReloadKeySignature(PlayerContext& c) {
    const QByteArray& keyLine = c.Sound.Score.ScoreLines[KeySignatureLineIndex];
    for (int step = 1; step <= 7; ++step) {
        Player(c).KeySig[step] = Column(keyLine, step);
    }
}

// Lines that can send the walk back.
int CountJumpSigns(const PlayerContext& c) {
    int signs = 0;
    for (int i = FirstElementIndex; i <= c.Sound.Score.ScoreLineCount; ++i) {
        const QByteArray& line = c.Sound.Score.ScoreLines[i];
        signs += StartsWith(line, "REP}") || StartsWith(line, "REPS}") || StartsWith(line, "REPB1") ||
                 StartsWith(line, "REPB2");
    }
    return signs;
}

void RefillBackJumps(PlayerContext& c, WalkState& w) {
    w.Jumps.BackJumpsLeft = kMostBackJumpsPerSign * (CountJumpSigns(c) + 1);
}

// Uses up one backward jump; false when none is left.
bool TakeBackJump(WalkState& w) {
    if (w.Jumps.BackJumpsLeft <= 0) {
        return false;
    }
    --w.Jumps.BackJumpsLeft;
    return true;
}

// ---- The play range and the loop ----

// The walk goes on at the loop start.
void LoopJump(PlayerContext& c, WalkState& w) {
    JumpState& j = w.Jumps;
    PlayerState& p = Player(c);
    w.PlayIndex = j.LoopStartIndex;
    p.PlayMeasureNumber = j.LoopStartMeasure;
    Tempo(c).PlayTempo = Tempo(c).ShownTempo;
    p.MeasureLength = j.LoopMeasureLength;
    CloseMeasurePosition(c);
    j.LastBarIndex = j.PrevBarIndex = j.LoopStartIndex;
    p.OctaveShiftState = j.LoopOctaveShift;
    j.LoopCaptureOpen = false;
}

// The repetition that follows the first pass over a selection starts at its
// first line.
void BackToPlayStart(PlayerContext& c, WalkState& w) {
    w.PlayIndex = w.PlayStartIndex;
    Tempo(c).PlayTempo = Tempo(c).ShownTempo;
    Player(c).OctaveShiftState = w.Jumps.LoopOctaveShift;
}

// The play range ends here: the checkpoint that follows ends the cycle, and
// with the loop disarmed the playback.
StepFlow EndPlayRange(PlayerContext& c, WalkState& w) {
    JumpState& j = w.Jumps;
    j.LoopArmed = false;
    j.LoopTurnAfterLastLine = false;
    const int end = Player(c).PlayEndIndex;
    if (w.PlayIndex <= end) {
        w.PlayIndex = end + 1;
    }
    return StepFlow::Checkpoint;
}

enum class LoopTarget { LoopStart, PlayStart };

// One turn of loop playback; a repetition in which nothing has sounded ends
// the playback instead of turning again.
StepFlow TurnLoop(PlayerContext& c, WalkState& w, LoopTarget target) {
    JumpState& j = w.Jumps;
    if (!j.SoundedSinceLoopTurn) {
        return EndPlayRange(c, w);
    }
    j.SoundedSinceLoopTurn = false;
    j.LoopTurnAfterLastLine = false;
    // A repetition walks its repeats again.
    RefillBackJumps(c, w);
    j.BarRepeatCount = 0;
    if (target == LoopTarget::LoopStart) {
        LoopJump(c, w);
    } else {
        BackToPlayStart(c, w);
    }
    return StepFlow::Checkpoint;
}

bool LoopToggleOn(const PlayerContext& c) { return c.Sound.Host.LoopBorder == kLoopOn; }

// ---- Bar repeats ----

// Counts k measures back from line s into MeasurePos. When they are complete
// (and the line before is not a grace note, which belongs to the measure
// after it), PlayIndex is the line before the first replayed one and the
// function returns true; false when the scan ran below the play start.
bool ScanBackOverMeasures(PlayerContext& c, WalkState& w, int s, int k) {
    PlayerState& p = Player(c);
    for (int j = s; j >= w.PlayStartIndex; --j) {
        const QByteArray line = LineAt(c, j);
        int d = IsDigit(Column(line, 1)) ? RoundHalfEven(Val(Columns(line, 3, 5))) : 0;
        if (d == kGraceDuration) {
            d = 0;
        }
        // The first note of a tuplet is not counted in a measure.
        if (!IsTupletMark(Columns(line, 8, 9))) {
            p.MeasurePos += d;
        }
        if (p.MeasurePos >= k * p.MeasureLength && Val(Columns(LineAt(c, j - 1), 3, 5)) > kGraceDuration) {
            w.PlayIndex = j - 1;
            CloseMeasurePosition(c);
            return true;
        }
    }
    return false;
}

// A run of "REPB1" (k = 1) or "REPB2" (k = 2) signs: each sign replays the
// previous k measures once, then the walk goes on after the last sign. The
// walk comes back to the run's first sign after every replay.
StepFlow BarRepeatLine(PlayerContext& c, WalkState& w, int k) {
    JumpState& j = w.Jumps;
    PlayerState& p = Player(c);
    const int r = w.PlayIndex;
    const char* sign = k == 1 ? "REPB1" : "REPB2";
    bool further = false;
    if (j.BarRepeatCount > 0) {
        if (!StartsWith(LineAt(c, r + j.BarRepeatCount), sign)) {
            // The run is over: on after its last sign.
            w.PlayIndex = r + j.BarRepeatCount - 1;
            j.BarRepeatCount = 0;
            return StepFlow::Continue;
        }
        further = true;
    }
    if (!TakeBackJump(w)) {
        j.BarRepeatCount = 0;
        return StepFlow::Continue;
    }
    j.BarRepeatCount = further ? j.BarRepeatCount + 1 : 1;
    const bool complete = ScanBackOverMeasures(c, w, r, k);
    if (k == 2) {
        --p.PlayMeasureNumber;
    }
    if (!complete) {
        // Not enough measures before the sign: the score plays from its start.
        w.PlayIndex = RhythmLineIndex;
        if (k == 1 && !further) {
            p.ElapsedSeconds = 0;
            p.MeasurePos = 0;
        } else {
            CloseMeasurePosition(c);
        }
    }
    // A replay that opens with a tuplet starts at the tuplet's first note.
    const QByteArray landing = Columns(LineAt(c, w.PlayIndex), 8, 9);
    if (landing == "L3" || landing == "L5") {
        --w.PlayIndex;
    }
    const QByteArray before = Columns(LineAt(c, w.PlayIndex), 8, 9);
    if (before == "L7" || before == "L9") {
        --w.PlayIndex;
    }
    if (p.PlayMeasureNumber == 0 && (k == 1 || further)) {
        p.PlayMeasureNumber = 1;
    }
    ++w.PlayIndex;
    return StepFlow::Checkpoint;
}

// ---- Repeats and the segno ----

// Notes where a "REP{" or "REPS{" stands.
void SetJumpMark(PlayerContext& c, const WalkState& w, JumpMark& mark) {
    const PlayerState& p = Player(c);
    mark.Measure = p.PlayMeasureNumber;
    mark.Index = w.PlayIndex;
    mark.Tempo = Tempo(c).PlayTempo;
    mark.MeasureLength = p.MeasureLength;
    mark.OctaveShift = p.OctaveShiftState;
    mark.Taken = false;
}

// Back to the mark once; a mark before the start bar is passed without its
// jump. False when no jump was made.
bool JumpBackTo(PlayerContext& c, WalkState& w, JumpMark& mark) {
    if (w.RangeStartMeasure > mark.Measure || mark.Taken || !TakeBackJump(w)) {
        return false;
    }
    PlayerState& p = Player(c);
    JumpState& j = w.Jumps;
    w.PlayIndex = mark.Index;
    p.PlayMeasureNumber = mark.Measure;
    Tempo(c).PlayTempo = mark.Tempo;
    p.MeasureLength = mark.MeasureLength;
    j.LastBarIndex = j.PrevBarIndex = mark.Index;
    p.OctaveShiftState = mark.OctaveShift;
    mark.Taken = true;
    return true;
}

void RepeatEnd(PlayerContext& c, WalkState& w) {
    JumpState& j = w.Jumps;
    j.RepEndMeasure = Player(c).PlayMeasureNumber;
    j.RepEndIndex = w.PlayIndex;
    JumpBackTo(c, w, j.Repeat);
}

void SegnoEnd(PlayerContext& c, WalkState& w) {
    JumpMark& segno = w.Jumps.Segno;
    // Landing on the first element: the score's own key signature again.
    if (JumpBackTo(c, w, segno) && segno.Index == FirstElementIndex) {
        ReloadKeySignature(c);
    }
}

// A whole line "FIN" or "LCFIN", trailing blanks removed, in any case.
bool IsEndMark(QByteArrayView line) {
    const QByteArray word = UpperTrimmed(line);
    return word == "FIN" || word == "LCFIN";
}

// A note or rest line, which sounds (or keeps silence) for its time.
bool IsTimedLine(QByteArrayView line) {
    return IsDigit(Column(line, 1)) && RoundHalfEven(Val(Columns(line, 3, 5))) != 0;
}

}  // namespace

void StartJumpState(PlayerContext& c, WalkState& w) {
    PlayerState& p = Player(c);
    ReloadKeySignature(c);
    p.OctaveShiftState = p.OctaveShiftRef;

    JumpState& j = w.Jumps;
    const bool captureOpen = j.LoopCaptureOpen;
    j = JumpState{};
    // Taken by the set-up before the restart point, or by a restart in mid-pass.
    j.LoopCaptureOpen = captureOpen;
    const double tempo = Tempo(c).PlayTempo;
    const int length = p.MeasureLength;
    const int octave = p.OctaveShiftState;
    j.Repeat.Tempo = j.Segno.Tempo = tempo;
    j.Repeat.MeasureLength = j.Segno.MeasureLength = j.LastMeasureLength = j.PrevMeasureLength = j.LoopMeasureLength =
        length;
    j.Repeat.OctaveShift = j.Segno.OctaveShift = j.LastOctaveShift = j.PrevOctaveShift = j.LoopOctaveShift = octave;
    RefillBackJumps(c, w);
}

void ResetJumpsAtCycleHead(PlayerContext& /*c*/, WalkState& w) {
    JumpState& j = w.Jumps;
    j.RepEndIndex = 0;
    j.RepEndMeasure = 1;
    j.Repeat.Measure = 1;
    j.Repeat.Index = RhythmLineIndex;
    j.Segno.Measure = 1;
    j.Segno.Index = RhythmLineIndex;
    j.LastBarIndex = j.PrevBarIndex = RhythmLineIndex;
    j.LoopStartIndex = RhythmLineIndex;
    j.LoopStartMeasure = 1;
    j.Repeat.Taken = false;
}

StepFlow RangeEndAndLoopJump(PlayerContext& c, WalkState& w) {
    JumpState& j = w.Jumps;
    const PlayerState& p = Player(c);
    // A start bar moved while playing (a click on a measure number) takes
    // effect at once, as it does between two cycles.
    if (c.Chrome.VScrollStartMess.Value != w.RangeStartMeasure) {
        j.LoopCaptureOpen = true;
        return StepFlow::Restart;
    }
    if (j.LoopTurnAfterLastLine && w.PlayIndex > p.PlayEndIndex) {
        return TurnLoop(c, w, LoopTarget::LoopStart);
    }
    const bool pastEndBar = w.RangeEndMeasure > 0 && p.PlayMeasureNumber > w.RangeEndMeasure;
    if (w.PlayIndex == p.PlayEndIndex || pastEndBar) {
        if (!LoopToggleOn(c)) {
            j.LoopArmed = false;
            j.LoopTurnAfterLastLine = false;
        } else if (!j.LoopArmed) {
            j.LoopArmed = true;
        } else if (pastEndBar) {
            // The measure after the range is not played.
            return TurnLoop(c, w, LoopTarget::LoopStart);
        } else {
            // The range's last line is played, then the loop turns.
            j.LoopTurnAfterLastLine = true;
        }
    }
    if (j.LoopArmed && w.PlayIndex > p.PlayEndIndex) {
        return TurnLoop(c, w, LoopTarget::PlayStart);
    }
    return StepFlow::Continue;
}

StepFlow MeasureRangeTest(PlayerContext& c, WalkState& w) {
    PlayerState& p = Player(c);
    const int m = p.PlayMeasureNumber;
    if (p.MeasureLength == 0 || w.RangeEndMeasure == 0 || (w.RangeStartMeasure <= m && m <= w.RangeEndMeasure)) {
        p.InPlayRange = true;
        return StepFlow::Continue;
    }
    if ((p.PlayEndIndex > 0 && w.PlayIndex > p.PlayEndIndex) || m > w.RangeEndMeasure) {
        return StepFlow::Checkpoint;
    }
    // Still before the start bar: walked silently.
    p.InPlayRange = false;
    return StepFlow::Continue;
}

StepFlow EndMarkTest(PlayerContext& c, WalkState& w) {
    JumpState& j = w.Jumps;
    if (!Player(c).InPlayRange) {
        // Before the start bar an end mark ends nothing.
        return StepFlow::Continue;
    }
    if (IsTimedLine(w.CurrentLine)) {
        j.SoundedSinceLoopTurn = true;
        return StepFlow::Continue;
    }
    if (j.Segno.Taken || !IsEndMark(w.CurrentLine)) {
        return StepFlow::Continue;
    }
    if (!LoopToggleOn(c)) {
        return EndPlayRange(c, w);
    }
    j.LoopArmed = true;
    return TurnLoop(c, w, LoopTarget::LoopStart);
}

void BarLineBookkeeping(PlayerContext& c, WalkState& w) {
    JumpState& j = w.Jumps;
    const PlayerState& p = Player(c);
    j.PrevOctaveShift = j.LastOctaveShift;
    j.LastOctaveShift = p.OctaveShiftState;
    j.PrevMeasureLength = j.LastMeasureLength;
    j.LastMeasureLength = p.MeasureLength;
    j.PrevBarIndex = j.LastBarIndex;
    j.LastBarIndex = w.PlayIndex;

    const int m = p.PlayMeasureNumber;
    if (j.LoopCaptureOpen && p.MeasurePos == p.MeasureLength && m == w.RangeStartMeasure) {
        // The start measure closes exactly full: the loop starts at its first line.
        j.LoopStartIndex = j.PrevBarIndex + 1;
        j.LoopStartMeasure = m;
        j.LoopMeasureLength = p.MeasureLength;
        j.LoopOctaveShift = p.OctaveShiftState;
    } else if (p.MeasurePos > p.MeasureLength && m == w.RangeStartMeasure) {
        // Overfull: the loop starts at the line that closed the measure before.
        j.LoopStartIndex = j.PrevBarIndex;
        j.LoopStartMeasure = m;
        j.LoopMeasureLength = j.PrevMeasureLength;
        j.LoopOctaveShift = j.PrevOctaveShift;
    } else if (j.LoopCaptureOpen && m > w.RangeEndMeasure && m != w.RangeStartMeasure) {
        j.LoopCaptureOpen = false;
    }
}

StepFlow RepeatSignLine(PlayerContext& c, WalkState& w, RepeatSign sign) {
    switch (sign) {
    case RepeatSign::RepeatStart:
        SetJumpMark(c, w, w.Jumps.Repeat);
        break;
    case RepeatSign::RepeatEnd:
        RepeatEnd(c, w);
        break;
    case RepeatSign::SegnoStart:
        SetJumpMark(c, w, w.Jumps.Segno);
        break;
    case RepeatSign::SegnoEnd:
        SegnoEnd(c, w);
        break;
    case RepeatSign::BarRepeat1:
        return BarRepeatLine(c, w, 1);
    case RepeatSign::BarRepeat2:
        return BarRepeatLine(c, w, 2);
    }
    return StepFlow::Continue;
}

void FirstEndingLine(PlayerContext& c, WalkState& w) {
    JumpState& j = w.Jumps;
    // A "REP}" after this line has been met: the second pass skips the ending.
    if (j.RepEndIndex > w.PlayIndex) {
        Player(c).PlayMeasureNumber = j.RepEndMeasure;
        w.PlayIndex = j.RepEndIndex;
        j.LastBarIndex = j.PrevBarIndex = j.RepEndIndex;
    }
}

CycleFlow EndOfCycle(PlayerContext& c, WalkState& w) {
    JumpState& j = w.Jumps;
    j.LoopCaptureOpen = false;
    if (c.Sound.State.Transport.StopRequested) {
        return CycleFlow::Close;
    }
    if (j.LoopArmed && w.PlayIndex > c.Sound.Score.ScoreLineCount + 1) {
        Player(c).PlayMeasureNumber = w.RangeEndMeasure + 1;
    }
    return j.LoopArmed ? CycleFlow::AnotherCycle : CycleFlow::Close;
}

}  // namespace nuvelo
