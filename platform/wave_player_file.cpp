/*
 * Implements the file-backed wave player used without a real device, plus the WAV length probe the
 * real players share. Each command changes the WaveTimeline first and then goes through Note,
 * which logs it with the clock time and the position. Cue only remembers the clamped position and
 * runs the reading hook. Recording is kept in two flags: Record arms it, Stop or Save finishes it,
 * and Save copies the prepared source file to the target.
 */
#include <QFile>
#include <algorithm>
#include <cmath>
#include <sndfile.h>

#include "platform/clock.h"
#include "platform/wave_player.h"
#include "platform/wave_reader.h"

namespace nuvelo {

std::optional<int> WaveFileLengthMs(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = OpenWaveForReading(path, info);
    if (!file) {
        return std::nullopt;
    }
    sf_close(file);
    // The handle is already closed, so a bad rate leaks nothing, and a zero rate never reaches the
    // division.
    if (info.samplerate <= 0) {
        return std::nullopt;
    }
    // Frames to milliseconds, rounded: 44100 frames at 22050 Hz give 2000 ms.
    return static_cast<int>(std::llround(static_cast<double>(info.frames) * 1000.0 / info.samplerate));
}

bool FileWavePlayer::Open() {
    // A reopen always starts closed and drops any cue, so a file that cannot be read leaves the
    // player closed; the Open is logged either way.
    timeline_.Close();
    cuedMs_.reset();
    file_ = nextFile_;
    if (const std::optional<int> length = WaveFileLengthMs(file_)) {
        timeline_.Open(*length);
    }
    Note("Open");
    return timeline_.IsOpen();
}

void FileWavePlayer::Close() {
    timeline_.Close();
    cuedMs_.reset();
    recording_ = false;
    recorded_ = false;
    Note("Close");
}

void FileWavePlayer::Start(std::optional<int> fromMs, std::optional<double> moment) {
    // Any play uses up the cue. The reading hook runs only for a seek to a place other than the
    // cued one, compared after clamping into the file: cued at 500, Play(500) skips it and
    // Play(600) runs it. A play without a position never reads.
    const std::optional<int> cued = std::exchange(cuedMs_, std::nullopt);
    if (fromMs && timeline_.IsOpen() && cued != timeline_.Within(*fromMs) && reading_) {
        reading_();
    }
    timeline_.Play(fromMs, moment);
    Note("Play", fromMs, moment);
}

void FileWavePlayer::Play(std::optional<int> fromMs) { Start(fromMs, std::nullopt); }

void FileWavePlayer::PlayAt(int fromMs, double moment) { Start(fromMs, moment); }

void FileWavePlayer::Cue(int fromMs) {
    // Cueing the same clamped position again does nothing, so the hook runs once for each new
    // position.
    if (!timeline_.IsOpen() || cuedMs_ == timeline_.Within(fromMs)) {
        return;
    }
    cuedMs_ = timeline_.Within(fromMs);
    if (reading_) {
        reading_();
    }
}

void FileWavePlayer::Pause() {
    timeline_.Halt();
    Note("Pause");
}

void FileWavePlayer::Stop() {
    // Stop keeps the position, like a pause.
    timeline_.Halt();
    // Stop ends a take in progress and makes it available to Save.
    if (recording_) {
        recording_ = false;
        recorded_ = true;
    }
    Note("Stop");
}

void FileWavePlayer::Rewind() {
    timeline_.Rewind();
    Note("Rewind");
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
    // Save fails without a finished take or when the prepared source is missing. The target is
    // removed first because QFile::copy does not overwrite an existing file.
    if (saveFails_ || !recorded_ || recordingSource_.isEmpty() || !QFile::exists(recordingSource_)) {
        return false;
    }
    QFile::remove(path);
    return QFile::copy(recordingSource_, path);
}

void FileWavePlayer::Note(const QString& command, std::optional<int> fromMs, std::optional<double> moment) {
    // The moment falls back to the clock time, so only PlayAt entries have a moment that differs
    // from their time.
    log_.push_back({clock_.Now(), command, fromMs, PositionMs(), moment.value_or(clock_.Now())});
}

}  // namespace nuvelo
