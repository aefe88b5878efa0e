#pragma once
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/midi_out_stream.h"

namespace nuvelo {

class Clock;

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
// The file is read as it plays, some seconds ahead of the play position, on
// a thread of the voice's own: the commanding thread reads only the first
// moments of each play, so that they are there when the command lands, and
// the output's thread only copies what was read. Memory does not grow with
// the file's length.
class WaveVoice final : public StreamSynth {
public:
    // How far the sound may stray from its moments before it skips ahead or
    // waits: more than the reckoning of the device's pace wavers by on a busy
    // machine, so only a real stall moves it.
    static constexpr double kStraySeconds = 0.010;
    using Reading = WaveVoiceReading;

    // `frames`: the file's length at `sampleRate`, as its header gives it.
    WaveVoice(Clock& clock, QString path, double sampleRate, double latency, std::int64_t frames,
              Reading reading = {});
    ~WaveVoice() override;
    WaveVoice(const WaveVoice&) = delete;
    WaveVoice& operator=(const WaveVoice&) = delete;

    // On the commanding thread: plays from `fromFrame`, or halts (nullopt).
    void Post(std::optional<std::int64_t> fromFrame);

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
    };

    Segment* StartSegment(std::int64_t from);
    // Reads on until the segment holds `frames` ahead of its play position
    // (the end of the file, or a failure, ends it), or the voice closes;
    // false once it has ended.
    bool Fill(Segment& segment, std::int64_t frames, std::vector<float>& piece);
    void ReadAhead();
    // Frames to hold silent at `frame` because the sound is ahead of its
    // moments; skips ahead where it is behind them.
    int KeepToTheClock(std::int64_t frame, int frames);

    Clock& clock_;
    const QString path_;
    const double rate_;
    const std::int64_t frames_;
    const Reading reading_;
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
    // The commanding thread's piece buffer for the first moments.
    std::vector<float> firstPiece_;

    // The output's thread alone.
    float* left_ = nullptr;
    float* right_ = nullptr;
    std::int64_t pullStart_ = 0;
    std::int64_t renderedTo_ = 0;
    Segment* playing_ = nullptr;
    std::int64_t cursor_ = 0;
    std::int64_t anchorCursor_ = 0;
    double anchorTime_ = 0.0;
};

}  // namespace nuvelo
