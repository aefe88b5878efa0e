#include "platform/wave_voice.h"

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/clock.h"
#include "platform/wave_reader.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcVoice, "nuvelo.wave.voice", QtWarningMsg)

// The token a command travels as on the sound stream; what it does waits in
// the voice's own queue.
constexpr StreamMessage kCommand{0x01, 0, 0};

// The file's frames read at a time ahead of the play position.
constexpr int kPieceFrames = 4096;

// How often the read-ahead looks whether the sound has used up some of what
// it read, while something plays.
constexpr auto kReadAheadTurn = std::chrono::milliseconds(25);

}  // namespace

// What one play of the file has read: frames [low, high) at the output's
// rate, in a ring that holds the few seconds ahead of the play position.
struct WaveVoice::Segment {
    Segment(std::unique_ptr<WaveReader> r, std::int64_t from, std::int64_t capacityFrames)
        : reader(std::move(r)),
          channels(reader->Channels()),
          capacity(capacityFrames),
          ring(static_cast<std::size_t>(capacityFrames) * static_cast<std::size_t>(channels)),
          low(from),
          high(from) {}

    // Appends `count` frames at `high`; the ring has room for them.
    void Append(const float* piece, int count) {
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>((high + i) % capacity) * static_cast<std::size_t>(channels);
            std::copy_n(piece + static_cast<std::size_t>(i) * static_cast<std::size_t>(channels), channels,
                        ring.begin() + static_cast<long>(at));
        }
        high += count;
    }

    // The output's thread: copies frames [from, from + count) that were read
    // into the two channels, the rest left silent, and lets go of what comes
    // before `from + count`. True once the file has ended there.
    bool Take(std::int64_t from, int count, float* left, float* right, bool* restarted) {
        std::lock_guard lock(mutex);
        const std::int64_t first = std::max(from, low);
        const std::int64_t last = std::min(from + count, high);
        for (std::int64_t f = first; f < last; ++f) {
            const auto at = static_cast<std::size_t>(f % capacity) * static_cast<std::size_t>(channels);
            const auto i = static_cast<std::size_t>(f - from);
            left[i] = ring[at];
            right[i] = ring[at + static_cast<std::size_t>(channels) - 1];
        }
        low = std::clamp(from + count, low, high);
        const std::int64_t wanted = from + count;
        // Where the sound skipped far beyond what was read (a long stall), the
        // reading starts again there rather than reading its way up to it.
        *restarted = !ended && !restartAt && wanted - high > capacity / 4;
        if (*restarted) {
            restartAt = wanted;
        }
        return ended && wanted >= high;
    }

    // The read-ahead's alone, once the segment is handed to it.
    const std::unique_ptr<WaveReader> reader;
    const int channels;
    const std::int64_t capacity;

    std::mutex mutex;
    std::vector<float> ring;
    std::int64_t low;
    std::int64_t high;
    // `high` is the end of the file (or where reading it failed).
    bool ended = false;
    // The sound skipped far beyond what was read: read on from here.
    std::optional<std::int64_t> restartAt;
    // Played out or replaced; set by the output's thread, which no longer
    // looks at it.
    std::atomic<bool> retired{false};
};

WaveVoice::WaveVoice(Clock& clock, QString path, double sampleRate, double latency, std::int64_t frames,
                     Reading reading, Opener open)
    : clock_(clock),
      path_(std::move(path)),
      rate_(sampleRate),
      frames_(frames),
      reading_(reading),
      open_(open ? std::move(open) : Opener(&WaveReader::Open)),
      stream_(clock, sampleRate, latency) {}

WaveVoice::~WaveVoice() {
    {
        std::lock_guard lock(segmentsMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (reader_.joinable()) {
        reader_.join();
    }
}

bool WaveVoice::Fill(Segment& s, std::int64_t frames, std::vector<float>& piece) {
    while (!stopping_) {
        std::optional<std::int64_t> seekTo;
        int want = 0;
        {
            std::lock_guard lock(s.mutex);
            if (s.restartAt) {
                seekTo = std::exchange(s.restartAt, std::nullopt);
                s.low = s.high = *seekTo;
                s.ended = false;
            }
            if (s.ended) {
                return false;
            }
            const std::int64_t room = std::min(s.capacity, frames) - (s.high - s.low);
            if (room < kPieceFrames && !seekTo) {
                return true;
            }
            want = static_cast<int>(std::clamp<std::int64_t>(room, 1, kPieceFrames));
        }
        piece.resize(static_cast<std::size_t>(want) * static_cast<std::size_t>(s.channels));
        const bool sought = !seekTo || s.reader->Seek(*seekTo);
        const int read = sought ? s.reader->Read(piece.data(), want) : -1;
        std::lock_guard lock(s.mutex);
        if (s.restartAt) {
            // The sound skipped meanwhile: this piece is not where it is wanted.
            continue;
        }
        if (read > 0) {
            s.Append(piece.data(), read);
        }
        if (read < want) {
            // The end of the file, or a file that can be read no further:
            // the sound ends where the reading did.
            s.ended = true;
            return false;
        }
    }
    return true;
}

WaveVoice::Segment* WaveVoice::StartSegment(std::int64_t from) {
    std::unique_ptr<WaveReader> reader = open_(path_, rate_);
    if (!reader || !reader->Seek(from)) {
        qCDebug(lcVoice) << "cannot play" << path_ << "from frame" << from;
        return nullptr;
    }
    const auto ahead = std::max<std::int64_t>(kPieceFrames, std::llround(reading_.aheadSeconds * rate_));
    auto segment = std::make_unique<Segment>(std::move(reader), from, ahead);
    // The first moments now, so that they are there when the command lands.
    Fill(*segment, std::llround(reading_.firstSeconds * rate_), firstPiece_);
    Segment* s = segment.get();
    {
        std::lock_guard lock(segmentsMutex_);
        segments_.push_back(std::move(segment));
        if (!reader_.joinable()) {
            reader_ = std::thread([this] { ReadAhead(); });
        }
    }
    wake_.notify_all();
    return s;
}

void WaveVoice::ReadAhead() {
    std::vector<float> piece;
    std::vector<Segment*> reading;
    std::unique_lock lock(segmentsMutex_);
    while (!stopping_) {
        std::erase_if(segments_, [](const auto& s) { return s->retired.load(); });
        reading.clear();
        for (const auto& s : segments_) {
            reading.push_back(s.get());
        }
        lock.unlock();
        bool more = false;
        for (Segment* s : reading) {
            more = Fill(*s, s->capacity, piece) || more;
        }
        lock.lock();
        if (stopping_) {
            break;
        }
        if (more) {
            wake_.wait_for(lock, kReadAheadTurn);
        } else if (!segments_.empty()) {
            // All read to the end: only to let go of what has played out.
            wake_.wait_for(lock, kReadAheadTurn * 20);
        } else {
            wake_.wait(lock);
        }
    }
}

void WaveVoice::LetGoOfCue() {
    if (Segment* cued = std::exchange(cued_, nullptr)) {
        cued->retired = true;
        wake_.notify_all();
    }
}

void WaveVoice::Cue(std::int64_t fromFrame) {
    if (cued_ && cuedFrom_ == fromFrame) {
        return;
    }
    LetGoOfCue();
    if (fromFrame >= 0 && fromFrame < frames_) {
        cued_ = StartSegment(fromFrame);
        cuedFrom_ = fromFrame;
    }
}

void WaveVoice::Post(std::optional<std::int64_t> fromFrame, std::optional<double> moment) {
    // The command belongs to the moment it was given for, not to the end of
    // the reading that starts it.
    const double given = moment.value_or(clock_.Now());
    Segment* segment = nullptr;
    if (fromFrame) {
        if (cued_ && cuedFrom_ == *fromFrame) {
            segment = std::exchange(cued_, nullptr);
        } else {
            LetGoOfCue();
            segment = *fromFrame < frames_ ? StartSegment(*fromFrame) : nullptr;
        }
    }
    {
        std::lock_guard lock(commandsMutex_);
        commands_.push_back({segment ? fromFrame : std::nullopt, segment, given});
    }
    stream_.Post(given, kCommand);
}

void WaveVoice::Pull(int frames, float* left, float* right) {
    left_ = left;
    right_ = right;
    pullStart_ = stream_.FramesRendered();
    renderedTo_ = pullStart_;
    stream_.Render(frames, *this);
}

void WaveVoice::Apply(const StreamMessage&) {
    Command command;
    {
        std::lock_guard lock(commandsMutex_);
        if (commands_.empty()) {
            return;
        }
        command = commands_.front();
        commands_.pop_front();
    }
    if (playing_) {
        playing_->retired = true;
    }
    playing_ = command.segment;
    if (playing_) {
        cursor_ = anchorCursor_ = *command.from;
        // Placed where it was meant to sound, also when it lands later: then
        // its first frame is already as far into the play as the moment
        // says. Without a latency nothing is placed: it plays as it lands.
        anchorTime_ = stream_.Latency() > 0.0 ? command.moment + stream_.Latency() : stream_.FrameTime(renderedTo_);
        starting_ = true;
    }
}

int WaveVoice::KeepToTheClock(std::int64_t frame, int frames) {
    const double at = stream_.FrameTime(frame);
    const double behind = static_cast<double>(anchorCursor_) + (at - anchorTime_) * rate_ - static_cast<double>(cursor_);
    // A play that starts late starts where its moment is, to the frame.
    const double stray = std::exchange(starting_, false) ? 0.5 : kStraySeconds * rate_;
    if (behind > stray) {
        cursor_ += std::llround(behind);
    } else if (behind < -stray) {
        return static_cast<int>(std::min<double>(frames, std::round(-behind)));
    }
    return 0;
}

void WaveVoice::Render(int offset, int frames) {
    renderedTo_ = pullStart_ + offset + frames;
    if (!playing_) {
        return;
    }
    const int held = KeepToTheClock(pullStart_ + offset, frames);
    const int count = frames - held;
    if (count <= 0) {
        return;
    }
    bool restarted = false;
    const bool ended =
        cursor_ >= frames_ || playing_->Take(cursor_, count, left_ + offset + held, right_ + offset + held, &restarted);
    cursor_ += count;
    if (restarted) {
        wake_.notify_one();
    }
    if (ended) {
        playing_->retired = true;
        playing_ = nullptr;
    }
}

}  // namespace nuvelo
