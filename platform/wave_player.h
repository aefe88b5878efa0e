#pragma once
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace nuvelo {

class Clock;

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

    // Sound started by Play comes out this much later (a resumed pause
    // excepted), as the notes do on a MIDI output with a latency, so that a
    // recording played along stays with them. The position counts from when
    // the sound starts.
    void SetStartDelayMs(int ms) { startDelayMs_ = std::max(0, ms); }
    int StartDelayMs() const { return startDelayMs_; }

protected:
    int startDelayMs_ = 0;
};

// Backed by files and driven by a clock: Open reads the header for the length,
// the position advances with the clock while playing, and Record "captures" the
// prepared file given to SetRecordingSource. Every command is logged, also one
// that had no effect because the device was closed.
class FileWavePlayer final : public WavePlayer {
public:
    struct Event {
        double time;
        QString command;
        std::optional<int> fromMs;
        int positionMs;
    };

    explicit FileWavePlayer(Clock& clock) : clock_(clock) {}  // clock: not owned

    void SetFile(const QString& path) override { nextFile_ = path; }
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    void Play(std::optional<int> fromMs = std::nullopt) override;
    void Pause() override;
    void Stop() override;
    void Rewind() override;
    bool IsPlaying() const override;
    int PositionMs() const override;
    int LengthMs() const override { return open_ ? lengthMs_ : 0; }
    bool CanRecord() const override { return canRecord_; }
    bool Record() override;
    bool Save(const QString& path) override;

    void SetRecordingSource(const QString& wavPath) { recordingSource_ = wavPath; }
    // A machine without a microphone; a disk that refuses the save.
    void SetCanRecord(bool can) { canRecord_ = can; }
    // An input device that is there but fails to open when recording starts.
    void SetRecordFails(bool fails) { recordFails_ = fails; }
    void SetSaveFails(bool fails) { saveFails_ = fails; }
    const std::vector<Event>& Log() const { return log_; }

private:
    void Note(const QString& command, std::optional<int> fromMs = std::nullopt);

    Clock& clock_;
    QString nextFile_;
    QString file_;
    QString recordingSource_;
    bool open_ = false;
    bool playing_ = false;
    bool recording_ = false;
    bool recorded_ = false;
    bool canRecord_ = true;
    bool saveFails_ = false;
    bool recordFails_ = false;
    int lengthMs_ = 0;
    int basePositionMs_ = 0;
    double playStartedAt_ = 0.0;
    std::vector<Event> log_;
};

// The real device: Qt Multimedia for sound, libsndfile for the files.
std::unique_ptr<WavePlayer> CreateQtWavePlayer();

// Reads the length of a WAV file in ms through libsndfile; nullopt when unreadable.
std::optional<int> WaveFileLengthMs(const QString& path);

}  // namespace nuvelo
