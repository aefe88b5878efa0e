#pragma once
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nuvelo {

class Clock;
class SoundServerOutput;
class WaveVoice;

// The wave device: plays the score's recording along and, for the transcription
// window, records from the microphone. Positions are milliseconds. A missing or
// unreadable file fails to open quietly; play, pause and stop are then no-ops and
// the position is 0. Stop keeps the position, as the old control did.
class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    virtual void SetFile(const QString& path) = 0;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // With fromMs: seek, then play. Without: go on from the current position.
    virtual void Play(std::optional<int> fromMs = std::nullopt) = 0;
    // Plays from `fromMs` as of `moment`, a clock time no later than now (the
    // moment of the note it starts with): it is heard the start delay after
    // that moment however late it is given, and its position counts from it.
    virtual void PlayAt(int fromMs, double moment) {
        static_cast<void>(moment);
        Play(fromMs);
    }
    // Opens the file at `fromMs` and reads its first moments now, ahead of a
    // play from there, so that the play itself only gives its command and
    // holds nothing up. A play from elsewhere lets it go.
    virtual void Cue(int fromMs) { static_cast<void>(fromMs); }
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Rewind() = 0;
    virtual bool IsPlaying() const = 0;
    virtual int PositionMs() const = 0;
    virtual int LengthMs() const = 0;
    virtual bool CanRecord() const = 0;
    // Starts a new recording (no open file needed); Stop ends it, Save writes
    // it, Close without Save discards it.
    virtual bool Record() = 0;
    virtual bool Save(const QString& path) = 0;

    // Every command reaches the sound this much later, as the notes do on a
    // MIDI output with a latency, so that a recording played along stays with
    // them: started with a note, it is heard with it, and a pause stops both
    // at once. The position is the player's own, counted from the commands as
    // the notes' moments are, so a position read at a moment names the sound
    // heard with the notes of that moment. Set before the file is opened.
    void SetStartDelayMs(int ms) { startDelayMs_ = std::max(0, ms); }
    int StartDelayMs() const { return startDelayMs_; }

protected:
    int startDelayMs_ = 0;
};

// Where a wave player stands in its file, by the clock: what Play, Pause,
// Stop and Rewind do to the position, and how it runs on while playing, to
// the end of the file.
class WaveTimeline {
public:
    explicit WaveTimeline(Clock& clock) : clock_(clock) {}  // clock: not owned

    // At the start, halted.
    void Open(int lengthMs);
    void Close();
    bool IsOpen() const { return open_; }
    // Plays from `fromMs` (kept inside the file) or from where it stands, as
    // of `moment` (now when not given); the position it starts from, or
    // nullopt when nothing plays (closed, or at the end).
    std::optional<int> Play(std::optional<int> fromMs, std::optional<double> moment = std::nullopt);
    // Where a play from `fromMs` would start: kept inside the file.
    int Within(int fromMs) const { return std::clamp(fromMs, 0, LengthMs()); }
    // Pause and stop alike: halts where it is.
    void Halt();
    // Halts at the start.
    void Rewind();
    bool IsPlaying() const;
    int PositionMs() const;
    int LengthMs() const { return open_ ? lengthMs_ : 0; }

private:
    Clock& clock_;
    bool open_ = false;
    bool playing_ = false;
    int lengthMs_ = 0;
    int basePositionMs_ = 0;
    double playStartedAt_ = 0.0;
};

// Plays through the desktop's sound server, mixed into the program's one
// stream to it and rendered on that stream's own thread, so that its sound
// never waits for the thread that gives the commands (a playback holds the
// window's thread from one note to the next). A command lands on the sound as
// a note does on the synthesiser: given at a moment, it is heard the start
// delay later. The sound keeps to the clock as the notes do: after a stall of
// the server it goes on where the clock says, not where it stopped. The file
// is read as it plays, on a thread of its own: Open reads its header only.
// Without a server, or one that does not answer within half a second, Open
// fails. It cannot record.
class ServerWavePlayer : public WavePlayer {
public:
    explicit ServerWavePlayer(Clock& clock);  // clock: not owned
    ~ServerWavePlayer() override;

    void SetFile(const QString& path) override { nextFile_ = path; }
    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    void Play(std::optional<int> fromMs = std::nullopt) override;
    void PlayAt(int fromMs, double moment) override;
    void Cue(int fromMs) override;
    void Pause() override;
    void Stop() override;
    void Rewind() override;
    bool IsPlaying() const override { return timeline_.IsPlaying(); }
    int PositionMs() const override { return timeline_.PositionMs(); }
    int LengthMs() const override { return timeline_.LengthMs(); }
    bool CanRecord() const override { return false; }
    bool Record() override { return false; }
    bool Save(const QString&) override { return false; }

private:
    void Start(std::optional<int> fromMs, std::optional<double> moment);
    void Halt();

    Clock& clock_;
    QString nextFile_;
    WaveTimeline timeline_;
    std::unique_ptr<WaveVoice> voice_;
    // Renders the voice, mixed with every other sound of the program, on its
    // own thread.
    std::shared_ptr<SoundServerOutput> output_;
    int source_ = 0;
};

// Backed by files and driven by a clock: Open reads the header for the length,
// the position advances with the clock while playing, and Record "captures" the
// prepared file given to SetRecordingSource. Every command is logged, also one
// that had no effect because the device was closed; a cue is not a command.
class FileWavePlayer final : public WavePlayer {
public:
    struct Event {
        double time;
        QString command;
        std::optional<int> fromMs;
        int positionMs;
        // The moment a play was given for (PlayAt); else the time.
        double moment;
    };

    explicit FileWavePlayer(Clock& clock) : clock_(clock), timeline_(clock) {}  // clock: not owned

    void SetFile(const QString& path) override { nextFile_ = path; }
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return timeline_.IsOpen(); }
    void Play(std::optional<int> fromMs = std::nullopt) override;
    void PlayAt(int fromMs, double moment) override;
    void Cue(int fromMs) override;
    void Pause() override;
    void Stop() override;
    void Rewind() override;
    bool IsPlaying() const override { return timeline_.IsPlaying(); }
    int PositionMs() const override { return timeline_.PositionMs(); }
    int LengthMs() const override { return timeline_.LengthMs(); }
    bool CanRecord() const override { return canRecord_; }
    bool Record() override;
    bool Save(const QString& path) override;

    void SetRecordingSource(const QString& wavPath) { recordingSource_ = wavPath; }
    // A machine without a microphone; a disk that refuses the save.
    void SetCanRecord(bool can) { canRecord_ = can; }
    // An input device that is there but fails to open when recording starts.
    void SetRecordFails(bool fails) { recordFails_ = fails; }
    void SetSaveFails(bool fails) { saveFails_ = fails; }
    // Runs where the real device opens the file and reads its first moments:
    // at a cue, and at a play from a position that was not cued (a test can
    // make it take a while).
    void SetReading(std::function<void()> reading) { reading_ = std::move(reading); }
    const std::vector<Event>& Log() const { return log_; }

private:
    void Start(std::optional<int> fromMs, std::optional<double> moment);
    void Note(const QString& command, std::optional<int> fromMs = std::nullopt,
              std::optional<double> moment = std::nullopt);

    Clock& clock_;
    WaveTimeline timeline_;
    QString nextFile_;
    QString file_;
    QString recordingSource_;
    bool recording_ = false;
    bool recorded_ = false;
    bool canRecord_ = true;
    bool saveFails_ = false;
    bool recordFails_ = false;
    std::function<void()> reading_;
    std::optional<int> cuedMs_;
    std::vector<Event> log_;
};

// The real device: the sound server for playing, Qt Multimedia for recording,
// libsndfile for the files.
std::unique_ptr<WavePlayer> CreateQtWavePlayer(Clock& clock);  // clock: not owned

// Reads the length of a WAV file in ms through libsndfile; nullopt when unreadable.
std::optional<int> WaveFileLengthMs(const QString& path);

}  // namespace nuvelo
