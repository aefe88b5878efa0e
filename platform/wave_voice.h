#pragma once
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/midi_out_stream.h"

namespace nuvelo {

class Clock;
class WaveReader;

// How much of the file a wave voice reads at each play on the commanding
// thread, and how much it keeps read ahead of the play position.
struct WaveVoiceReading {
    double firstSeconds = 0.2;
    double aheadSeconds = 4.0;
};

// The sound of one wave file as an output's thread renders it. Each command
// (play from a frame, or halt) travels on a sound stream, which lands it on
// the frame that is heard at its moment plus the latency, following the
// device's real pace as the synthesiser's stream does. The file position
// belongs to a moment as a note does: after a stall of the device the sound
// goes on where its moments say, skipping what the stall swallowed, and when
// the stream's reckoning of the pace settles back (a device refilling its
// buffer after a stall) it waits for them, so it is never left ahead of the
// notes or behind them.
//
// A play is placed where it was meant to sound: the moment it was given for
// plus the latency. A command that reaches the sound later than that (the
// commanding thread woke late, or the output had already rendered that
// moment) starts as far into the play as the moment says, as after a
// stall, so that the sound is with the notes of that moment at once.
//
// The file is read as it plays, some seconds ahead of the play position, on
// a thread of the voice's own: the commanding thread reads only the first
// moments of each play, so that they are there when the command lands, and
// the output's thread only copies what was read. A play can be cued: the
// file opened and its first moments read ahead of the command (at a pause,
// before the note that resumes it), so that the command itself is quick.
// Memory does not grow with the file's length.
class WaveVoice final : public StreamSynth {
public:
    // How far the sound may stray from its moments before it skips ahead or
    // waits: more than the reckoning of the device's pace wavers by on a busy
    // machine, so only a real stall moves it.
    static constexpr double kStraySeconds = 0.010;
    using Reading = WaveVoiceReading;
    // Opens the file for reading at the output's rate (null when it cannot).
    using Opener = std::function<std::unique_ptr<WaveReader>(const QString& path, double sampleRate)>;

    // `frames`: the file's length at `sampleRate`, as its header gives it.
    WaveVoice(Clock& clock, QString path, double sampleRate, double latency, std::int64_t frames,
              Reading reading = {}, Opener open = {});
    ~WaveVoice() override;
    WaveVoice(const WaveVoice&) = delete;
    WaveVoice& operator=(const WaveVoice&) = delete;

    // On the commanding thread: plays from `fromFrame`, or halts (nullopt),
    // as of `moment` (a clock time no later than now; now when not given).
    // A play from where the last cue was takes what the cue read.
    void Post(std::optional<std::int64_t> fromFrame, std::optional<double> moment = std::nullopt);
    // On the commanding thread: opens the file at `fromFrame` and reads its
    // first moments now, for a play from there to come. A play from
    // elsewhere lets it go.
    void Cue(std::int64_t fromFrame);

    // On the output's thread: renders the next `frames` frames into the two
    // channels, which come zeroed; silent frames are left as they are.
    void Pull(int frames, float* left, float* right);

    void Apply(const StreamMessage&) override;
    void Render(int offset, int frames) override;

private:
    struct Segment;
    struct Command {
        std::optional<std::int64_t> from;
        Segment* segment = nullptr;
        // The moment it was given for.
        double moment = 0.0;
    };

    Segment* StartSegment(std::int64_t from);
    void LetGoOfCue();
    // Reads on until the segment holds `frames` ahead of its play position
    // (the end of the file, or a failure, ends it), or the voice closes;
    // false once it has ended.
    bool Fill(Segment& segment, std::int64_t frames, std::vector<float>& piece);
    void ReadAhead();
    // Frames to hold silent at `frame` because the sound is ahead of its
    // moments; skips ahead where it is behind them: by any amount at a play's
    // first frame, later only when it strays further than a wavering pace.
    int KeepToTheClock(std::int64_t frame, int frames);

    Clock& clock_;
    const QString path_;
    const double rate_;
    const std::int64_t frames_;
    const Reading reading_;
    const Opener open_;
    SoundStream stream_;

    std::mutex commandsMutex_;
    // Each posted command, in the order the stream hands them back.
    std::deque<Command> commands_;

    // The segments read ahead: one for each play that was posted and has not
    // yet been played out or replaced. Only the read-ahead thread frees them.
    std::mutex segmentsMutex_;
    std::condition_variable wake_;
    std::vector<std::unique_ptr<Segment>> segments_;
    // Read outside the lock too, so that closing never waits for the
    // read-ahead to read seconds of sound.
    std::atomic<bool> stopping_{false};
    std::thread reader_;
    // The commanding thread's: its piece buffer for the first moments, and
    // the play cued last, with the frame it plays from.
    std::vector<float> firstPiece_;
    Segment* cued_ = nullptr;
    std::int64_t cuedFrom_ = 0;

    // The output's thread alone.
    float* left_ = nullptr;
    float* right_ = nullptr;
    std::int64_t pullStart_ = 0;
    std::int64_t renderedTo_ = 0;
    Segment* playing_ = nullptr;
    std::int64_t cursor_ = 0;
    std::int64_t anchorCursor_ = 0;
    double anchorTime_ = 0.0;
    // The play has not rendered a frame yet.
    bool starting_ = false;
};

}  // namespace nuvelo
