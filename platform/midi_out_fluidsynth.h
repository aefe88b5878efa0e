#pragma once
#include <memory>

#include "platform/midi_out.h"

namespace nuvelo {

class Clock;
class SoundStream;

// The output latency when NUVELO_MIDI_LATENCY_MS does not set one: the block
// the device is fed at a time (23 ms), and as much again to absorb a late
// wake-up of the player on a busy machine. 0 in the variable sends every
// message at once.
constexpr double kDefaultOutputLatency = 0.050;
// NUVELO_MIDI_LATENCY_MS in seconds (0..500 ms), else the default.
double OutputLatencyFromEnvironment();

// FluidSynth in this process playing a General MIDI soundfont. The sound is
// pulled from the synthesiser through a SoundStream, which places each message
// that carries an ideal time at that time plus the output latency.
class FluidSynthMidiOut final : public MidiOutPort {
public:
    static constexpr double kSampleRate = 44100.0;

    // With an audio device: the desktop's sound server pulls the sound, else
    // the first audio system that answers (PipeWire, ALSA); Open fails at once
    // when there is no soundfont or no device. Without one, whoever owns the port pulls the
    // sound with Pull at the device's pace.
    FluidSynthMidiOut(Clock& clock, double latency, bool withAudioDevice = true);  // clock: not owned
    ~FluidSynthMidiOut() override;

    bool Open() override;
    bool IsOpen() const override;
    bool Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool SendAt(double idealTime, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    double OutputLatency() const override;
    bool Close() override;

    // Renders the next `frames` frames of the sound into two channels. Only
    // for a port without an audio device; stop pulling before Close.
    void Pull(int frames, float* left, float* right);

    // Null until the first open.
    SoundStream* Stream() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The default output as the program uses it: with the audio device and the
// latency of the environment.
std::unique_ptr<MidiOutPort> CreateFluidSynthMidiOut(Clock& clock);

}  // namespace nuvelo
