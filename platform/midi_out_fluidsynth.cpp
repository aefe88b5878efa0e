#include "platform/midi_out_fluidsynth.h"

#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <fluidsynth.h>

#include "platform/fluidsynth_synth.h"
#include "platform/midi_out_stream.h"
#include "platform/pulse_output.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcMidiOut, "nuvelo.midi.fluidsynth", QtWarningMsg)

// After the desktop's sound server, in order of preference; the first one
// that opens a device wins.
const char* const kAudioDrivers[] = {"pipewire", "alsa"};

// The device is fed a block at a time, kept kBlocks blocks ahead: large enough
// that a busy desktop keeps up and the sound thread wakes some 40 times a
// second, small enough to keep the notes close to their moments.
constexpr int kBlockFrames = 1024;
constexpr int kBlocks = 3;

constexpr double kLongestLatency = 0.5;

// The synthesiser writing into the buffers of one pull, each message applied
// between the stretches it renders.
class BufferSynth final : public StreamSynth {
public:
    static constexpr int kMaxBuffers = 32;

    BufferSynth(FluidSynthInstance& synth, int nfx, float* fx[], int nout, float* out[])
        : synth_(synth), nfx_(nfx), fx_(fx), nout_(nout), out_(out) {}

    void Apply(const StreamMessage& m) override { synth_.Apply(m.status, m.data1, m.data2); }

    void Render(int offset, int frames) override {
        std::array<float*, kMaxBuffers> out{};
        std::array<float*, kMaxBuffers> fx{};
        const int nout = std::min(nout_, kMaxBuffers);
        for (int i = 0; i < nout; ++i) {
            out[i] = out_[i] + offset;
        }
        int nfx = std::min(nfx_, kMaxBuffers);
        for (int i = 0; i < nfx; ++i) {
            fx[i] = fx_[i] + offset;
        }
        if (nfx == 0 && nout >= 2) {
            // No effect buffers from the device: reverb and chorus go into the dry mix.
            fx = {out[0], out[1], out[0], out[1]};
            nfx = 4;
        }
        if (fluid_synth_process(synth_.Synth(), frames, nfx, fx.data(), nout, out.data()) != FLUID_OK) {
            failed_ = true;
        }
    }

    bool Failed() const { return failed_; }

private:
    FluidSynthInstance& synth_;
    int nfx_;
    float** fx_;
    int nout_;
    float** out_;
    bool failed_ = false;
};

}  // namespace

double OutputLatencyFromEnvironment() {
    bool ok = false;
    const double ms = qEnvironmentVariable("NUVELO_MIDI_LATENCY_MS").toDouble(&ok);
    if (!ok || !(ms >= 0.0) || ms > kLongestLatency * 1000.0) {
        return kDefaultOutputLatency;
    }
    return ms / 1000.0;
}

struct FluidSynthMidiOut::Impl {
    Impl(Clock& c, double l, bool device) : clock(c), latency(l), withAudioDevice(device) {}

    // On the device's own thread.
    void RenderInto(int frames, float* left, float* right) {
        float* out[] = {left, right};
        BufferSynth buffers(*synth, 0, nullptr, 2, out);
        stream->Render(frames, buffers);
    }

    // Called on the audio device's own thread.
    static int PullFromDevice(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
        auto* self = static_cast<Impl*>(data);
        BufferSynth synth(*self->synth, nfx, fx, nout, out);
        self->stream->Render(len, synth);
        return synth.Failed() ? FLUID_FAILED : FLUID_OK;
    }

    void Release() {
        // The device pulls on its own thread: stop it before the synth goes.
        server.reset();
        if (driver) {
            delete_fluid_audio_driver(driver);
            driver = nullptr;
        }
        synth.reset();
        open = false;
    }

    Clock& clock;
    const double latency;
    const bool withAudioDevice;
    std::unique_ptr<FluidSynthInstance> synth;
    std::unique_ptr<SoundStream> stream;
    std::unique_ptr<PulseOutput> server;
    fluid_audio_driver_t* driver = nullptr;
    bool open = false;
};

FluidSynthMidiOut::FluidSynthMidiOut(Clock& clock, double latency, bool withAudioDevice)
    : impl_(std::make_unique<Impl>(clock, std::clamp(latency, 0.0, kLongestLatency), withAudioDevice)) {}

FluidSynthMidiOut::~FluidSynthMidiOut() { impl_->Release(); }

bool FluidSynthMidiOut::Open() {
    Impl& d = *impl_;
    if (d.open) {
        return true;
    }
    QString error;
    d.synth = FluidSynthInstance::Create({kSampleRate, true, QString()}, &error);
    if (!d.synth) {
        qCDebug(lcMidiOut) << error;
        return false;
    }
    // A fresh stream: its frames count from this open.
    d.stream = std::make_unique<SoundStream>(d.clock, kSampleRate, d.latency);
    if (!d.withAudioDevice) {
        d.open = true;
        return true;
    }
    QString why;
    d.server = PulseOutput::Open({kSampleRate, kBlockFrames, kBlocks, 2000},
                                 [&d](int frames, float* left, float* right) { d.RenderInto(frames, left, right); },
                                 &why);
    if (d.server) {
        d.open = true;
        return true;
    }
    qCDebug(lcMidiOut) << "sound server:" << why;
    fluid_settings_setint(d.synth->Settings(), "audio.period-size", kBlockFrames);
    fluid_settings_setint(d.synth->Settings(), "audio.periods", kBlocks);
    for (const char* name : kAudioDrivers) {
        fluid_settings_setstr(d.synth->Settings(), "audio.driver", name);
        d.driver = new_fluid_audio_driver2(d.synth->Settings(), &Impl::PullFromDevice, &d);
        if (d.driver) {
            d.open = true;
            return true;
        }
        qCDebug(lcMidiOut) << "audio driver" << name << "did not open";
    }
    d.synth.reset();
    return false;
}

bool FluidSynthMidiOut::IsOpen() const { return impl_->open; }

bool FluidSynthMidiOut::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (!IsOpen() || !IsValidShortMessage(status, data1, data2)) {
        return false;
    }
    impl_->stream->Post(std::nullopt, {status, data1, data2});
    return true;
}

bool FluidSynthMidiOut::SendAt(double idealTime, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (!IsOpen() || !IsValidShortMessage(status, data1, data2)) {
        return false;
    }
    impl_->stream->Post(idealTime, {status, data1, data2});
    return true;
}

double FluidSynthMidiOut::OutputLatency() const { return impl_->latency; }

bool FluidSynthMidiOut::Close() {
    if (!IsOpen()) {
        return false;
    }
    impl_->Release();
    return true;
}

void FluidSynthMidiOut::Pull(int frames, float* left, float* right) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    Impl& d = *impl_;
    if (!d.open || d.driver || d.server) {
        return;
    }
    d.RenderInto(frames, left, right);
}

SoundStream* FluidSynthMidiOut::Stream() const { return impl_->stream.get(); }

std::unique_ptr<MidiOutPort> CreateFluidSynthMidiOut(Clock& clock) {
    return std::make_unique<FluidSynthMidiOut>(clock, OutputLatencyFromEnvironment());
}

}  // namespace nuvelo
