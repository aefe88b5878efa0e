// End to end: a score file is opened, played with the Play button through the
// offline synthesiser into a WAV file, and what sounds is measured: every
// note's pitch (koron and sori a quarter tone from the natural of their key)
// and its onset against the score, across a tempo change and a repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "score/score_file.h"
#include "platform/midi_out_wav.h"
#include "playback/headless_player.h"
#include "pitch_measure.h"
#include "support/test_env.h"

using namespace nuvelo;
using namespace nuvelo::test;

namespace {

struct ExpectedNote {
    double onset;    // seconds from the start of the playback
    double seconds;  // how long it sounds
    int key;
    double semitones;  // −0.5 koron, +0.5 sori
};

// The scores' notes, each followed by a rest as long: eighths at the file's
// tempo of 60 (a quarter lasts one second), then quarters at "TEMPO120".
const ExpectedNote DoNatural{0, 0.5, 60, 0};
const ExpectedNote ReKoron{1, 0.5, 62, -0.5};
const ExpectedNote MiSori{2, 0.5, 64, +0.5};
const ExpectedNote FaNatural{3, 0.5, 65, 0};

ExpectedNote At(ExpectedNote note, double onset, double seconds) {
    note.onset = onset;
    note.seconds = seconds;
    return note;
}

// Loudness below which a stretch counts as silent.
constexpr float kSilence = 0.0015f;

float PeakBetween(const std::vector<float>& audio, size_t first, size_t last) {
    float peak = 0;
    for (size_t i = first; i < last && i < audio.size(); ++i) {
        peak = std::max(peak, std::abs(audio[i]));
    }
    return peak;
}

// Where a note starts: the first sample, from a little before its expected
// start, that rises clearly above what sounded just before (the release of
// the note before it, or silence).
std::optional<double> Onset(const std::vector<float>& audio, int rate, const ExpectedNote& note) {
    const auto sampleOf = [&](double seconds) {
        return std::min(audio.size(), static_cast<size_t>(std::max(0.0, seconds) * rate));
    };
    const size_t from = sampleOf(note.onset - 0.05);
    const float before = PeakBetween(audio, sampleOf(note.onset - 0.06), from);
    const float threshold = std::max(kSilence, 3 * before);
    for (size_t i = from; i < sampleOf(note.onset + 0.1); ++i) {
        if (std::abs(audio[i]) > threshold) {
            return static_cast<double>(i) / rate;
        }
    }
    return std::nullopt;
}

class TransportAudioTest : public PlatformTest {
protected:
    // Opens the fixture and plays it with Play at the score's own speed.
    std::vector<float> PlayToWav(const char* fixture) {
        ScoreLoad load = LoadScoreFile(FixturePath(QString::fromLatin1(fixture)));
        EXPECT_TRUE(load.Ok()) << fixture;
        if (!load.Ok()) {
            return {};
        }
        const QString wav = TempPath("played.wav");
        WavRenderMidiOut port(clock, wav);
        HeadlessPlayer player(port, dialogs, clock, pump, load.Document);
        EXPECT_TRUE(player.Prepare({})) << "the offline synthesiser needs the General MIDI soundfont";
        EXPECT_EQ(player.Host.SpeedBar, 60);
        player.Play();
        EXPECT_TRUE(port.Finish());
        EXPECT_TRUE(player.Host.PlayEnabled) << "the transport is stopped after the playback";
        const std::vector<float> audio = ReadMono(wav, &rate);
        EXPECT_EQ(rate, WavRenderMidiOut::kSampleRate);
        return audio;
    }

    // Every note at its pitch, and at its place in the score after one
    // common delay (the synthesiser's attack), which is short.
    void ExpectNotes(const std::vector<float>& audio, const std::vector<ExpectedNote>& expected) {
        ASSERT_FALSE(audio.empty());
        std::vector<double> delays;
        for (size_t i = 0; i < expected.size(); ++i) {
            const ExpectedNote& e = expected[i];
            SCOPED_TRACE("note " + std::to_string(i) + " at " + std::to_string(e.onset) + " s");
            const double want = 440.0 * std::pow(2.0, (e.key - 69 + e.semitones) / 12.0);
            const double measured = MeasuredFrequency(audio, rate, e.onset, e.onset + e.seconds, want);
            ASSERT_GT(measured, 0) << "no pitch";
            EXPECT_NEAR(1200.0 * std::log2(measured / want), 0.0, 10.0) << want << " Hz expected, " << measured;

            const std::optional<double> onset = Onset(audio, rate, e);
            ASSERT_TRUE(onset.has_value()) << "no onset";
            delays.push_back(*onset - e.onset);
        }
        std::vector<double> sorted = delays;
        std::sort(sorted.begin(), sorted.end());
        const double common = sorted[sorted.size() / 2];
        EXPECT_GE(common, 0.0);
        EXPECT_LT(common, 0.05);
        for (size_t i = 0; i < delays.size(); ++i) {
            EXPECT_NEAR(delays[i], common, 0.01) << "note " << i;
        }
        // Nothing sounds after the last note has been switched off.
        const ExpectedNote& last = expected.back();
        const auto quiet = static_cast<size_t>((last.onset + last.seconds + 0.5) * rate);
        ASSERT_LT(quiet, audio.size());
        EXPECT_LT(PeakBetween(audio, quiet, audio.size()), kSilence);
    }

    int rate = 0;
};

TEST_F(TransportAudioTest, QuarterTonesInTuneAndOnTimeAcrossATempoChange) {
    const std::vector<float> audio = PlayToWav("score_quarter_tones_tempo_change.zel");
    ExpectNotes(audio, {DoNatural, ReKoron, MiSori, FaNatural,
                        // "TEMPO120": quarters of half a second.
                        {4, 0.5, 67, 0}, {5, 0.5, 69, -0.5}});
}

TEST_F(TransportAudioTest, TheRepeatedMeasurePlaysTwice) {
    const std::vector<float> audio = PlayToWav("score_quarter_tones_repeat_tempo_change.zel");
    ExpectNotes(audio, {DoNatural, ReKoron, MiSori, FaNatural, At(MiSori, 4, 0.5), At(FaNatural, 5, 0.5),
                        {6, 0.5, 67, 0}, {7, 0.5, 69, -0.5}});
}

}  // namespace
