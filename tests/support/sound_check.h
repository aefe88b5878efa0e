#pragma once
// What the sound checks share: the soundfonts they render with, each named by
// its own file so that no check depends on which one the machine's default
// General MIDI link points to; reading a rendered WAV file; measuring a pitch
// by the spectral peak; and a MIDI port that hands every message to two ports
// (the renderer and the recorder, so that timing is read from the messages).
#include <QString>
#include <sndfile.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/midi_out.h"

namespace nuvelo::test {

struct TestSoundfont {
    const char* name;  // for test names
    const char* path;
    const char* package;  // the Debian package that installs it
};

// Shown by its name, which also names each test run with it.
inline void PrintTo(const TestSoundfont& font, std::ostream* os) { *os << font.name; }

// Two General MIDI soundfonts of different make: the small one and the large
// one users most often have as their default.
const std::vector<TestSoundfont>& TestSoundfonts();

// The file mixed to mono, and its sample rate; empty when it cannot be read.
std::vector<float> ReadMono(const QString& path, int* rate);

// The frequency of the strongest spectral peak within three semitones of
// `expected`, over the middle 60 % of [start, end) seconds (Hann window,
// refined by a parabola through the log magnitudes). A stretched or strong
// upper partial cannot pass for the fundamental, nor an octave error for a
// tuning error. 0 when the stretch holds no samples.
double MeasuredFrequency(const std::vector<float>& audio, int rate, double start, double end, double expected);

// The frequency of a steady tone, whatever it is, by its upward crossings of
// the mean over the middle 60 % of the sound (its peaks beyond ±0.05); 0 when
// it crosses fewer than twice. Tells apart tones too far apart for
// MeasuredFrequency.
double ToneFrequency(const std::vector<float>& audio, int rate);

// Equal-tempered frequency of a MIDI key moved by `semitones`.
double KeyFrequency(int key, double semitones = 0.0);
double Cents(double frequency, double reference);

// A new WAV file open for writing, in libsndfile's `subtype` (SF_FORMAT_PCM_16,
// SF_FORMAT_FLOAT...); null when it cannot be created.
SNDFILE* CreateWav(const QString& path, int rate, int channels, int subtype);

// `seconds` of 16-bit mono silence as a WAV file.
bool WriteSilentWav(const QString& path, double seconds);

// The loudest sample of [first, last) seconds (to the end when last <= first).
float PeakBetween(const std::vector<float>& audio, int rate, double first, double last = 0.0);

// Sends every message to both ports; Open and Close act on both.
class TeeMidiOut final : public MidiOutPort {
public:
    TeeMidiOut(MidiOutPort& first, MidiOutPort& second) : first_(first), second_(second) {}
    bool Open() override;
    bool IsOpen() const override { return first_.IsOpen() && second_.IsOpen(); }
    bool Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool SendAt(double idealTime, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool Close() override;

private:
    MidiOutPort& first_;
    MidiOutPort& second_;
};

}  // namespace nuvelo::test
