#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace nuvelo {

// The transport's shared booleans. Handlers that run inside the player's event
// passes only set these; the player reads them afterwards.
struct TransportState {
    bool IsPlaying = false;
    bool IsPaused = false;
    bool StopRequested = false;
    // A playback is running: from the entry of PlayScore until it has returned.
    // Play is refused while it is set; IsPlaying does not serve, since the
    // keyboard stop and every view preparation clear it while the player runs on.
    bool PlayerActive = false;
    // What must wait until the running playback has unwound (Open, New,
    // import, exit, a change of the score lines); run in order right after
    // PlayScore returns.
    std::vector<std::function<void()>> AfterPlayback;
};

// Tempos in quarter notes per minute. A note lasts duration × 60 / (PlayTempo × 8)
// seconds, the duration counted in 32nds.
struct Tempos {
    // What notes are timed with: ShownTempo at the start of a playback, then
    // changed by tempo lines, tuplets and jumps, and rescaled by the speed bar.
    double PlayTempo = 0.0;
    // The speed the user chose (the speed bar's value).
    double ShownTempo = 0.0;
    // The score's own tempo from its tempo line.
    double FileTempo = 0.0;
};

// The instrument programs; ProgramTable is filled at start-up from the
// instrument list (rows 1..8).
struct InstrumentState {
    static constexpr int ProgramTableSize = 129;
    std::array<int, ProgramTableSize> ProgramTable{};
    // Row of ProgramTable of the selected instrument picture.
    int InstrumentIndex = 0;
};

// The program of the selected instrument; none for an index outside the table.
inline std::optional<int> SelectedProgram(const InstrumentState& instruments) {
    const int i = instruments.InstrumentIndex;
    if (i >= 0 && i < InstrumentState::ProgramTableSize) {
        return instruments.ProgramTable[i];
    }
    return std::nullopt;
}

// The program of the selected instrument; an index outside the table reads 0.
inline int CurrentProgram(const InstrumentState& instruments) { return SelectedProgram(instruments).value_or(0); }

// Seconds that a count of 32nds lasts at the shown tempo: what ElapsedSeconds
// and the recording position count in, whatever tempo lines and tuplets do.
// Without a speed (a tempo of 0 or below) no time can be counted.
inline double SecondsAtShownTempo(double thirtySeconds, double shownTempo) {
    return shownTempo > 0.0 ? thirtySeconds / 8.0 * 60.0 / shownTempo : 0.0;
}

// The note that sounds now, and what the callers of SoundNote set before each call.
struct SoundingState {
    // Set by the callers before each SoundNote call.
    int NoteChannel = 0;
    // Channel of the second voice ("Dual") and of the second key a "Stop" ends.
    int NeighbourChannel = 0;
    int NoteVelocity = 0;

    // The sounding note: key (0 after a rest, negative after a silence), the
    // channel it was started on, when and for how long. NoteSeconds 0 means
    // there is nothing to wait for.
    int SoundingNote = 0;
    int SoundingChannel = 0;
    double NoteSeconds = 0.0;
    double NoteStartTime = 0.0;
    // The next call continues the sounding note instead of striking its key.
    bool TieNext = false;
    // The last wait for a sounding note: the deadline it waited for, whether
    // the call reached it in time, and when it woke up. A note that follows on
    // time is timed from that deadline rather than from when the wait woke up,
    // so that the small lateness of each wait does not add up over a playback.
    struct LastWait {
        double Deadline = 0.0;
        bool OnTime = false;
        double WokeAt = 0.0;
    } LastWait;

    // Silence accumulated since the last logged note.
    double RestSeconds = 0.0;

    // The played-along recording is to be started (or stopped) at the next
    // sounding note.
    bool WaveStartPending = false;
    // An "LvT=" line has positioned the recording already.
    bool WaveSeekDone = false;
    // The position (ms) the next Play of the recording starts from; whoever
    // plays it passes it on and clears it.
    std::optional<int> WaveFromMs;
    // Where the recording playing along stands against the notes: it was last
    // started from WaveAnchorMs (ms) at the moment WaveAnchorTime. A pause
    // reckons from these, and from the notes' moments since, where the next
    // note belongs on it.
    double WaveAnchorMs = 0.0;
    double WaveAnchorTime = 0.0;
    // The recording (re)starts from here (ms) as the next sounding note
    // starts: after a pause, and at a playback's first note. Kept to the
    // fraction, so that the whole ms it is played from do not add up over
    // pauses.
    std::optional<double> WaveWithNoteFromMs;

    // Index of the score line whose label carries the playing border.
    int HighlightedLine = 0;
};

// The player's walk state that the realisation of one note line reads.
struct PlayerState {
    // The score line being played.
    int ActiveLine = 0;
    // Playing time in seconds up to the last bar line passed.
    double ElapsedSeconds = 0.0;
    // Accidental letter in force per scale step 1..7 (index 0 unused), from the
    // key-signature line and "ALL" lines.
    std::array<char, 8> KeySig{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // Accidental letter written earlier in the current measure per step; blank
    // for none. Blank until the first playback fills it.
    std::array<char, 8> MeasureAccidentals{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // 32nds in a measure; 0 for free rhythm. The value 1000000 (a score without
    // meter) switches the measure accidentals off.
    int MeasureLength = 0;
    // Octave shift: the state is halved for an octave down and doubled for an
    // octave up; only exactly half or double the reference shifts.
    int OctaveShiftRef = 32;
    int OctaveShiftState = 32;

    // 32nds counted in the current measure; 0 at a bar line.
    int MeasurePos = 0;
    // Number of the measure the walk is in, from 1.
    int PlayMeasureNumber = 1;
    // The current line lies in the range of measures to be sounded.
    bool InPlayRange = false;
    // Index of the last line to be played: the last line, or the selection's.
    int PlayEndIndex = 0;
    // Where the played-along recording stood when the last playback ended, in
    // ms (ElapsedSeconds holds the same right after it, until a render resets it).
    int LastRecordingPositionMs = 0;
};

// Everything the player keeps between calls, grouped by owner. The application
// owns one; every test builds a fresh one.
struct PlaybackState {
    TransportState Transport;
    Tempos Tempo;
    InstrumentState Instruments;
    SoundingState Sounding;
    PlayerState Player;
};

// MeasureLength of a score without meter: measure accidentals do not apply.
inline constexpr int UnmeteredMeasureLength = 1000000;

}  // namespace nuvelo
