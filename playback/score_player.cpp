#include "playback/score_player.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/wave_player.h"
#include "playback/midi_output.h"
#include "playback/play_log.h"
#include "playback/play_note.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/sound_controls.h"
#include "playback/sound_note.h"
#include "picture/drawing_state.h"
#include "picture/render_gate.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

// The count-in clicks sound on their own channel with the woodblock (General
// MIDI program 115, counted from 0); controller 33 = 0 goes before it, as
// before every program.
constexpr int kCountInProgram = 115;
constexpr int kSetupController = 33;
// A score whose tempo line gives 0 is taken at 60.
constexpr double kTempoWithoutTempoLine = 60.0;
// Each playback moves the layout's cursor on by this many spacings.
constexpr double kDrawXShift = 0.8;
// The closing rest: one 32nd, which waits the last note out and switches it off.
constexpr int kClosingRestDuration = 1;
constexpr int kOctaveShiftReference = 32;

// Scale steps and octave digits of the count-in clicks.
constexpr CountInClick La3{6, 3, 0};
constexpr CountInClick Si3{7, 3, 0};
constexpr CountInClick Do4{1, 4, 0};
constexpr CountInClick Do5{1, 5, 0};

double Val(QByteArrayView text) { return ReadLenientNumber(text); }

// A number as a line holds it: no leading blank, no needless decimals.
QByteArray NumberText(double value) { return QByteArray::number(value, 'g', 15); }

// Runs one step of the closing or of the set-up's tidying; a failure there
// must not keep the later steps from running.
template <typename Step>
void Quietly(Step&& step) noexcept {
    try {
        step();
    } catch (const std::exception& e) {
        qWarning("Playback: %s", e.what());
    } catch (...) {
        qWarning("Playback: unknown failure");
    }
}

void Show(PlaybackHost& host) {
    if (host.View) {
        host.View->ControlsChanged();
    }
}

// Play available, Pause and Stop not; no transport image marked.
void SetTransportStopped(PlaybackHost& host) {
    host.PlayEnabled = true;
    host.PauseEnabled = false;
    host.StopEnabled = false;
    host.PlayCmd = {true, 0};
    host.PauseCmd = {false, 0};
    host.StopCmd = {false, 0};
    Show(host);
}

// The set-up found nothing to play: the player leaves no playing state behind,
// so that Play and the keyboard's play start work again at once.
void EndWithoutPlaying(PlayerContext& c) {
    c.Sound.State.Transport.IsPlaying = false;
    SetTransportStopped(c.Sound.Host);
}

// Numerator columns 6-8 as a number; the denominator the two characters after
// the first "/" (the line's first two without one).
void ReadMeter(PlayerContext& c, WalkState& w) {
    const QByteArray& line = c.Sound.Score.ScoreLines[RhythmLineIndex];
    w.MeterNumeratorText = NumberText(Val(Columns(line, 6, 8)));
    const qsizetype slash = line.indexOf('/');
    w.MeterDenominatorText = slash >= 0 ? Columns(line, static_cast<int>(slash) + 2, static_cast<int>(slash) + 3)
                                        : Columns(line, 1, 2);
    const double denominator = Val(w.MeterDenominatorText.trimmed());
    PlayerState& p = c.Sound.State.Player;
    p.MeasureLength =
        denominator > 0 ? static_cast<int>(std::floor(Val(w.MeterNumeratorText) / denominator * 32)) : 0;
}

// Set-up up to the first sound. False when there is nothing to play.
bool SetUp(PlayerContext& c, WalkState& w) {
    SoundContext& sound = c.Sound;
    TransportState& t = sound.State.Transport;
    PlayerState& p = sound.State.Player;
    Tempos& tempo = sound.State.Tempo;
    if (t.StopRequested) {
        return false;
    }
    t.IsPlaying = true;
    p.InPlayRange = false;
    sound.State.Sounding.WaveStartPending = true;
    sound.State.Sounding.WaveWithNoteFromMs.reset();
    sound.State.Sounding.HighlightedLine = 0;
    if (sound.Score.ScoreFileName.trimmed().isEmpty()) {
        return false;
    }
    if (sound.Host.View) {
        sound.Host.View->ShowMainWindow();
    }

    DrawingState& d = c.Drawing;
    SetLineWidth(d, c.Chrome.PicWidth);
    d.DrawX += kDrawXShift * d.NoteSpacing;

    const QByteArray& tempoLine = sound.Score.ScoreLines[TempoLineIndex];
    if (AsciiUpper(LineStart(tempoLine, 5)) == "TEMPO") {
        // A negative tempo stays negative: it switches the tempo lines off.
        tempo.FileTempo = Val(Columns(tempoLine, 6, 9));
        tempo.ShownTempo = sound.Host.SpeedBar;
        tempo.PlayTempo = tempo.ShownTempo;
    }
    ReadMeter(c, w);
    p.ElapsedSeconds = 0;
    if (tempo.FileTempo == 0) {
        tempo.FileTempo = kTempoWithoutTempoLine;
    }
    tempo.PlayTempo = tempo.ShownTempo;
    w.Jumps.LoopCaptureOpen = true;
    p.PlayEndIndex = sound.Score.ScoreLineCount;
    p.PlayMeasureNumber = 1;
    // A Stop given while Play let events run before calling the player.
    return sound.Host.StopEnabled;
}

void SendChannelSetUp(PlayerContext& c) {
    SoundContext& sound = c.Sound;
    PlayerState& p = sound.State.Player;
    sound.Midi.SendChannelSetup(CurrentProgram(sound.State.Instruments));
    p.ElapsedSeconds = 0;
    p.MeasurePos = 0;
    p.OctaveShiftRef = kOctaveShiftReference;
    p.OctaveShiftState = kOctaveShiftReference;
    const QByteArray& keyLine = sound.Score.ScoreLines[KeySignatureLineIndex];
    for (int step = 1; step <= 7; ++step) {
        p.KeySig[step] = Column(keyLine, step);
    }
    sound.State.Sounding.NoteStartTime = sound.clock.Now();
}

// The restart point: the play range from the bars and the selection, the
// walk back at the rhythm line, the tempo from the speed bar.
void SetUpAtRestartPoint(PlayerContext& c, WalkState& w) {
    SoundContext& sound = c.Sound;
    PlayerState& p = sound.State.Player;
    w.RangeStartMeasure = c.Chrome.VScrollStartMess.Value;
    p.PlayEndIndex = sound.Score.ScoreLineCount;
    p.PlayMeasureNumber = 1;
    sound.State.Sounding.WaveFromMs = 0;
    sound.State.Sounding.WaveSeekDone = false;
    w.PlayIndex = RhythmLineIndex;
    p.ElapsedSeconds = 0;
    p.MeasurePos = 0;
    w.PlayStartIndex = FirstElementIndex;
    // A selection of one line is no selection.
    const EditState& e = c.Edit;
    if (e.SelFirst < e.SelLast && e.SelFirst > 0 && e.SelLast > 0) {
        p.PlayEndIndex = e.SelLast;
        w.PlayStartIndex = e.SelFirst;
    }
    w.TupletLeft[0] = 0;
    Tempos& tempo = sound.State.Tempo;
    tempo.ShownTempo = sound.Host.SpeedBar;
    tempo.PlayTempo = tempo.ShownTempo;
    StartJumpState(c, w);
}

void PlayCountIn(PlayerContext& c, const WalkState& w) {
    for (const CountInClick& click : CountInPattern(Val(w.MeterNumeratorText), Val(w.MeterDenominatorText))) {
        PlayNote(c.Sound, click.Step, click.Octave, click.Duration, " ", " ", 0);
    }
}

// The play log emptied, the count-in voice, and the count-in when it is on.
void StartSounding(PlayerContext& c, WalkState& w) {
    SoundContext& sound = c.Sound;
    SoundingState& s = sound.State.Sounding;
    if (sound.Host.View) {
        sound.Host.View->FocusScorePicture();
    }
    s.RestSeconds = 0;
    s.NoteSeconds = 0;
    sound.Log.Open();

    sound.Midi.MidiControlChange(kSetupController, 0, kCountInChannel);
    sound.Midi.MidiProgramChange(kCountInProgram, kCountInChannel);
    s.NoteVelocity = VolumeVelocity(sound.Host);
    sound.Midi.CountInFlag = true;
    s.NoteChannel = kCountInChannel;
    sound.State.Player.ActiveLine = 0;
    s.HighlightedLine = 0;
    if (sound.Host.CountInBorder != 0) {
        PlayCountIn(c, w);
    }
    // The silent beat of an irregular meter has ended the count-in already.
    if (sound.Midi.CountInFlag) {
        sound.Midi.CountInFlag = false;
        WaitOutSoundingNote(sound);
        sound.Pump.PumpOnce(PumpPoint::AfterCountIn);
    }
}

void RunClosingSteps(PlayerContext& c, WalkState& w) noexcept {
    SoundContext& sound = c.Sound;
    TransportState& t = sound.State.Transport;
    PlayerState& p = sound.State.Player;
    PlaybackHost& host = sound.Host;
    // A playback that failed during its count-in must not leave the notes
    // that follow on the count-in channel.
    sound.Midi.CountInFlag = false;
    Quietly([&] { PlayNote(sound, 0, w.NoteOctave, kClosingRestDuration, w.NoteText, "   ", w.PlayIndex); });
    p.OctaveShiftState = p.OctaveShiftRef;
    Quietly([&] { sound.Log.Close(); });
    // After the keyboard's stop, all notes off twice, as the closing always was.
    if (!t.IsPlaying) {
        Quietly([&] { sound.Midi.AllNotesOff(); });
    }
    Quietly([&] { sound.Pump.PumpOnce(PumpPoint::Closing); });
    Quietly([&] { sound.Midi.AllNotesOff(); });
    Quietly([&] { SetTransportStopped(host); });
    // The recording's position, which an "LvT=" mark can send it back to.
    Quietly([&] {
        const int position = sound.Recording.PositionMs();
        p.ElapsedSeconds = position;
        p.LastRecordingPositionMs = position;
        sound.Recording.Stop();
        sound.Recording.Close();
    });
    sound.State.Sounding.WaveStartPending = false;
    sound.State.Sounding.WaveWithNoteFromMs.reset();
    t.StopRequested = false;
    t.IsPlaying = false;
    t.IsPaused = false;
    Quietly([&] {
        if (host.View) {
            for (int i = 1; i <= std::min(sound.Score.ScoreLineCount, ScoreLineCapacity); ++i) {
                host.View->SetLabelBorder(i, 0);
            }
        }
    });
}

// Runs the closing steps when the playback's scope is left, however it ends.
class ClosingStepsOnExit {
public:
    ClosingStepsOnExit(PlayerContext& c, WalkState& w) : c_(c), w_(w) {}
    ~ClosingStepsOnExit() { RunClosingSteps(c_, w_); }
    ClosingStepsOnExit(const ClosingStepsOnExit&) = delete;
    ClosingStepsOnExit& operator=(const ClosingStepsOnExit&) = delete;

private:
    PlayerContext& c_;
    WalkState& w_;
};

// Marks a playback as running for its scope; a second one is refused meanwhile.
class PlaybackInProgress {
public:
    explicit PlaybackInProgress(TransportState& t) : t_(t) { t_.PlayerActive = true; }
    ~PlaybackInProgress() { t_.PlayerActive = false; }
    PlaybackInProgress(const PlaybackInProgress&) = delete;
    PlaybackInProgress& operator=(const PlaybackInProgress&) = delete;

private:
    TransportState& t_;
};

void PlayOnce(PlayerContext& c) {
    WalkState w;
    if (!SetUp(c, w)) {
        EndWithoutPlaying(c);
        return;
    }
    ClosingStepsOnExit closing(c, w);
    try {
        SendChannelSetUp(c);
        do {
            SetUpAtRestartPoint(c, w);
            StartSounding(c, w);
        } while (WalkScore(c, w) == WalkEnd::Restart);
    } catch (const std::exception& e) {
        qWarning("Playback ended: %s", e.what());
    } catch (...) {
        qWarning("Playback ended by an unknown failure");
    }
}

void RunActionsAfterPlayback(TransportState& t) {
    std::vector<std::function<void()>> actions = std::exchange(t.AfterPlayback, {});
    for (auto& action : actions) {
        action();
    }
}

}  // namespace

void PlayScore(PlayerContext& c) {
    TransportState& t = c.Sound.State.Transport;
    if (t.PlayerActive) {
        return;
    }
    if (c.Gate && c.Gate->Busy()) {
        Quietly([&] { EndWithoutPlaying(c); });
        return;
    }
    {
        PlaybackInProgress running(t);
        Quietly([&] { PlayOnce(c); });
    }
    RunActionsAfterPlayback(t);
}

bool PlayerActive(const PlaybackState& state) { return state.Transport.PlayerActive; }

void StopPlaybackThen(PlaybackState& state, std::function<void()> action) {
    TransportState& t = state.Transport;
    if (!t.PlayerActive) {
        action();
        return;
    }
    t.StopRequested = true;
    t.IsPaused = false;
    t.AfterPlayback.push_back(std::move(action));
}

std::vector<CountInClick> CountInPattern(double numerator, double denominator) {
    const auto with = [](std::initializer_list<CountInClick> clicks, int duration) {
        std::vector<CountInClick> out(clicks);
        for (CountInClick& click : out) {
            click.Duration = duration;
        }
        return out;
    };
    const auto is = [&](double n, double d) { return numerator == n && denominator == d; };
    if (is(6, 8)) {
        return with({La3, Do4, Do4, Si3, Do4, Do4}, 4);
    }
    if (is(6, 4)) {
        return with({La3, Do4, Do4, La3, Do4, Do4}, 8);
    }
    if (is(6, 16)) {
        return with({La3, Do4, Do4, La3, Do4, Do4}, 2);
    }
    if (is(3, 8)) {
        return with({La3, Do4, Do4}, 4);
    }
    if (is(3, 4)) {
        return with({La3, Do4, Do4}, 8);
    }
    if (is(4, 4)) {
        return with({La3, La3, La3, La3}, 8);
    }
    if (is(2, 4)) {
        return with({La3, La3}, 8);
    }
    if (is(2, 2)) {
        return with({La3, Do5, La3, Do5}, 8);
    }
    std::vector<CountInClick> clicks = with({La3, Do4, Do4}, 8);
    clicks.back().Duration = 0;
    return clicks;
}

}  // namespace nuvelo
