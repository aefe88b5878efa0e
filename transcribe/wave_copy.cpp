#include "transcribe/wave_copy.h"


#include <sndfile.h>

#include <vector>

#include "platform/file_commit.h"
#include "platform/wave_reader.h"

namespace nuvelo {

namespace {

// The byte rate of 8-bit mono is the sample rate, and the analysis reads it
// from 16 bits.
constexpr int HighestSampleRate = 65535;

// Closes a libsndfile handle on every path.
struct SoundFile {
    SNDFILE* handle = nullptr;
    ~SoundFile() {
        if (handle != nullptr) {
            sf_close(handle);
        }
    }
};

}  // namespace

AnalysisCopyResult WriteAnalysisCopy(const QString& source, const QString& target) {
    SF_INFO inInfo{};
    SoundFile in;
    in.handle = OpenWaveForReading(source, inInfo);
    if (in.handle == nullptr || inInfo.channels < 1 || inInfo.samplerate < 1) {
        return AnalysisCopyResult::Unreadable;
    }
    if (inInfo.samplerate > HighestSampleRate) {
        return AnalysisCopyResult::RateTooHigh;
    }
    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = 1;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    // The copy replaces the target only once it is whole; the target may be
    // the source itself.
    FileCommit commit(target);
    SoundFile out;
    out.handle = commit.Ok() ? sf_open_fd(commit.Handle(), SFM_WRITE, &outInfo, SF_FALSE) : nullptr;
    if (out.handle == nullptr) {
        return AnalysisCopyResult::WriteFailed;
    }
    sf_command(out.handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    constexpr sf_count_t Frames = 4096;
    const auto channels = static_cast<std::size_t>(inInfo.channels);
    std::vector<double> frames(static_cast<std::size_t>(Frames) * channels);
    std::vector<double> mono(static_cast<std::size_t>(Frames));
    for (;;) {
        const sf_count_t got = sf_readf_double(in.handle, frames.data(), Frames);
        if (got <= 0) {
            break;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            double sum = 0;
            for (std::size_t c = 0; c < channels; ++c) {
                sum += frames[static_cast<std::size_t>(i) * channels + c];
            }
            mono[static_cast<std::size_t>(i)] = sum / double(channels);
        }
        if (sf_writef_double(out.handle, mono.data(), got) != got) {
            return AnalysisCopyResult::WriteFailed;
        }
    }
    // Closing writes the header's sizes.
    const bool written = sf_error(out.handle) == SF_ERR_NO_ERROR;
    const int closed = sf_close(out.handle);
    out.handle = nullptr;
    if (!written || closed != 0 || !commit.Commit()) {
        return AnalysisCopyResult::WriteFailed;
    }
    return AnalysisCopyResult::Copied;
}

}  // namespace nuvelo
