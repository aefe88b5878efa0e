#include "platform/midi_out_stream.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/clock.h"

namespace nuvelo {

namespace {

bool IsNoteOn(const StreamMessage& m) { return (m.status & 0xF0) == 0x90 && m.data2 > 0; }

}  // namespace

SoundStream::SoundStream(Clock& clock, double sampleRate, double latency)
    : clock_(clock), sampleRate_(sampleRate), latency_(std::max(0.0, latency)) {
    due_.reserve(1024);
}

void SoundStream::Post(std::optional<double> idealTime, const StreamMessage& message) {
    std::lock_guard lock(mutex_);
    const bool timed = idealTime && std::isfinite(*idealTime) && latency_ > 0.0;
    queue_.push_back(Pending{message, timed ? idealTime : std::nullopt, 0, false});
}

void SoundStream::ObservePull(double now, double shownOrigin) {
    // A pull that comes late says nothing about the stream by itself (the
    // thread woke late): the pulls around it still show the device's pace. Only
    // when every pull for a while shows frames later than the stream reckons
    // (the device stopped pulling, or runs slower than the clock) does the
    // stream follow; an earlier one it follows at once.
    const auto half = static_cast<std::int64_t>(std::floor(now / (kPaceWindow / 2)));
    if (!pulled_ || half > half_ + 1) {
        // First pull, or the first after a silence longer than the window.
        earliestHalfBefore_ = std::numeric_limits<double>::infinity();
        earliestThisHalf_ = shownOrigin;
    } else if (half == half_ + 1) {
        earliestHalfBefore_ = earliestThisHalf_;
        earliestThisHalf_ = shownOrigin;
    } else {
        earliestThisHalf_ = std::min(earliestThisHalf_, shownOrigin);
    }
    half_ = std::max(half_, half);
    pulled_ = true;
    origin_ = std::min(earliestThisHalf_, earliestHalfBefore_);
}

void SoundStream::Render(int frames, StreamSynth& synth) {
    if (frames <= 0) {
        return;
    }
    std::int64_t start = 0;
    due_.clear();
    {
        std::lock_guard lock(mutex_);
        const double now = clock_.Now();
        start = claimed_;
        ObservePull(now, now - static_cast<double>(start) / sampleRate_);
        const std::int64_t end = start + frames;
        claimed_ = end;
        // In call order: each message lands on its own frame, or later when one
        // sent before it lands later.
        std::int64_t floor = start;
        while (!queue_.empty()) {
            Pending& p = queue_.front();
            std::int64_t frame = floor;
            if (p.idealTime) {
                const double target = std::round((*p.idealTime + latency_ - origin_) * sampleRate_);
                if (target < static_cast<double>(start)) {
                    p.late = true;
                    ++late_;
                    // A note meant for a moment the device never played (it
                    // stalled) is not struck now, all together with the others
                    // of that moment; what keeps the channels right still goes.
                    if (IsNoteOn(p.message) && static_cast<double>(start) - target > kSwallowed * sampleRate_) {
                        queue_.pop_front();
                        continue;
                    }
                } else if (target >= static_cast<double>(end)) {
                    break;
                } else {
                    frame = std::max(floor, static_cast<std::int64_t>(target));
                }
            }
            p.frame = frame;
            floor = frame;
            due_.push_back(p);
            queue_.pop_front();
        }
    }
    std::int64_t at = start;
    for (const Pending& p : due_) {
        if (p.frame > at) {
            synth.Render(static_cast<int>(at - start), static_cast<int>(p.frame - at));
            at = p.frame;
        }
        synth.Apply(p.message);
    }
    if (start + frames > at) {
        synth.Render(static_cast<int>(at - start), static_cast<int>(start + frames - at));
    }
    if (!due_.empty()) {
        std::lock_guard lock(mutex_);
        if (keepLandings_) {
            landings_.insert(landings_.end(), due_.begin(), due_.end());
        }
    }
}

int SoundStream::LateCount() const {
    std::lock_guard lock(mutex_);
    return late_;
}

std::int64_t SoundStream::FramesRendered() const {
    std::lock_guard lock(mutex_);
    return claimed_;
}

double SoundStream::FrameTime(std::int64_t frame) const {
    std::lock_guard lock(mutex_);
    return origin_ + static_cast<double>(frame) / sampleRate_;
}

void SoundStream::KeepLandings(bool keep) {
    std::lock_guard lock(mutex_);
    keepLandings_ = keep;
    if (keep) {
        landings_.reserve(8192);
    }
}

std::vector<SoundStream::Landing> SoundStream::Landings() const {
    std::lock_guard lock(mutex_);
    return landings_;
}

}  // namespace nuvelo
