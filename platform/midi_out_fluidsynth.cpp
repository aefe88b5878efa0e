#include "platform/midi_out_fluidsynth.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <fluidsynth.h>

#include "platform/fluidsynth_synth.h"
#include "platform/midi_out_stream.h"
#include "platform/pulse_output.h"
#include "platform/sound_server_output.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcMidiOut, "nuvelo.midi.fluidsynth", QtWarningMsg)

// After the desktop's sound server, in order of preference; the first one
// that opens a device wins.
const char* const kAudioDrivers[] = {"pipewire", "alsa"};

// A fallback driver is fed as the sound server is.
constexpr int kBlockFrames = SoundServerOutput::kBlockFrames;
constexpr int kBlocks = SoundServerOutput::kBlocks;
static_assert(FluidSynthMidiOut::kSampleRate == SoundServerOutput::kSampleRate);

constexpr double kLongestLatency = 0.5;

// How long the sound server may take to answer. The program tries to open the
// output twice at its start, so a server that has hung holds it up twice this.
constexpr int kServerTimeoutMs = 1500;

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

    // The first audio system after the sound server that opens a device.
    bool OpenFallbackDriver() {
        fluid_settings_setint(synth->Settings(), "audio.period-size", kBlockFrames);
        fluid_settings_setint(synth->Settings(), "audio.periods", kBlocks);
        for (const char* name : kAudioDrivers) {
            fluid_settings_setstr(synth->Settings(), "audio.driver", name);
            driver = new_fluid_audio_driver2(synth->Settings(), &Impl::PullFromDevice, this);
            if (driver) {
                return true;
            }
            qCDebug(lcMidiOut) << "audio driver" << name << "did not open";
        }
        return false;
    }

    void Release() {
        // The device pulls on its own thread: stop it before the synth goes.
        if (server) {
            server->Detach(source);
            server.reset();
        }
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
    std::shared_ptr<SoundServerOutput> server;
    int source = 0;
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
    if (!QFileInfo(SoundfontPath()).isFile()) {
        qCDebug(lcMidiOut) << "soundfont not found:" << SoundfontPath();
        return false;
    }
    // The sound server first, before the soundfont loads (a large one takes a
    // second or more): a server that does not answer costs only its timeout.
    if (d.withAudioDevice) {
        QString why;
        PulseOutput::Failure failure = PulseOutput::Failure::NoServer;
        d.server = SoundServerOutput::Get(kServerTimeoutMs, &why, &failure);
        if (!d.server) {
            qCDebug(lcMidiOut) << "sound server:" << why;
            if (failure == PulseOutput::Failure::NotAnswering) {
                // On a desktop with such a server, ALSA's default device is
                // the server's own plugin, which would wait for it half a
                // minute more, and PipeWire is the server itself.
                return false;
            }
        }
    }
    QString error;
    d.synth = FluidSynthInstance::Create({kSampleRate, true, QString()}, &error);
    if (!d.synth) {
        qCDebug(lcMidiOut) << error;
        d.Release();
        return false;
    }
    // A fresh stream: its frames count from this open.
    d.stream = std::make_unique<SoundStream>(d.clock, kSampleRate, d.latency);
    if (d.server) {
        d.source = d.server->Attach([&d](int frames, float* left, float* right) { d.RenderInto(frames, left, right); });
    } else if (d.withAudioDevice && !d.OpenFallbackDriver()) {
        d.Release();
        return false;
    }
    d.open = true;
    return true;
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
