#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct sf_private_tag;
struct SF_INFO;
struct SRC_STATE_tag;

namespace nuvelo {

// Opens the wave file at `path` for reading, and fills `info` from its
// header; null when it is no regular file (a pipe would hold the caller until
// something writes to it) or not a sound file.
sf_private_tag* OpenWaveForReading(const QString& path, SF_INFO& info);

// Reads a wave file a piece at a time, at the rate the output plays: a file at
// another rate is converted as it is read, with the converter's state carried
// from one piece to the next, so that nothing of the file is held beyond the
// piece asked for. Opening reads the header only. One thread at a time.
class WaveReader {
public:
    // Null when the file cannot be read or is not mono or stereo.
    static std::unique_ptr<WaveReader> Open(const QString& path, double outputRate);
    ~WaveReader();
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;

    int Channels() const { return channels_; }
    // The file's length at the output's rate.
    std::int64_t Frames() const { return frames_; }

    // Goes to frame `frame` (at the output's rate). False where the file
    // cannot go there; then reading gives nothing.
    bool Seek(std::int64_t frame);
    // Reads the next frames, `Channels()` values a frame, into `out`: all
    // `frames` of them but at the end of the file, 0 after it, -1 when the
    // file or the conversion fails.
    int Read(float* out, int frames);

private:
    WaveReader() = default;
    bool Refill();

    sf_private_tag* file_ = nullptr;
    // Null when the file is at the output's rate.
    SRC_STATE_tag* converter_ = nullptr;
    int channels_ = 0;
    int fileRate_ = 0;
    double outputRate_ = 0.0;
    std::int64_t fileFrames_ = 0;
    std::int64_t frames_ = 0;
    // The file's frames read but not yet converted.
    std::vector<float> input_;
    std::size_t inputAt_ = 0;
    std::size_t inputLeft_ = 0;
    bool inputEnded_ = false;
    bool failed_ = false;
};

}  // namespace nuvelo
