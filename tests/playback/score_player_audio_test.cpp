// Plays a small score through the player into the offline synthesiser and
// measures what sounds: natural, koron and sori notes and the key signature's
// koron at their pitches, each in its own time, and silence after the end.
// The quarter tones are measured against their key's natural in the same
// render, on each soundfont named by its own file.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <vector>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "platform/midi_out_wav.h"
#include "playback/instrument_table.h"
#include "playback/score_player.h"
#include "playback/sound_controls.h"
#include "player_fixture.h"
#include "support/sound_check.h"

using namespace nuvelo;
using namespace nuvelo::test;

namespace {

struct Expected {
    int key;
    double semitones;  // a quarter tone is half a semitone
};

class ScorePlayerAudioTest : public PlatformTest, public ::testing::WithParamInterface<TestSoundfont> {};

TEST_P(ScorePlayerAudioTest, AScorePlaysItsQuarterTonesInTimeAndEndsSilent) {
    const TestSoundfont& font = GetParam();
    ASSERT_TRUE(QFileInfo(font.path).isFile()) << font.path << " is missing: install " << font.package;
    const QString path = TempPath("score.wav");
    WavRenderMidiOut port(clock, path, font.path);
    MidiOutput midi(port, dialogs);
    midi.MidiOpen();
    ASSERT_NE(midi.MidiOutHandle, 0u);
    midi.BuildKeyTable(kUntransposedBaseKey);

    ScoreDocument score;
    score.ScoreFileName = "Untitled";
    const std::vector<QByteArray> lines = {
        "      K",  // Si koron
        "TEMPO60",
        "RHYTM4/4",
        "LCINS=7",  // the flute: clean fundamentals
        NoteLine(1, 3, 8),
        NoteLine(1, 3, 8, 'K'),
        NoteLine(1, 3, 8, 'S'),
        NoteLine(7, 3, 8),
        NoteLine(2, 3, 8, 'D'),
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        score.ScoreLines[static_cast<int>(i) + 1] = LineBuf(lines[i]);
    }
    score.ScoreLineCount = static_cast<int>(lines.size());
    const std::vector<Expected> expected = {{60, 0}, {60, -0.5}, {60, +0.5}, {71, -0.5}, {63, 0}};

    PlaybackState state;
    FillProgramTable(state.Instruments);
    PlaybackHost host;
    InsImage_Click(midi, state.Instruments, host, 0);
    host.SpeedBar = 60;
    state.Transport.IsPlaying = true;
    host.StopEnabled = true;
    FileWavePlayer recording(clock);
    PlayLog log;
    SoundContext sound{midi, clock, pump, recording, log, host, state, score};
    EditState edit;
    DrawingState drawing;
    ViewChrome chrome;
    chrome.VScrollEndMess.Value = 0;
    FixedTextMetrics metrics;
    LabelLayer labels(metrics);
    PlayerContext player{sound, edit, drawing, chrome, labels};
    PlayScore(player);
    const double end = clock.Now();
    // Si on the natural channel, the reference for the key signature's koron.
    clock.Advance(1.0);
    const double siNatural = clock.Now();
    midi.MidiNoteOn(71, 90, kNaturalChannel);
    clock.Advance(1.0);
    midi.MidiNoteOff(71, kNaturalChannel);
    ASSERT_TRUE(port.Finish());

    int rate = 0;
    const std::vector<float> audio = ReadMono(path, &rate);
    ASSERT_EQ(rate, WavRenderMidiOut::kSampleRate);
    // A quarter lasts one second at 60; the first starts at once.
    std::vector<double> measured;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const double want = KeyFrequency(e.key, e.semitones);
        const double start = static_cast<double>(i);
        measured.push_back(MeasuredFrequency(audio, rate, start, start + 1.0, want));
        ASSERT_GT(measured.back(), 0) << "no pitch in note " << i;
        EXPECT_LT(std::abs(Cents(measured.back(), want)), 25.0)
            << "note " << i << ": expected " << want << " Hz, measured " << measured.back() << " Hz";
    }
    // Against the natural of the same key: Do koron and Do sori against note
    // 0, the key signature's Si koron against Si played afterwards.
    const double si = MeasuredFrequency(audio, rate, siNatural, siNatural + 1.0, KeyFrequency(71));
    EXPECT_NEAR(Cents(measured[1], measured[0]), -50.0, 3.0);
    EXPECT_NEAR(Cents(measured[2], measured[0]), 50.0, 3.0);
    EXPECT_NEAR(Cents(measured[3], si), -50.0, 3.0);
    // Everything is switched off at the end: the last quarter second before
    // the reference is silent next to the notes.
    const float notes = PeakBetween(audio, rate, 0, static_cast<double>(expected.size()));
    EXPECT_LT(PeakBetween(audio, rate, end + 0.75, end + 1.0), notes * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Soundfonts, ScorePlayerAudioTest, ::testing::ValuesIn(TestSoundfonts()));

}  // namespace
