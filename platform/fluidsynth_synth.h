#pragma once
#include <QString>
#include <cstdint>
#include <memory>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace nuvelo {

// The General MIDI soundfont: NUVELO_SOUNDFONT when set, else the system default.
QString SoundfontPath();

// One FluidSynth synthesiser with its settings and a loaded soundfont, shared by
// the live output and the offline renderer so that both sound alike.
class FluidSynthInstance {
public:
    struct Options {
        double sampleRate = 44100.0;
        // The offline renderer turns reverb and chorus off: chorus wobbles the
        // pitch and reverb smears one note into the next.
        bool effects = true;
        // The soundfont file; empty: SoundfontPath().
        QString soundfont;
    };

    // Null when the soundfont is missing or does not load; error then says why.
    static std::unique_ptr<FluidSynthInstance> Create(const Options& options, QString* error);
    ~FluidSynthInstance();
    FluidSynthInstance(const FluidSynthInstance&) = delete;
    FluidSynthInstance& operator=(const FluidSynthInstance&) = delete;

    fluid_settings_t* Settings() const { return settings_; }
    fluid_synth_t* Synth() const { return synth_; }

    // Hands one short channel-voice message to the synthesiser. False for a
    // message that is not a valid short message or that the synth refused.
    bool Apply(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

private:
    FluidSynthInstance() = default;

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

}  // namespace nuvelo
