/*
 * Tracks a play position in milliseconds against the clock. While stopped, the position is
 * basePositionMs_; while playing, it is that base plus the clock time since playStartedAt_, worked
 * out on each call and capped at the length. Before Open and after Close, the calls do nothing or
 * report 0.
 */
#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/wave_player.h"

namespace nuvelo {

void WaveTimeline::Open(int lengthMs) {
    open_ = true;
    playing_ = false;
    lengthMs_ = std::max(0, lengthMs);
    basePositionMs_ = 0;
}

void WaveTimeline::Close() {
    open_ = false;
    playing_ = false;
    basePositionMs_ = 0;
}

std::optional<int> WaveTimeline::Play(std::optional<int> fromMs, std::optional<double> moment) {
    if (!open_) {
        return std::nullopt;
    }
    const int from = fromMs ? Within(*fromMs) : PositionMs();
    basePositionMs_ = from;
    // A moment later than now is pulled back to now, so the position never counts from the future.
    playStartedAt_ = std::min(moment.value_or(clock_.Now()), clock_.Now());
    playing_ = from < lengthMs_;
    return playing_ ? std::optional<int>(from) : std::nullopt;
}

void WaveTimeline::Halt() {
    if (open_ && playing_) {
        basePositionMs_ = PositionMs();
        playing_ = false;
    }
}

void WaveTimeline::Rewind() {
    // Going to the start halts a playing device, as a seek does.
    if (open_) {
        playing_ = false;
        basePositionMs_ = 0;
    }
}

bool WaveTimeline::IsPlaying() const { return open_ && playing_ && PositionMs() < lengthMs_; }

int WaveTimeline::PositionMs() const {
    if (!open_) {
        return 0;
    }
    if (!playing_) {
        return basePositionMs_;
    }
    const double elapsedMs = (clock_.Now() - playStartedAt_) * 1000.0;
    // The 1e-6 keeps an elapsed time that lands a hair under a whole millisecond in floating point
    // from losing that millisecond.
    return static_cast<int>(std::min<double>(lengthMs_, basePositionMs_ + std::floor(elapsedMs + 1e-6)));
}

}  // namespace nuvelo
