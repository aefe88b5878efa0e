#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace nuvelo {

class Clock;

struct StreamMessage {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    bool operator==(const StreamMessage&) const = default;
};

// What a sound stream drives: the synthesiser writing into the buffer of the
// current pull, or a stand-in in tests.
class StreamSynth {
public:
    virtual ~StreamSynth() = default;
    virtual void Apply(const StreamMessage& message) = 0;
    // Renders `frames` frames into the current buffer, starting `offset`
    // frames into it.
    virtual void Render(int offset, int frames) = 0;
};

// Places MIDI messages on a synthesiser's sound stream by the clock, so that a
// note sounds when it was meant to and not when the sending thread happened to
// wake up. The audio side pulls the stream at the device's pace; each pull
// shows which clock time its frames belong to. A message with an ideal time t
// lands on the frame the stream renders at t + latency, to the frame, however
// late the sender was, as long as it was late by less than the latency (less
// one pull). A message later than that, and a message without an ideal time,
// lands as soon as it can: at the start of the next pull, but never before a
// message sent earlier, so that call order holds and a note-off never
// overtakes its note-on. Only one thread sends and one thread pulls.
//
// The clock time of the frames follows the device's real pace: a pull that
// comes late only once (the audio thread woke late) moves nothing, while a
// device that stops pulling for a while (its start, an underrun, a sound
// server held up) or runs slower than the clock moves the frames later within
// a fraction of a second, so nothing after a stall stays late. The notes meant
// for the time of a stall are lost with its sound.
class SoundStream {
public:
    // A message with the frame it is to land (or landed) on.
    struct Landing {
        StreamMessage message;
        std::optional<double> idealTime;
        std::int64_t frame = 0;
        bool late = false;
    };

    // How long pulls have to show a later pace before the stream follows it:
    // longer than a late wake-up of the audio thread, short enough that the
    // notes after a stall are back on time at once.
    static constexpr double kPaceWindow = 0.15;
    // A note-on that reaches the sound this much later than its frame was
    // meant for a moment a stall swallowed: it is dropped, not struck late.
    static constexpr double kSwallowed = 0.15;

    // latency 0 sends every message at once, as a port without a stream would.
    SoundStream(Clock& clock, double sampleRate, double latency);  // clock: not owned

    double SampleRate() const { return sampleRate_; }
    double Latency() const { return latency_; }

    // Sender side.
    void Post(std::optional<double> idealTime, const StreamMessage& message);

    // Audio side: renders the next `frames` frames of the stream, applying each
    // message that falls among them at its own frame.
    void Render(int frames, StreamSynth& synth);

    // Messages with an ideal time that came too late to be placed on it.
    int LateCount() const;
    std::int64_t FramesRendered() const;
    // The clock time the stream renders frame `frame` at, as it reckons now.
    double FrameTime(std::int64_t frame) const;

    // Keeps a record of where every message landed (for measurements).
    void KeepLandings(bool keep);
    std::vector<Landing> Landings() const;

private:
    using Pending = Landing;

    // Takes the clock time of frame 0 that a pull at `now` shows.
    void ObservePull(double now, double shownOrigin);

    Clock& clock_;
    const double sampleRate_;
    const double latency_;

    mutable std::mutex mutex_;
    // In call order; a message's frame is worked out when a pull reaches it,
    // from the pace the stream knows then.
    std::deque<Pending> queue_;
    // Frames handed to a pull so far: the end of the pull in progress, or of
    // the last one. A message cannot land before this frame any more.
    std::int64_t claimed_ = 0;
    // The clock time of frame 0: the earliest that the pulls of the last
    // kPaceWindow or so have shown, kept for the current and the previous half
    // window (numbered by the clock), so a pull that comes late only once
    // changes nothing.
    double origin_ = 0.0;
    std::int64_t half_ = 0;
    double earliestThisHalf_ = 0.0;
    double earliestHalfBefore_ = 0.0;
    bool pulled_ = false;
    int late_ = 0;
    bool keepLandings_ = false;
    std::vector<Landing> landings_;

    // Owned by the audio side between the locks of one pull.
    std::vector<Pending> due_;
};

}  // namespace nuvelo
