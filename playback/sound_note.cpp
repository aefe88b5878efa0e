#include "playback/sound_note.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "score/score_document.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/wave_player.h"
#include "playback/midi_output.h"
#include "playback/play_log.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"

namespace nuvelo {

namespace {

// A call that reaches its wait no later than this after the previous note's
// deadline, and starts its note within this after the wait woke up, times its
// note from that deadline: the lateness of each wake-up does not add up over a
// playback. A call that comes later (a long handler ran) times its note from
// the moment it starts.
constexpr double kChainingSlack = 0.002;

// Rests this short are placeholders and do not start the played-along recording.
constexpr double kShortestRecordingStartRest = 0.01;

bool IsLabelIndex(int index) { return index >= 0 && index <= ScoreLineCapacity; }

void WritePlayLog(SoundContext& c, int key, double seconds) {
    SoundingState& s = c.State.Sounding;
    if (!c.Log.PlayLogOn()) {
        return;
    }
    if (key == 0) {
        s.RestSeconds += seconds;
        return;
    }
    if (!s.TieNext) {
        c.Log.WriteRecord(s.RestSeconds, key, s.NoteChannel, s.NoteVelocity);
        c.Log.WriteRecord(seconds, key, s.NoteChannel, 0);
    }
    // A note struck while another sounds keeps the silence counted so far.
    if (key < 0 || s.SoundingNote == 0) {
        s.RestSeconds = 0.0;
    }
}

// Count-in clicks, silences and the shortest rests never start the recording.
bool StartsTheRecording(const SoundContext& c, int key, double seconds) {
    return c.State.Sounding.NoteChannel != kCountInChannel &&
           (key > 0 || (key == 0 && seconds > kShortestRecordingStartRest));
}

void StartRecordingIfPending(SoundContext& c, int key, double seconds) {
    SoundingState& s = c.State.Sounding;
    if (!s.WaveStartPending || !StartsTheRecording(c, key, seconds)) {
        return;
    }
    if (s.WaveSeekDone) {
        s.WaveSeekDone = false;
    } else {
        s.WaveFromMs = RoundHalfEven(c.State.Player.ElapsedSeconds * 1000.0);
    }
    // This start comes first: where it plays from is where the notes are.
    s.WaveWithNoteFromMs.reset();
    s.WaveStartPending = false;
    if (!c.Host.PlayWavSelected()) {
        c.Recording.Stop();
        return;
    }
    const std::optional<int> from = std::exchange(s.WaveFromMs, std::nullopt);
    if (from && seconds > 0.0 && !(s.NoteStartTime + s.NoteSeconds > c.clock.Now())) {
        // Nothing is left to wait out before this note (the first of a
        // playback, after the count-in too), so it starts at once: the
        // recording starts with it, not before the event pass that comes
        // first. Its first moments are read now, before the note's moment.
        s.WaveWithNoteFromMs = std::max(0, *from);
        c.Recording.Cue(std::max(0, *from));
        return;
    }
    // Where and when it starts, as the player takes the command: reading its
    // first moments takes a little while.
    s.WaveAnchorTime = c.clock.Now();
    s.WaveAnchorMs = std::max(0, from.value_or(c.Recording.PositionMs()));
    c.Recording.Play(from);
}

// After a pause, and at a playback's first note, the recording starts with
// the note, as of the note's moment: started at the resume, it would run on
// by the time the walk takes to reach that note. Given for that moment, it is
// placed with the note however late its command reaches the sound; it was
// cued before, so nothing here holds up the note.
void PlayRecordingWithNote(SoundContext& c, int key, double seconds, double start) {
    SoundingState& s = c.State.Sounding;
    if (!s.WaveWithNoteFromMs || !StartsTheRecording(c, key, seconds)) {
        return;
    }
    s.WaveAnchorMs = *std::exchange(s.WaveWithNoteFromMs, std::nullopt);
    s.WaveAnchorTime = start;
    c.Recording.PlayAt(RoundHalfEven(s.WaveAnchorMs), start);
}

void MarkPlayingLine(SoundContext& c) {
    SoundingState& s = c.State.Sounding;
    const int active = c.State.Player.ActiveLine;
    if (active <= 3) {
        return;
    }
    PlaybackView* view = c.Host.View;
    if (c.State.Transport.IsPlaying && s.HighlightedLine != 0 && s.HighlightedLine != active && view &&
        IsLabelIndex(s.HighlightedLine)) {
        view->SetLabelBorder(s.HighlightedLine, 0);
    }
    if (active <= c.Score.ScoreLineCount && view && IsLabelIndex(active)) {
        view->SetLabelBorder(active, 1);
        view->ShowLabel(active);
    }
    s.HighlightedLine = active;
}

// When a note that starts now begins on the timeline: at the deadline of the
// last wait when the call came in time for it and nothing held it up since,
// else now.
double NoteStart(const SoundContext& c) {
    const SoundingState& s = c.State.Sounding;
    const double now = c.clock.Now();
    return s.LastWait.OnTime && now - s.LastWait.WokeAt < kChainingSlack ? s.LastWait.Deadline : now;
}

// During a playback the messages of a note carry the moment the note is meant
// to start, so that the output can place them on the sound at that moment
// however late this thread woke. Outside one (the pen's note, the start-up
// tune) they go out at once.
class TimedSends {
public:
    TimedSends(SoundContext& c, std::optional<double> idealTime) : midi_(c.Midi) {
        if (c.State.Transport.PlayerActive && idealTime) {
            midi_.IdealTime = idealTime;
        }
    }
    ~TimedSends() { midi_.IdealTime.reset(); }
    TimedSends(const TimedSends&) = delete;
    TimedSends& operator=(const TimedSends&) = delete;

private:
    MidiOutput& midi_;
};

}  // namespace

void WaitOutSoundingNote(SoundContext& c) {
    SoundingState& s = c.State.Sounding;
    if (!(s.NoteSeconds > 0.0)) {
        return;
    }
    const double deadline = s.NoteStartTime + s.NoteSeconds;
    s.LastWait.OnTime = c.clock.Now() - deadline < kChainingSlack;
    c.clock.WaitUntil(deadline);
    s.LastWait.Deadline = deadline;
    s.LastWait.WokeAt = c.clock.Now();
}

void SoundNote(SoundContext& c, int Key, double Seconds, QByteArrayView Mode) {
    SoundingState& s = c.State.Sounding;
    MidiOutput& midi = c.Midi;
    // A length that is not a finite positive number (a tempo of 0 upstream)
    // would wait forever or never; it is taken as a log-only call.
    if (!std::isfinite(Seconds) || Seconds < 0.0) {
        Seconds = 0.0;
    }
    const bool dual = Mode == QByteArrayView("Dual");
    const bool stop = Mode == QByteArrayView("Stop");

    WritePlayLog(c, Key, Seconds);

    // During a playback a second voice sounds at once beside the sounding note,
    // and the call returns when that note's time is up.
    if (dual && c.Log.PlayLogOn()) {
        if (Key > 0) {
            // It joins the sounding note, so it is meant for that note's start.
            TimedSends timed(c, s.NoteSeconds > 0.0 ? std::optional(s.NoteStartTime) : std::nullopt);
            midi.MidiNoteOn(Key, s.NoteVelocity, s.NeighbourChannel);
        }
        WaitOutSoundingNote(c);
        return;
    }

    StartRecordingIfPending(c, Key, Seconds);

    if (Seconds == 0.0) {
        return;
    }

    c.Pump.PumpOnce(PumpPoint::SoundNote);
    WaitOutSoundingNote(c);
    const double start = NoteStart(c);
    PlayRecordingWithNote(c, Key, Seconds, start);
    MarkPlayingLine(c);
    TimedSends timed(c, start);

    if (s.TieNext) {
        if (dual) {
            if (Key > 0) {
                midi.MidiNoteOn(Key, s.NoteVelocity, s.NeighbourChannel);
            }
            s.NoteSeconds = 0.0;
            return;
        }
        // The tied note sounds on unbroken for the added time. It stays the
        // sounding note with its own key and channel, so that it is switched off
        // later even when the continuation was computed with another key.
        s.TieNext = false;
        s.NoteSeconds = Seconds;
        s.NoteStartTime = start;
        return;
    }

    if (dual && Key > 0) {
        midi.MidiNoteOn(Key, s.NoteVelocity, s.NeighbourChannel);
        s.NoteSeconds = 0.0;
        return;
    }
    if (stop && Key > 0) {
        if (!c.Host.PedalHeld()) {
            midi.MidiNoteOff(Key, s.NeighbourChannel);
        }
        if (!c.Host.PedalHeld()) {
            midi.MidiNoteOff(Key, s.NoteChannel);
        }
        s.NoteSeconds = 0.0;
        return;
    }
    if (Key > 0) {
        midi.MidiNoteOn(Key, s.NoteVelocity, s.NoteChannel);
    }
    // The new note goes on before the old one goes off. The same key on the
    // same channel is struck again without a note-off (the synth releases the
    // older voice); on another channel it is a different note and is switched off.
    const bool sameNote = Key == s.SoundingNote && s.NoteChannel == s.SoundingChannel;
    if (s.SoundingNote > 0 && !sameNote && !c.Host.PedalHeld()) {
        midi.MidiNoteOff(s.SoundingNote, s.SoundingChannel);
    }

    s.TieNext = false;
    s.NoteSeconds = Seconds;
    s.SoundingNote = Key;
    s.SoundingChannel = s.NoteChannel;
    s.NoteStartTime = start;
}

}  // namespace nuvelo
