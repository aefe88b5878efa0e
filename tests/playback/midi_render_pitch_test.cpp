// Plays tones through the synthesiser offline and measures what sounds: the
// koron and sori channels must sound a quarter tone below and above the
// natural channel, which also pins the synth's default bend range. Each
// soundfont is named by its own file, and the quarter tones are measured
// against the same key on the natural channel in the same render, so that a
// soundfont's own tuning of a sample cancels out.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/midi_out_wav.h"
#include "playback/midi_output.h"
#include "support/sound_check.h"

using namespace nuvelo;
using namespace nuvelo::test;

namespace {

constexpr int kFlute = 73;

struct Tone {
    int key;
    int channel;
    double semitones;  // the bend's offset from the key
};

class MidiRenderPitchTest : public ::testing::TestWithParam<TestSoundfont> {};

TEST_P(MidiRenderPitchTest, KoronAndSoriChannelsSoundAQuarterToneAway) {
    const TestSoundfont& font = GetParam();
    ASSERT_TRUE(QFileInfo(font.path).isFile()) << font.path << " is missing: install " << font.package;
    const std::vector<Tone> tones = {
        {69, kNaturalChannel, 0.0}, {69, kKoronChannel, -0.5}, {69, kSoriChannel, +0.5},
        {60, kNaturalChannel, 0.0}, {60, kKoronChannel, -0.5}, {71, kNaturalChannel, 0.0},
        {71, kKoronChannel, -0.5},  {72, kNaturalChannel, 0.0}, {72, kSoriChannel, +0.5},
    };
    constexpr double kNoteSeconds = 1.0;
    constexpr double kGapSeconds = 0.4;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/tones.wav";
    FakeClock clock;
    ScriptedDialogs dialogs;
    WavRenderMidiOut port(clock, path, font.path);
    MidiOutput midi(port, dialogs);
    midi.MidiOpen();
    ASSERT_NE(midi.MidiOutHandle, 0u);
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
    std::vector<double> measured(tones.size(), 0.0);
    for (size_t i = 0; i < tones.size(); ++i) {
        const Tone& t = tones[i];
        measured[i] = MeasuredFrequency(audio, rate, starts[i], starts[i] + kNoteSeconds, KeyFrequency(t.key, t.semitones));
        ASSERT_GT(measured[i], 0) << "no pitch found for key " << t.key << " on channel " << t.channel;
        // Every tone near its key: a wrong key is a semitone away.
        EXPECT_LT(std::abs(Cents(measured[i], KeyFrequency(t.key, t.semitones))), 25.0)
            << "key " << t.key << " channel " << t.channel << ": " << measured[i] << " Hz";
    }
    // The bends alone move a key by exactly a quarter tone.
    for (size_t i = 0; i < tones.size(); ++i) {
        for (size_t n = 0; n < tones.size(); ++n) {
            if (tones[n].key == tones[i].key && tones[n].channel == kNaturalChannel && n != i) {
                EXPECT_NEAR(Cents(measured[i], measured[n]), 100.0 * tones[i].semitones, 3.0)
                    << "key " << tones[i].key << " channel " << tones[i].channel;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Soundfonts, MidiRenderPitchTest, ::testing::ValuesIn(TestSoundfonts()));

TEST(PitchMeasureTest, FindsSinesWithinACent) {
    constexpr int kRate = 44100;
    for (double f : {254.2, 427.5, 440.0, 452.9, 479.8}) {
        std::vector<float> sine(kRate);
        for (size_t i = 0; i < sine.size(); ++i) {
            sine[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * f * static_cast<double>(i) / kRate));
        }
        EXPECT_NEAR(Cents(MeasuredFrequency(sine, kRate, 0.0, 1.0, f), f), 0.0, 1.0) << f << " Hz";
    }
}

TEST(PitchMeasureTest, StretchedUpperPartialsDoNotRaiseTheFundamental) {
    // A piano-like tone: weak fundamental, strong partials stretched sharp by
    // the string's stiffness (f_n = n f sqrt(1 + B n²)).
    constexpr int kRate = 44100;
    constexpr double kF = 523.25;
    constexpr double kB = 0.002;
    std::vector<float> tone(kRate);
    for (size_t i = 0; i < tone.size(); ++i) {
        double v = 0;
        for (int n = 1; n <= 8; ++n) {
            const double fn = n * kF * std::sqrt(1 + kB * n * n);
            v += (n == 1 ? 0.2 : 0.6 / n) * std::sin(2 * M_PI * fn * static_cast<double>(i) / kRate);
        }
        tone[i] = static_cast<float>(0.3 * v);
    }
    const double fundamental = kF * std::sqrt(1 + kB);
    EXPECT_NEAR(Cents(MeasuredFrequency(tone, kRate, 0.0, 1.0, kF), fundamental), 0.0, 1.0);
}

}  // namespace
