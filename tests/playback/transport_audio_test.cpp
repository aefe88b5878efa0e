// End to end: a score file is opened, played with the Play button through the
// offline synthesiser into a WAV file, and checked across a tempo change and
// a repeat: the messages say when each note starts and ends (the synth's own
// attack differs from key to key and from soundfont to soundfont), and the
// sound says what it is: each natural at its key, each koron and sori a
// quarter tone from the same key played on the natural channel in the same
// render, and silence after the last note.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "score/score_file.h"
#include "platform/midi_out_recording.h"
#include "platform/midi_out_wav.h"
#include "playback/headless_player.h"
#include "support/sound_check.h"
#include "support/test_env.h"

using namespace nuvelo;
using namespace nuvelo::test;

namespace {

struct ExpectedNote {
    double onset;    // seconds from the first note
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

int ChannelOf(const ExpectedNote& note) {
    return note.semitones < 0 ? kKoronChannel : note.semitones > 0 ? kSoriChannel : kNaturalChannel;
}

// A note as the messages give it.
struct SentNote {
    double on = 0;
    double off = -1;
    int key = 0;
    int channel = 0;
};

std::vector<SentNote> SentNotes(const RecordingMidiOut& port) {
    std::vector<SentNote> notes;
    for (const auto& m : port.Messages()) {
        const int kind = m.status & 0xF0;
        const int channel = m.status & 0x0F;
        if (kind == 0x90 && m.data2 > 0) {
            notes.push_back({m.time, -1, m.data1, channel});
            continue;
        }
        if (kind == 0x80 || kind == 0x90) {
            for (SentNote& n : notes) {
                if (n.off < 0 && n.key == m.data1 && n.channel == channel) {
                    n.off = m.time;
                }
            }
        }
    }
    return notes;
}

constexpr double kReferenceSeconds = 0.6;

class TransportAudioTest : public PlatformTest, public ::testing::WithParamInterface<TestSoundfont> {
protected:
    // Opens the fixture, plays it with Play at the score's own speed, and then
    // sounds each of the referenceKeys on the natural channel.
    void PlayToWav(const char* fixture, const std::vector<int>& referenceKeys) {
        const TestSoundfont& font = GetParam();
        ASSERT_TRUE(QFileInfo(font.path).isFile()) << font.path << " is missing: install " << font.package;
        ScoreLoad load = LoadScoreFile(FixturePath(QString::fromLatin1(fixture)));
        ASSERT_TRUE(load.Ok()) << fixture;
        const QString wav = TempPath("played.wav");
        WavRenderMidiOut render(clock, wav, font.path);
        RecordingMidiOut recorder(clock);
        TeeMidiOut port(render, recorder);
        HeadlessPlayer player(port, dialogs, clock, pump, load.Document);
        ASSERT_TRUE(player.Prepare({}));
        EXPECT_EQ(player.Host.SpeedBar, 60);
        const double start = clock.Now();
        player.Play();
        EXPECT_TRUE(player.Host.PlayEnabled) << "the transport is stopped after the playback";
        played = SentNotes(recorder);
        for (SentNote& n : played) {
            n.on -= start;
            n.off -= start;
        }
        quietFrom = clock.Now() - start;

        clock.Advance(1.0);
        for (int key : referenceKeys) {
            references[key] = clock.Now() - start;
            port.Send(static_cast<std::uint8_t>(0x90 | kNaturalChannel), static_cast<std::uint8_t>(key), 90);
            clock.Advance(kReferenceSeconds);
            port.Send(static_cast<std::uint8_t>(0x80 | kNaturalChannel), static_cast<std::uint8_t>(key), 0);
            clock.Advance(0.3);
        }
        ASSERT_TRUE(render.Finish());
        audio = ReadMono(wav, &rate);
        ASSERT_EQ(rate, WavRenderMidiOut::kSampleRate);
    }

    void ExpectNotes(const std::vector<ExpectedNote>& expected) {
        ASSERT_FALSE(audio.empty());
        ASSERT_EQ(played.size(), expected.size());
        // The first note comes at once; the others at their places after it.
        const double first = played.front().on;
        EXPECT_GE(first, 0.0);
        EXPECT_LT(first, 0.05);
        for (size_t i = 0; i < expected.size(); ++i) {
            const ExpectedNote& e = expected[i];
            const SentNote& n = played[i];
            SCOPED_TRACE("note " + std::to_string(i) + " at " + std::to_string(e.onset) + " s");
            EXPECT_EQ(n.key, e.key);
            EXPECT_EQ(n.channel, ChannelOf(e));
            EXPECT_NEAR(n.on - first, e.onset, 0.001);
            EXPECT_NEAR(n.off - n.on, e.seconds, 0.001);

            const double want = KeyFrequency(e.key, e.semitones);
            const double measured = MeasuredFrequency(audio, rate, n.on, n.off, want);
            ASSERT_GT(measured, 0) << "no pitch";
            EXPECT_LT(std::abs(Cents(measured, want)), 25.0) << want << " Hz expected, " << measured;
            if (e.semitones != 0) {
                ASSERT_EQ(references.count(e.key), 1u) << "no reference for key " << e.key;
                const double at = references[e.key];
                const double natural = MeasuredFrequency(audio, rate, at, at + kReferenceSeconds, KeyFrequency(e.key));
                EXPECT_NEAR(Cents(measured, natural), 100.0 * e.semitones, 3.0) << "against its key's natural";
            }
        }
        // Nothing sounds once the notes have been switched off and released.
        const float loudest = PeakBetween(audio, rate, 0, quietFrom);
        EXPECT_LT(PeakBetween(audio, rate, played.back().off + 0.5, quietFrom + 1.0), 0.01f * loudest);
    }

    std::vector<SentNote> played;
    std::map<int, double> references;  // key -> when its natural sounds
    double quietFrom = 0;
    std::vector<float> audio;
    int rate = 0;
};

TEST_P(TransportAudioTest, QuarterTonesInTuneAndOnTimeAcrossATempoChange) {
    PlayToWav("score_quarter_tones_tempo_change.zel", {62, 64, 69});
    ExpectNotes({DoNatural, ReKoron, MiSori, FaNatural,
                 // "TEMPO120": quarters of half a second.
                 {4, 0.5, 67, 0}, {5, 0.5, 69, -0.5}});
}

TEST_P(TransportAudioTest, TheRepeatedMeasurePlaysTwice) {
    PlayToWav("score_quarter_tones_repeat_tempo_change.zel", {62, 64, 69});
    ExpectNotes({DoNatural, ReKoron, MiSori, FaNatural, At(MiSori, 4, 0.5), At(FaNatural, 5, 0.5),
                 {6, 0.5, 67, 0}, {7, 0.5, 69, -0.5}});
}

INSTANTIATE_TEST_SUITE_P(Soundfonts, TransportAudioTest, ::testing::ValuesIn(TestSoundfonts()));

}  // namespace
