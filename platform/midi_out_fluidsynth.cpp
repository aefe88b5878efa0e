#include "platform/midi_out_fluidsynth.h"

#include <QLoggingCategory>
#include <fluidsynth.h>

#include "platform/fluidsynth_synth.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcMidiOut, "nuvelo.midi.fluidsynth", QtWarningMsg)

// In order of preference; the first one that opens a device wins.
const char* const kAudioDrivers[] = {"pipewire", "pulseaudio", "alsa"};

class FluidSynthMidiOut final : public MidiOutPort {
public:
    ~FluidSynthMidiOut() override { Release(); }

    bool Open() override {
        if (IsOpen()) {
            return true;
        }
        QString error;
        synth_ = FluidSynthInstance::Create({}, &error);
        if (!synth_) {
            qCDebug(lcMidiOut) << error;
            return false;
        }
        for (const char* name : kAudioDrivers) {
            fluid_settings_setstr(synth_->Settings(), "audio.driver", name);
            driver_ = new_fluid_audio_driver(synth_->Settings(), synth_->Synth());
            if (driver_) {
                return true;
            }
            qCDebug(lcMidiOut) << "audio driver" << name << "did not open";
        }
        synth_.reset();
        return false;
    }

    bool IsOpen() const override { return driver_ != nullptr; }

    bool Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        if (!IsOpen()) {
            return false;
        }
        return synth_->Apply(status, data1, data2);
    }

    bool Close() override {
        if (!IsOpen()) {
            return false;
        }
        Release();
        return true;
    }

private:
    void Release() {
        // The driver pulls audio from the synth on its own thread: stop it first.
        if (driver_) {
            delete_fluid_audio_driver(driver_);
            driver_ = nullptr;
        }
        synth_.reset();
    }

    std::unique_ptr<FluidSynthInstance> synth_;
    fluid_audio_driver_t* driver_ = nullptr;
};

}  // namespace

std::unique_ptr<MidiOutPort> CreateFluidSynthMidiOut() { return std::make_unique<FluidSynthMidiOut>(); }

}  // namespace nuvelo
