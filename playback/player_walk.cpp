#include "playback/player_walk.h"

#include <QByteArrayView>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "score/line_kinds.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/wave_player.h"
#include "playback/midi_output.h"
#include "playback/play_note.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/sound_controls.h"
#include "playback/sound_note.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

// How one line step ends.
enum class StepEnd { NextStep, Checkpoint, Restart };

// The tuplets: mark, line steps at the raised tempo, and the raise.
struct TupletKind {
    const char* Mark;
    int Steps;
    double Raise;
};
constexpr std::array<TupletKind, 4> kTuplets{{
    {"L3", 3, 1.5},
    {"L5", 5, 1.25},
    {"L7", 7, 7.0 / 6.0},
    {"L9", 9, 9.0 / 8.0},
}};

// A grace note takes no time in the measure.
constexpr int kGraceDuration = -1;
// The cursor bar reaches from 3 units below the bottom staff line to 7 above it.
constexpr double kCursorBarBelowStaff = 3.0;
constexpr double kCursorBarLength = 10.0;
// The picture scrolls so that the cursor bar stays above three quarters of the window.
constexpr double kScrollLowestShare = 0.75;
constexpr int kMostScrollSteps = 100;
// The pause loop waits this long for an event before it looks at the flags again.
constexpr int kPauseWaitMs = 50;
// "ALL8" lines double or halve the octave state; only exactly twice or half
// the reference shifts, so the bounds only keep long runs of them in range.
constexpr int kHighestOctaveState = 1 << 24;
constexpr int kLowestOctaveState = 1;

constexpr int kFirstScaleStep = 1;
constexpr int kLastScaleStep = 7;

PlayerState& Player(PlayerContext& c) { return c.Sound.State.Player; }
TransportState& Transport(PlayerContext& c) { return c.Sound.State.Transport; }
Tempos& Tempo(PlayerContext& c) { return c.Sound.State.Tempo; }
PlaybackView* View(PlayerContext& c) { return c.Sound.Host.View; }

int ScoreLineCount(const PlayerContext& c) { return c.Sound.Score.ScoreLineCount; }

double Val(QByteArrayView text) { return ReadLenientNumber(text); }
int WholeVal(QByteArrayView text) { return RoundHalfEven(Val(text)); }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool StartsWith(QByteArrayView line, const char* word) { return line.startsWith(QByteArrayView(word)); }

// The kind of tuplet a line's columns 8-9 start, or -1.
int TupletOf(QByteArrayView mark) {
    for (int k = 0; k < static_cast<int>(kTuplets.size()); ++k) {
        if (mark == QByteArrayView(kTuplets[k].Mark)) {
            return k;
        }
    }
    return -1;
}


// ---- Line step pieces ----

// "LvT=" positions the played-along recording: its number is the position in
// eighths at the shown tempo.
void WavePositionMark(PlayerContext& c, WalkState& w) {
    if (!StartsWith(w.CurrentLine, "LvT=")) {
        return;
    }
    SoundingState& s = c.Sound.State.Sounding;
    const double shown = Tempo(c).ShownTempo;
    const double eighths = Val(Columns(w.CurrentLine, 5, 9));
    s.WaveFromMs = shown > 0.0 ? RoundHalfEven(100.0 * (eighths / 8.0 * 60.0) / shown) : 0;
    s.WaveSeekDone = true;
    s.WaveStartPending = true;
}

void MoveCursorBar(PlayerContext& c, int line) {
    const DrawingState& d = c.Drawing;
    if (line <= 0 || line >= DrawingState::LinePositionCount || !(d.LineX[line] > 0)) {
        return;
    }
    OverlayLine& bar = c.Labels.FollowLine();
    bar.x1 = bar.x2 = ToTwips(d, d.LineX[line]);
    bar.y1 = ToTwips(d, d.LineY[line] + kCursorBarBelowStaff);
    bar.y2 = bar.y1 - ToTwips(d, kCursorBarLength);
    // Only its ends matter, as the scroll target; the bar itself is never shown.
    c.Labels.FollowLineChanged();
}

// Keeps the cursor bar in view: down while its lower end lies below three
// quarters of the window, up while its upper end lies above the visible part.
void ScrollToCursorBar(PlayerContext& c) {
    PlaybackView* view = View(c);
    if (!view) {
        return;
    }
    const OverlayLine& bar = c.Labels.FollowLine();
    const double lowest = c.Chrome.FormHeight * kScrollLowestShare;
    for (int i = 0; i < kMostScrollSteps && lowest - view->PictureTop() < bar.y1; ++i) {
        const ScrollBarState sb = view->PicScroll();
        if (sb.Value + sb.SmallChange < sb.Maximum) {
            view->SetPicScrollValue(sb.Value + sb.SmallChange);
        } else {
            view->SetPicScrollValue(sb.Maximum);
            break;
        }
    }
    for (int i = 0; i < kMostScrollSteps && -view->PictureTop() > bar.y2 && bar.y2 > 0; ++i) {
        const ScrollBarState sb = view->PicScroll();
        if (sb.Minimum < sb.Value - sb.SmallChange) {
            view->SetPicScrollValue(sb.Value - sb.SmallChange);
        } else {
            view->SetPicScrollValue(sb.Minimum);
            break;
        }
    }
}

// The first running tuplet (in the order 3, 5, 7, 9) counts one step down;
// at its last step the tempo falls back.
void CountDownTuplet(PlayerContext& c, WalkState& w) {
    for (int k = 0; k < static_cast<int>(kTuplets.size()); ++k) {
        if (w.TupletLeft[k] > 0) {
            if (--w.TupletLeft[k] == 0) {
                Tempo(c).PlayTempo /= kTuplets[k].Raise;
            }
            return;
        }
    }
}

// A tuplet mark raises the tempo for this and the next n − 1 line steps. A
// mark while a tuplet of its kind still runs replaces that one: its raise is
// taken back first, so that the tempo cannot stay raised after the group.
void StartTuplet(PlayerContext& c, WalkState& w) {
    const int k = TupletOf(w.LineMark);
    if (k < 0) {
        return;
    }
    double& tempo = Tempo(c).PlayTempo;
    if (w.TupletLeft[k] > 0) {
        tempo /= kTuplets[k].Raise;
    }
    tempo *= kTuplets[k].Raise;
    w.TupletLeft[k] = kTuplets[k].Steps;
}

// A tempo line is taken relative to the score's own tempo: at the file's
// speed it plays as written.
void TempoLine(PlayerContext& c, QByteArrayView line) {
    Tempos& t = Tempo(c);
    const double v = Val(Columns(line, 6, 9));
    if (!(t.FileTempo > 0)) {
        return;
    }
    if (v > 19 && v < 320) {
        t.PlayTempo = v * (t.ShownTempo / t.FileTempo);
    } else if (v > -320 && v < -19) {
        t.PlayTempo = -v * (t.ShownTempo / t.FileTempo);
    }
}

// "ALL" with a step 1..7 and a letter changes the key signature; "ALL8" with
// "U", "D" or "N" shifts the notes an octave up, down or back.
void KeySignatureLine(PlayerContext& c, QByteArrayView line) {
    PlayerState& p = Player(c);
    const double k = Val(Columns(line, 4, 4));
    const char letter = Column(line, 5);
    if (k >= kFirstScaleStep && k <= kLastScaleStep) {
        p.KeySig[static_cast<int>(k)] = letter;
    } else if (k == 8) {
        if (letter == 'U') {
            p.OctaveShiftState = std::min(p.OctaveShiftState * 2, kHighestOctaveState);
        } else if (letter == 'D') {
            p.OctaveShiftState = std::max(p.OctaveShiftState / 2, kLowestOctaveState);
        } else if (letter == 'N') {
            p.OctaveShiftState = p.OctaveShiftRef;
        }
    }
}

// The six-letter spellings read the "M" as the numerator's start, which gives
// free rhythm: kept, the layout reads them alike.
void RhythmLine(PlayerContext& c, QByteArrayView line) {
    const QByteArray s = Columns(line, 6, 11);
    const qsizetype slash = s.indexOf('/');
    const double d = Val(slash >= 0 ? s.mid(slash + 1, 2) : s.left(2));
    Player(c).MeasureLength = d * 32 > 0 ? static_cast<int>(std::floor(Val(s.left(3)) / d * 32)) : 0;
}

bool IsRhythmKeyword(QByteArrayView line) {
    return StartsWithRhythmKeyword(line);
}

void TempoKeyOrRhythmLine(PlayerContext& c, const WalkState& w) {
    const QByteArray& line = w.CurrentLine;
    if (StartsWith(line, "TEMPO")) {
        TempoLine(c, line);
    } else if (StartsWith(line, "ALL")) {
        KeySignatureLine(c, line);
    } else if (IsRhythmKeyword(line)) {
        RhythmLine(c, line);
    }
}

// A measure starts with no accidentals; a note's written accidental holds for
// its step until the measure ends. Steps outside 1..7 sound as rests and
// leave the table alone.
void MeasureAccidentalsStep(PlayerContext& c, const WalkState& w) {
    PlayerState& p = Player(c);
    if (p.MeasurePos == 0) {
        p.MeasureAccidentals.fill(' ');
    }
    const char letter = Column(w.CurrentLine, 6);
    if (letter != ' ' && w.NoteStep >= kFirstScaleStep && w.NoteStep <= kLastScaleStep) {
        p.MeasureAccidentals[w.NoteStep] = letter;
    }
}

void CloseMeasure(PlayerContext& c) {
    PlayerState& p = Player(c);
    p.ElapsedSeconds += SecondsAtShownTempo(p.MeasurePos, Tempo(c).ShownTempo);
    p.MeasurePos = 0;
}

// ---- The in-range part ----

void ReadNoteBlock(WalkState& w) {
    const QByteArray& line = w.CurrentLine;
    w.NoteStep = WholeVal(Columns(line, 1, 1));
    w.NoteOctave = WholeVal(Columns(line, 2, 2));
    w.NoteDur = IsDigit(Column(line, 1)) ? WholeVal(Columns(line, 3, 5)) : 0;
    w.NoteText = Columns(line, 6, 7) + ' ';
    w.NoteMark = Columns(line, 8, 9);
}

// A note or rest line: sounded when in range, then counted into the measure.
// An overfull measure closes with its overflow; the surplus is not carried over.
void NoteStep(PlayerContext& c, WalkState& w) {
    PlayerState& p = Player(c);
    // The first note of a tuplet adds nothing to the measure.
    if (TupletOf(w.LineMark) >= 0) {
        p.MeasurePos -= w.NoteDur;
    }
    if (p.InPlayRange) {
        PlayNote(c.Sound, w.NoteStep, w.NoteOctave, w.NoteDur, w.NoteText, w.NoteMark, w.PlayIndex);
        c.Sound.Midi.CountInFlag = false;
    }
    if (w.NoteDur != kGraceDuration) {
        p.MeasurePos += w.NoteDur;
    }
    if (p.MeasurePos >= p.MeasureLength && p.MeasureLength > 0) {
        BarLineBookkeeping(c, w);
        CloseMeasure(c);
        ++p.PlayMeasureNumber;
    }
}

void InstrumentCommandLine(PlayerContext& c, QByteArrayView line) {
    if (const std::optional<int> picture = InstrumentLinePicture(line)) {
        c.Sound.State.Instruments.InstrumentIndex = *picture;
        InsImage_Click(c.Sound.Midi, c.Sound.State.Instruments, c.Sound.Host, *picture);
    }
}

void TranspositionCommandLine(PlayerContext& c, QByteArrayView line) {
    if (const std::optional<int> value = TranspositionLineValue(line)) {
        SetTransposeBar(c.Sound.Midi, c.Sound.Host, *value);
    }
}

// A line without a duration: repeat signs and endings, the instrument and
// transposition command lines (in any case); anything else plays nothing.
StepFlow KeywordLine(PlayerContext& c, WalkState& w) {
    const QByteArray& line = w.CurrentLine;
    struct SignWord {
        const char* Word;
        RepeatSign Sign;
    };
    static constexpr SignWord kSigns[] = {
        {"REP{", RepeatSign::RepeatStart}, {"REP}", RepeatSign::RepeatEnd},  {"REPS{", RepeatSign::SegnoStart},
        {"REPS}", RepeatSign::SegnoEnd},   {"REPB1", RepeatSign::BarRepeat1}, {"REPB2", RepeatSign::BarRepeat2},
    };
    for (const SignWord& sign : kSigns) {
        if (StartsWith(line, sign.Word)) {
            return RepeatSignLine(c, w, sign.Sign);
        }
    }
    if (StartsWith(line, "GSIGN") || StartsWith(line, "FSIGN")) {
        return StepFlow::Continue;
    }
    if (StartsWith(line, "VOL{1")) {
        FirstEndingLine(c, w);
        return StepFlow::Continue;
    }
    const QByteArray command = AsciiUpper(LineStart(line, 6));
    if (command == "LCINS=") {
        InstrumentCommandLine(c, line);
    } else if (command == "LCTRP=") {
        TranspositionCommandLine(c, line);
    }
    return StepFlow::Continue;
}

StepEnd InRangePart(PlayerContext& c, WalkState& w) {
    PlayerState& p = Player(c);
    if (EndMarkTest(c, w) != StepFlow::Continue) {
        return StepEnd::Checkpoint;
    }
    if (p.InPlayRange) {
        ScrollToCursorBar(c);
    }
    p.ActiveLine = w.PlayIndex;
    ReadNoteBlock(w);
    if (w.NoteDur != 0) {
        NoteStep(c, w);
    } else if (KeywordLine(c, w) != StepFlow::Continue) {
        return StepEnd::Checkpoint;
    }
    ++w.PlayIndex;
    p.ActiveLine = w.PlayIndex;
    return StepEnd::NextStep;
}

// Outside the index range only the measures are counted; no bar-line history.
void SkipPart(PlayerContext& c, WalkState& w) {
    PlayerState& p = Player(c);
    ++w.PlayIndex;
    const int duration = w.NoteDur == kGraceDuration ? 0 : w.NoteDur;
    if (TupletOf(w.LineMark) < 0) {
        p.MeasurePos += duration;
    }
    if (p.MeasurePos >= p.MeasureLength && p.MeasureLength > 0) {
        ++p.PlayMeasureNumber;
    }
    // In free rhythm this closes every line.
    if (p.MeasurePos >= p.MeasureLength) {
        CloseMeasure(c);
    }
}

// ---- Pause and Stop ----

void ShowTransport(PlayerContext& c) {
    if (PlaybackView* view = View(c)) {
        view->ControlsChanged();
    }
}

// Where the recording playing along goes on after a pause: where the next
// note belongs on it, which the pause cut short and which follows at once on
// Play. That is reckoned from the notes, from where the recording was started
// and the moments of the notes since; its own clock would also count the
// time from the resume to the next note, which adds up over pauses. Nullopt
// when it is not playing, or when a start is pending anyway (an "LvT=" line,
// the first note).
std::optional<double> RecordingResumesAt(const SoundContext& sound) {
    const SoundingState& s = sound.State.Sounding;
    if (s.WaveWithNoteFromMs) {
        // Paused again before the next note came.
        return s.WaveWithNoteFromMs;
    }
    if (s.WaveStartPending || !sound.Recording.IsPlaying()) {
        return std::nullopt;
    }
    // A "Dual" or "Stop" call leaves no length to wait for, but it waited out
    // the note before it.
    const double nextNote = std::max(s.NoteStartTime + s.NoteSeconds, s.LastWait.Deadline);
    return s.WaveAnchorMs + (nextNote - s.WaveAnchorTime) * 1000.0;
}

// The pause holds the sounding note for half its length and then silences it;
// the walk waits for the events that resume or stop it.
void HoldPaused(PlayerContext& c) {
    SoundContext& sound = c.Sound;
    SoundingState& s = sound.State.Sounding;
    PlaybackHost& host = sound.Host;
    sound.clock.WaitUntil(sound.clock.Now() + s.NoteSeconds / 2);
    // After a rest or a silence there is no key to switch off.
    if (s.SoundingNote >= 1 && s.SoundingNote <= 127) {
        sound.Midi.MidiNoteOff(s.SoundingNote, s.SoundingChannel);
    }
    s.WaveWithNoteFromMs = RecordingResumesAt(sound);
    s.NoteSeconds = 0;
    sound.Recording.Pause();
    // Opened and read there now, so that the resuming note only starts it.
    if (s.WaveWithNoteFromMs) {
        sound.Recording.Cue(RoundHalfEven(*s.WaveWithNoteFromMs));
    }
    host.PauseCmd.Border = 1;
    host.PlayCmd.Border = 0;
    ShowTransport(c);
    const TransportState& t = Transport(c);
    while (t.IsPaused) {
        sound.Pump.WaitForEvents(kPauseWaitMs);
        host.PlayCmd.Enabled = true;
        ShowTransport(c);
        if (host.View) {
            host.View->FocusScorePicture();
        }
        if (t.StopRequested) {
            break;
        }
        if (!t.IsPaused) {
            host.PauseCmd.Border = 0;
            host.PlayCmd.Border = 1;
            ShowTransport(c);
            // The recording goes on as the next note starts (SoundNote).
        }
    }
}

// True when the step is to end in a checkpoint for a Stop.
bool PollPauseAndStop(PlayerContext& c) {
    if (Transport(c).IsPaused) {
        HoldPaused(c);
    }
    return Transport(c).StopRequested;
}

// ---- Line steps, checkpoints, cycles ----

StepEnd LineStep(PlayerContext& c, WalkState& w) {
    PlayerState& p = Player(c);
    w.RangeEndMeasure = c.Chrome.VScrollEndMess.Value;
    switch (RangeEndAndLoopJump(c, w)) {
    case StepFlow::Continue:
        break;
    case StepFlow::Checkpoint:
        return StepEnd::Checkpoint;
    case StepFlow::Restart:
        return StepEnd::Restart;
    }
    w.CurrentLine = c.Sound.Score.ScoreLines[w.PlayIndex];
    WavePositionMark(c, w);
    if (InEditMode(c.Edit) && w.PlayIndex == c.Edit.CursorIndex && View(c)) {
        w.CurrentLine = View(c)->RawTextBoxLine();
    }
    if (MeasureRangeTest(c, w) != StepFlow::Continue) {
        return StepEnd::Checkpoint;
    }
    p.ActiveLine = w.PlayIndex;
    MoveCursorBar(c, p.ActiveLine);

    const QByteArray& line = w.CurrentLine;
    w.LineMark = Columns(line, 8, 9);
    w.NoteStep = WholeVal(Columns(line, 1, 1));
    w.NoteDur = WholeVal(Columns(line, 3, 5));
    w.NoteText = Columns(line, 6, 6);
    CountDownTuplet(c, w);
    if (!IsDigit(Column(line, 1))) {
        w.NoteDur = 0;
    }
    StartTuplet(c, w);
    TempoKeyOrRhythmLine(c, w);
    MeasureAccidentalsStep(c, w);

    if (w.PlayStartIndex <= w.PlayIndex && w.PlayIndex <= p.PlayEndIndex) {
        if (InRangePart(c, w) == StepEnd::Checkpoint) {
            return StepEnd::Checkpoint;
        }
    } else {
        SkipPart(c, w);
    }

    if (PollPauseAndStop(c)) {
        return StepEnd::Checkpoint;
    }
    if (p.PlayEndIndex > 0 && w.PlayIndex > p.PlayEndIndex) {
        return StepEnd::Checkpoint;
    }
    return w.PlayIndex <= w.PassEndIndex ? StepEnd::NextStep : StepEnd::Checkpoint;
}

// True when the walk goes on at PlayIndex; false when the cycle ends.
bool CheckpointGoesOn(PlayerContext& c, WalkState& w) {
    PlayerState& p = Player(c);
    if (Transport(c).StopRequested) {
        return false;
    }
    c.Sound.Pump.PumpOnce(PumpPoint::Checkpoint);
    if ((w.RangeEndMeasure > 0 && p.PlayMeasureNumber > w.RangeEndMeasure) || w.PlayIndex > p.PlayEndIndex) {
        return false;
    }
    if (w.PlayIndex < ScoreLineCount(c)) {
        p.InPlayRange = false;
        w.PassEndIndex = ScoreLineCount(c);
        return true;
    }
    return false;
}

enum class CycleEnd { Ended, Restart };

CycleEnd RunCycle(PlayerContext& c, WalkState& w) {
    for (;;) {
        switch (LineStep(c, w)) {
        case StepEnd::NextStep:
            continue;
        case StepEnd::Restart:
            return CycleEnd::Restart;
        case StepEnd::Checkpoint:
            if (!CheckpointGoesOn(c, w)) {
                return CycleEnd::Ended;
            }
        }
    }
}

}  // namespace

WalkEnd WalkScore(PlayerContext& c, WalkState& w) {
    PlayerState& p = Player(c);
    for (;;) {
        if (w.PlayStartIndex <= FirstElementIndex) {
            ResetJumpsAtCycleHead(c, w);
        }
        if (w.PlayStartIndex == 0) {
            w.PlayStartIndex = 1;
        }
        if (p.PlayEndIndex == 0) {
            p.PlayEndIndex = ScoreLineCount(c);
        }
        Transport(c).IsPlaying = true;
        p.InPlayRange = false;
        w.TupletLeft[0] = 0;
        if (c.Chrome.VScrollStartMess.Value != w.RangeStartMeasure) {
            w.RangeStartMeasure = c.Chrome.VScrollStartMess.Value;
            return WalkEnd::Restart;
        }
        w.RangeEndMeasure = c.Chrome.VScrollEndMess.Value;
        w.PassEndIndex = ScoreLineCount(c);

        if (RunCycle(c, w) == CycleEnd::Restart) {
            return WalkEnd::Restart;
        }
        if (EndOfCycle(c, w) == CycleFlow::Close) {
            return WalkEnd::Close;
        }
    }
}

}  // namespace nuvelo
