// Plays a small score through the player into the offline synthesiser and
// measures what sounds: natural, koron and sori notes and the key signature's
// koron at their pitches, each in its own time, and silence after the end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "score/score_document.h"
#include "score/edit_state.h"
#include "platform/midi_out_wav.h"
#include "playback/instrument_table.h"
#include "playback/score_player.h"
#include "playback/sound_controls.h"
#include "pitch_measure.h"
#include "player_fixture.h"

using namespace nuvelo;
using namespace nuvelo::test;

namespace {

struct Expected {
    int key;
    double semitones;  // a quarter tone is half a semitone
};

double Rms(const std::vector<float>& audio, size_t first, size_t last) {
    double sum = 0;
    for (size_t i = first; i < last && i < audio.size(); ++i) {
        sum += audio[i] * audio[i];
    }
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

class ScorePlayerAudioTest : public PlatformTest {};

TEST_F(ScorePlayerAudioTest, AScorePlaysItsQuarterTonesInTimeAndEndsSilent) {
    const QString path = TempPath("score.wav");
    WavRenderMidiOut port(clock, path);
    MidiOutput midi(port, dialogs);
    midi.MidiOpen();
    ASSERT_NE(midi.MidiOutHandle, 0u) << "the offline synthesiser needs the General MIDI soundfont";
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
    ASSERT_TRUE(port.Finish());

    int rate = 0;
    const std::vector<float> audio = ReadMono(path, &rate);
    ASSERT_EQ(rate, WavRenderMidiOut::kSampleRate);
    // A quarter lasts one second at 60; the first starts at once.
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const double want = 440.0 * std::pow(2.0, (e.key - 69 + e.semitones) / 12.0);
        const double start = static_cast<double>(i);
        const double measured = MeasuredFrequency(audio, rate, start, start + 1.0, want);
        ASSERT_GT(measured, 0) << "no pitch in note " << i;
        EXPECT_NEAR(1200.0 * std::log2(measured / want), 0.0, 10.0)
            << "note " << i << ": expected " << want << " Hz, measured " << measured << " Hz";
    }
    // Everything is switched off at the end: the last quarter second of the
    // tail is silent next to the notes.
    const double notes = Rms(audio, 0, static_cast<size_t>(expected.size()) * rate);
    const double tail = Rms(audio, audio.size() - static_cast<size_t>(rate / 4), audio.size());
    EXPECT_LT(tail, notes * 0.01);
}

}  // namespace
