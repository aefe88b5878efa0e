#include "platform/midi_out_stream.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace nuvelo {

namespace {

// A pull that comes late says nothing about the stream (the thread woke late);
// one that comes early shows the stream runs ahead. So the stream's origin is
// the earliest any pull has shown, allowed to move later by this much a second,
// which follows a sound card whose crystal runs slower than the clock without
// letting the lateness of single pulls move the notes.
constexpr double kOriginCreepPerSecond = 1e-4;

}  // namespace

SoundStream::SoundStream(Clock& clock, double sampleRate, double latency)
    : clock_(clock), sampleRate_(sampleRate), latency_(std::max(0.0, latency)) {
    due_.reserve(1024);
}

void SoundStream::Post(std::optional<double> idealTime, const StreamMessage& message) {
    std::lock_guard lock(mutex_);
    Pending p{message, idealTime, claimed_, false};
    bool atOnce = !(idealTime && std::isfinite(*idealTime) && latency_ > 0.0 && pulled_);
    if (!atOnce) {
        const double target = std::round((*idealTime + latency_ - origin_) * sampleRate_);
        if (target < static_cast<double>(claimed_)) {
            p.late = true;
            ++late_;
            atOnce = true;
        } else {
            const auto frame = static_cast<std::int64_t>(target);
            p.frame = queue_.empty() ? frame : std::max(frame, queue_.back().frame);
        }
    }
    if (atOnce) {
        // Everything still waiting goes first, so that call order holds.
        for (Pending& q : queue_) {
            q.frame = claimed_;
        }
    }
    queue_.push_back(p);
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
        const double origin = now - static_cast<double>(start) / sampleRate_;
        origin_ = pulled_ ? std::min(origin, origin_ + kOriginCreepPerSecond * (now - lastPullAt_)) : origin;
        lastPullAt_ = now;
        pulled_ = true;
        claimed_ = start + frames;
        while (!queue_.empty() && queue_.front().frame < claimed_) {
            due_.push_back(queue_.front());
            queue_.pop_front();
        }
    }
    std::int64_t at = start;
    for (const Pending& p : due_) {
        const std::int64_t frame = std::max(p.frame, at);
        if (frame > at) {
            synth.Render(static_cast<int>(at - start), static_cast<int>(frame - at));
            at = frame;
        }
        synth.Apply(p.message);
    }
    if (start + frames > at) {
        synth.Render(static_cast<int>(at - start), static_cast<int>(start + frames - at));
    }
    if (!due_.empty()) {
        std::lock_guard lock(mutex_);
        if (keepLandings_) {
            for (Pending p : due_) {
                p.frame = std::max(p.frame, start);
                landings_.push_back(p);
            }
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
