// Plays tones through the synthesiser offline and measures what sounds: the
// koron and sori channels must sound a quarter tone below and above the
// natural channel, which also pins the synth's default bend range.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/midi_out_wav.h"
#include "playback/midi_output.h"

using namespace nuvelo;

namespace {

constexpr int kFlute = 73;

std::vector<float> ReadMono(const QString& path, int* rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        return {};
    }
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<float> mono(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) {
            sum += frames[i * info.channels + c];
        }
        mono[i] = sum / info.channels;
    }
    *rate = info.samplerate;
    return mono;
}

// YIN (de Cheveigné and Kawahara, 2002): the cumulative-mean-normalised
// difference function, first dip under the threshold, refined by a parabola
// through the raw difference around it. Returns 0 when no period is found.
double YinFrequency(const float* x, int window, int minLag, int maxLag, int rate) {
    std::vector<double> d(static_cast<size_t>(maxLag) + 2, 0.0);
    for (int tau = 1; tau <= maxLag + 1; ++tau) {
        double sum = 0;
        for (int j = 0; j < window; ++j) {
            const double diff = x[j] - x[j + tau];
            sum += diff * diff;
        }
        d[tau] = sum;
    }
    std::vector<double> cmnd(d.size(), 1.0);
    double running = 0;
    for (int tau = 1; tau <= maxLag + 1; ++tau) {
        running += d[tau];
        cmnd[tau] = running > 0 ? d[tau] * tau / running : 1.0;
    }
    int best = -1;
    for (int tau = minLag; tau <= maxLag; ++tau) {
        if (cmnd[tau] < 0.1) {
            while (tau + 1 <= maxLag && cmnd[tau + 1] < cmnd[tau]) {
                ++tau;
            }
            best = tau;
            break;
        }
    }
    if (best < 0) {
        best = static_cast<int>(std::min_element(cmnd.begin() + minLag, cmnd.begin() + maxLag + 1) - cmnd.begin());
    }
    const double a = d[best - 1], b = d[best], c = d[best + 1];
    const double denominator = a - 2 * b + c;
    const double shift = denominator > 0 ? 0.5 * (a - c) / denominator : 0.0;
    return rate / (best + shift);
}

// The median pitch over the middle 60 % of [start, end) seconds, searched
// within three semitones of the expected pitch so that an octave error cannot
// pass for a tuning error.
double MeasuredFrequency(const std::vector<float>& audio, int rate, double start, double end, double expected) {
    constexpr int kWindow = 2048;
    const double span = std::pow(2.0, 3.0 / 12.0);
    const int minLag = std::max(2, static_cast<int>(rate / (expected * span)));
    const int maxLag = static_cast<int>(rate / (expected / span)) + 1;
    const double length = end - start;
    const auto first = static_cast<size_t>((start + 0.2 * length) * rate);
    const auto last = static_cast<size_t>((start + 0.8 * length) * rate);
    std::vector<double> estimates;
    for (size_t at = first; at + kWindow + maxLag + 2 <= last && at + kWindow + maxLag + 2 <= audio.size();
         at += kWindow / 2) {
        const double f = YinFrequency(audio.data() + at, kWindow, minLag, maxLag, rate);
        if (f > 0) {
            estimates.push_back(f);
        }
    }
    if (estimates.empty()) {
        return 0;
    }
    std::nth_element(estimates.begin(), estimates.begin() + estimates.size() / 2, estimates.end());
    return estimates[estimates.size() / 2];
}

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
