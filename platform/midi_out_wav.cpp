#include "platform/midi_out_wav.h"

#include <QFile>
#include <QLoggingCategory>
#include <cmath>
#include <fluidsynth.h>
#include <sndfile.h>
#include <vector>

#include "platform/clock.h"
#include "platform/fluidsynth_synth.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcWavOut, "nuvelo.midi.wav", QtWarningMsg)

constexpr int kChannels = 2;
constexpr int kBlockFrames = 4096;
constexpr double kTailSeconds = 1.0;

}  // namespace

struct WavRenderMidiOut::SndFile {
    SNDFILE* handle = nullptr;
    ~SndFile() {
        if (handle) {
            sf_close(handle);
        }
    }
};

WavRenderMidiOut::WavRenderMidiOut(Clock& clock, const QString& wavPath) : clock_(clock), wavPath_(wavPath) {}

WavRenderMidiOut::~WavRenderMidiOut() { Finish(); }

bool WavRenderMidiOut::Open() {
    if (IsOpen()) {
        return true;
    }
    QString error;
    auto synth = FluidSynthInstance::Create({static_cast<double>(kSampleRate), false}, &error);
    if (!synth) {
        qCDebug(lcWavOut) << error;
        return false;
    }
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    auto file = std::make_unique<SndFile>();
    file->handle = sf_open(QFile::encodeName(wavPath_).constData(), SFM_WRITE, &info);
    if (!file->handle) {
        qCDebug(lcWavOut) << "cannot write" << wavPath_ << sf_strerror(nullptr);
        return false;
    }
    sf_command(file->handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    synth_ = std::move(synth);
    file_ = std::move(file);
    startTime_ = clock_.Now();
    framesRendered_ = 0;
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
    return ok;
}

void WavRenderMidiOut::RenderUntil(std::int64_t frame) {
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * kChannels);
    while (framesRendered_ < frame) {
        const int count = static_cast<int>(std::min<std::int64_t>(kBlockFrames, frame - framesRendered_));
        fluid_synth_write_float(synth_->Synth(), count, block.data(), 0, kChannels, block.data(), 1, kChannels);
        if (sf_writef_float(file_->handle, block.data(), count) != count) {
            writeFailed_ = true;
        }
        framesRendered_ += count;
    }
}

}  // namespace nuvelo
