#include <QFile>
#include <algorithm>
#include <cmath>
#include <sndfile.h>

#include "platform/clock.h"
#include "platform/wave_player.h"

namespace nuvelo {

std::optional<int> WaveFileLengthMs(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        return std::nullopt;
    }
    sf_close(file);
    if (info.samplerate <= 0) {
        return std::nullopt;
    }
    return static_cast<int>(std::llround(static_cast<double>(info.frames) * 1000.0 / info.samplerate));
}

bool FileWavePlayer::Open() {
    open_ = false;
    playing_ = false;
    basePositionMs_ = 0;
    file_ = nextFile_;
    const std::optional<int> length = WaveFileLengthMs(file_);
    if (length) {
        open_ = true;
        lengthMs_ = *length;
    }
    Note("Open");
    return open_;
}

void FileWavePlayer::Close() {
    open_ = false;
    playing_ = false;
    recording_ = false;
    recorded_ = false;
    basePositionMs_ = 0;
    Note("Close");
}

void FileWavePlayer::Play(std::optional<int> fromMs) {
    if (open_) {
        const int from = fromMs ? std::clamp(*fromMs, 0, lengthMs_) : PositionMs();
        basePositionMs_ = from;
        playStartedAt_ = clock_.Now() + startDelayMs_ / 1000.0;
        playing_ = from < lengthMs_;
    }
    Note("Play", fromMs);
}

void FileWavePlayer::Pause() {
    if (open_ && playing_) {
        basePositionMs_ = PositionMs();
        playing_ = false;
    }
    Note("Pause");
}

void FileWavePlayer::Stop() {
    // Stop keeps the position, like a pause.
    if (open_ && playing_) {
        basePositionMs_ = PositionMs();
        playing_ = false;
    }
    if (recording_) {
        recording_ = false;
        recorded_ = true;
    }
    Note("Stop");
}

void FileWavePlayer::Rewind() {
    // Going to the start halts a playing device, as a seek does.
    if (open_) {
        playing_ = false;
        basePositionMs_ = 0;
    }
    Note("Rewind");
}

bool FileWavePlayer::IsPlaying() const { return open_ && playing_ && PositionMs() < lengthMs_; }

int FileWavePlayer::PositionMs() const {
    if (!open_) {
        return 0;
    }
    if (!playing_) {
        return basePositionMs_;
    }
    const double elapsedMs = std::max(0.0, (clock_.Now() - playStartedAt_) * 1000.0);
    return static_cast<int>(std::min<double>(lengthMs_, basePositionMs_ + std::floor(elapsedMs + 1e-6)));
}

bool FileWavePlayer::Record() {
    Note("Record");
    if (!canRecord_ || recordFails_) {
        return false;
    }
    recording_ = true;
    recorded_ = false;
    return true;
}

bool FileWavePlayer::Save(const QString& path) {
    Note("Save");
    if (recording_) {
        recording_ = false;
        recorded_ = true;
    }
    if (saveFails_ || !recorded_ || recordingSource_.isEmpty() || !QFile::exists(recordingSource_)) {
        return false;
    }
    QFile::remove(path);
    return QFile::copy(recordingSource_, path);
}

void FileWavePlayer::Note(const QString& command, std::optional<int> fromMs) {
    log_.push_back({clock_.Now(), command, fromMs, PositionMs()});
}

}  // namespace nuvelo
