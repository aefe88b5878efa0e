#pragma once
#include <memory>

#include "platform/midi_out.h"

namespace nuvelo {

// The default MIDI output: FluidSynth in this process, playing a General MIDI
// soundfont through the first audio system that answers (PipeWire, PulseAudio,
// ALSA). Open fails at once when there is no soundfont or no audio device.
std::unique_ptr<MidiOutPort> CreateFluidSynthMidiOut();

}  // namespace nuvelo
