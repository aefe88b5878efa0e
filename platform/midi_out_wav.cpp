#include "platform/midi_out_wav.h"

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <fluidsynth.h>
#include <sndfile.h>
#include <vector>

#include "platform/clock.h"
#include "platform/file_commit.h"
#include "platform/regular_write.h"
#include "platform/fluidsynth_synth.h"
#include "platform/wave_reader.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcWavOut, "nuvelo.midi.wav", QtWarningMsg)

constexpr int kChannels = 2;
constexpr int kBlockFrames = 4096;
constexpr double kTailSeconds = 1.0;
// The loudest sample of a finished file: 3 dB below full scale. The synth's
// own level peaks some 30 dB lower, too quiet to listen to or to analyse.
const double kPeakLevel = std::pow(10.0, -3.0 / 20.0);

QString PartialPath(const QString& wavPath) { return wavPath + QStringLiteral(".part"); }

// A wave written through `fd`, which stays its opener's to close.
SNDFILE* OpenWav(int fd, int format) {
    SF_INFO info{};
    info.samplerate = WavRenderMidiOut::kSampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | format;
    return fd >= 0 ? sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE) : nullptr;
}

// Copies the rendered floats into the 16-bit file, scaled by `gain`.
bool WriteScaled(const QString& from, const QString& to, double gain) {
    SF_INFO info{};
    SNDFILE* in = OpenWaveForReading(from, info);
    if (!in) {
        return false;
    }
    // The file is replaced only once it is whole, and only a regular one.
    FileCommit commit(to);
    SNDFILE* out = OpenWav(commit.Handle(), SF_FORMAT_PCM_16);
    if (!out) {
        sf_close(in);
        return false;
    }
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * kChannels);
    bool ok = true;
    for (sf_count_t read; (read = sf_readf_float(in, block.data(), kBlockFrames)) > 0;) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(read) * kChannels; ++i) {
            block[i] = static_cast<float>(block[i] * gain);
        }
        ok = sf_writef_float(out, block.data(), read) == read && ok;
    }
    ok = sf_close(out) == 0 && ok;
    sf_close(in);
    return ok && commit.Commit();
}

}  // namespace

struct WavRenderMidiOut::SndFile {
    QFile file;  // what the handle writes through
    SNDFILE* handle = nullptr;
    ~SndFile() {
        if (handle) {
            sf_close(handle);
        }
    }
};

WavRenderMidiOut::WavRenderMidiOut(Clock& clock, const QString& wavPath, const QString& soundfont)
    : clock_(clock), wavPath_(wavPath), soundfont_(soundfont) {}

WavRenderMidiOut::~WavRenderMidiOut() { Finish(); }

bool WavRenderMidiOut::Open() {
    if (IsOpen()) {
        return true;
    }
    QString error;
    auto synth = FluidSynthInstance::Create({static_cast<double>(kSampleRate), false, soundfont_}, &error);
    if (!synth) {
        qCDebug(lcWavOut) << error;
        return false;
    }
    // Rendered as floats beside the file; Finish brings the whole to its
    // level, which is known only at the end, and writes the file.
    auto file = std::make_unique<SndFile>();
    if (OpenRegularFileForWriting(file->file, PartialPath(wavPath_), QIODevice::WriteOnly | QIODevice::Truncate)) {
        file->handle = OpenWav(file->file.handle(), SF_FORMAT_FLOAT);
    }
    if (!file->handle) {
        qCDebug(lcWavOut) << "cannot write" << PartialPath(wavPath_) << sf_strerror(nullptr);
        return false;
    }
    synth_ = std::move(synth);
    file_ = std::move(file);
    startTime_ = clock_.Now();
    framesRendered_ = 0;
    peak_ = 0.0f;
    writeFailed_ = false;
    return true;
}

bool WavRenderMidiOut::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (!IsOpen() || !IsValidShortMessage(status, data1, data2)) {
        return false;
    }
    RenderUntil(std::llround((clock_.Now() - startTime_) * kSampleRate));
    return synth_->Apply(status, data1, data2);
}

bool WavRenderMidiOut::Close() {
    if (!IsOpen()) {
        return false;
    }
    return Finish();
}

bool WavRenderMidiOut::Finish() {
    if (!IsOpen()) {
        return false;
    }
    RenderUntil(framesRendered_ + std::llround(kTailSeconds * kSampleRate));
    bool ok = !writeFailed_;
    if (sf_close(file_->handle) != 0) {
        ok = false;
    }
    file_->handle = nullptr;
    file_.reset();
    synth_.reset();
    const QString partial = PartialPath(wavPath_);
    const double gain = peak_ > 0.0f ? kPeakLevel / peak_ : 1.0;
    ok = ok && WriteScaled(partial, wavPath_, gain);
    QFile::remove(partial);
    return ok;
}

void WavRenderMidiOut::RenderUntil(std::int64_t frame) {
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * kChannels);
    while (framesRendered_ < frame) {
        const int count = static_cast<int>(std::min<std::int64_t>(kBlockFrames, frame - framesRendered_));
        fluid_synth_write_float(synth_->Synth(), count, block.data(), 0, kChannels, block.data(), 1, kChannels);
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) * kChannels; ++i) {
            peak_ = std::max(peak_, std::abs(block[i]));
        }
        if (sf_writef_float(file_->handle, block.data(), count) != count) {
            writeFailed_ = true;
        }
        framesRendered_ += count;
    }
}

}  // namespace nuvelo
