// Plays tones through the synthesiser offline and measures what sounds: the
// koron and sori channels must sound a quarter tone below and above the
// natural channel, which also pins the synth's default bend range.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/midi_out_wav.h"
#include "playback/midi_output.h"
#include "pitch_measure.h"

using namespace nuvelo;
using namespace nuvelo::test;

namespace {

constexpr int kFlute = 73;

struct Tone {
    int key;
    int channel;
    double semitones;  // expected offset from the key's equal-tempered pitch
};

TEST(MidiRenderPitchTest, KoronAndSoriChannelsSoundAQuarterToneAway) {
    const std::vector<Tone> tones = {
        {69, kNaturalChannel, 0.0}, {69, kKoronChannel, -0.5}, {69, kSoriChannel, +0.5},
        {60, kNaturalChannel, 0.0}, {60, kKoronChannel, -0.5}, {71, kKoronChannel, -0.5},
        {72, kSoriChannel, +0.5},
    };
    constexpr double kNoteSeconds = 1.0;
    constexpr double kGapSeconds = 0.4;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/tones.wav";
    FakeClock clock;
    ScriptedDialogs dialogs;
    WavRenderMidiOut port(clock, path);
    MidiOutput midi(port, dialogs);
    midi.MidiOpen();
    ASSERT_NE(midi.MidiOutHandle, 0u) << "the offline synthesiser needs the General MIDI soundfont";
    midi.MidiVoiceEnabled = true;
    midi.SendChannelSetup(kFlute);

    std::vector<double> starts;
    clock.Advance(kGapSeconds);
    for (const Tone& t : tones) {
        starts.push_back(clock.Now());
        midi.MidiNoteOn(t.key, 90, t.channel);
        clock.Advance(kNoteSeconds);
        midi.MidiNoteOff(t.key, t.channel);
        clock.Advance(kGapSeconds);
    }
    midi.MidiClose();
    EXPECT_TRUE(dialogs.History().empty());

    int rate = 0;
    const std::vector<float> audio = ReadMono(path, &rate);
    ASSERT_EQ(rate, WavRenderMidiOut::kSampleRate);
    std::vector<double> cents(tones.size(), 0.0);
    for (size_t i = 0; i < tones.size(); ++i) {
        const Tone& t = tones[i];
        const double expected = 440.0 * std::pow(2.0, (t.key - 69 + t.semitones) / 12.0);
        const double measured = MeasuredFrequency(audio, rate, starts[i], starts[i] + kNoteSeconds, expected);
        ASSERT_GT(measured, 0) << "no pitch found for key " << t.key << " on channel " << t.channel;
        cents[i] = 1200.0 * std::log2(measured / expected);
        EXPECT_LT(std::abs(cents[i]), 10.0) << "key " << t.key << " channel " << t.channel << ": expected "
                                            << expected << " Hz, measured " << measured << " Hz";
    }
    // The soundfont's own tuning of a sample cancels out between channels: the
    // bends alone must move a key by exactly a quarter tone.
    for (size_t i = 0; i < tones.size(); ++i) {
        for (size_t n = 0; n < tones.size(); ++n) {
            if (tones[n].key == tones[i].key && tones[n].channel == kNaturalChannel && n != i) {
                EXPECT_NEAR(cents[i], cents[n], 2.0) << "key " << tones[i].key << " channel " << tones[i].channel;
            }
        }
    }
}

TEST(MidiRenderPitchTest, PitchMeasureFindsSinesWithinACent) {
    constexpr int kRate = 44100;
    for (double f : {254.2, 427.5, 440.0, 452.9, 479.8}) {
        std::vector<float> sine(kRate);
        for (size_t i = 0; i < sine.size(); ++i) {
            sine[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * f * static_cast<double>(i) / kRate));
        }
        const double measured = MeasuredFrequency(sine, kRate, 0.0, 1.0, f);
        EXPECT_NEAR(1200.0 * std::log2(measured / f), 0.0, 1.0) << f << " Hz";
    }
}

}  // namespace
