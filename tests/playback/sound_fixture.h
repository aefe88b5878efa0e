#pragma once
#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "score/score_document.h"
#include "platform/midi_out_recording.h"
#include "platform/wave_player.h"
#include "playback/midi_output.h"
#include "playback/play_log.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/sound_note.h"
#include "support/test_env.h"

namespace nuvelo::test {

// Records what the player did to the window.
class RecordingView final : public PlaybackView {
public:
    void SetLabelBorder(int index, int style) override { calls.push_back("border " + std::to_string(index) + "=" + std::to_string(style)); }
    void ShowLabel(int index) override { calls.push_back("show " + std::to_string(index)); }
    void FocusScorePicture() override { ++focusCount; }
    void ControlsChanged() override { ++changedCount; }

    std::vector<std::string> calls;
    int focusCount = 0;
    int changedCount = 0;
};

// Messages as "time bytes" lines, the time in ms from t0: "1000 93 3C 3C".
inline std::vector<std::string> Timeline(const RecordingMidiOut& port, double t0 = 0.0) {
    std::vector<std::string> out;
    for (const auto& m : port.Messages()) {
        std::string line = std::to_string(static_cast<long long>(std::llround((m.time - t0) * 1000.0)));
        for (std::uint8_t b : m.Bytes()) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            line += hex;
        }
        out.push_back(line);
    }
    return out;
}

// A fake clock, the recording MIDI port, the file-backed wave player, the
// scripted pump and a fresh playback state; the MIDI voices on, the key table
// untransposed, notes on the natural channel at velocity 60.
class SoundTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        midi.MidiOpen();
        midi.MidiVoiceEnabled = true;
        midi.BuildKeyTable(kUntransposedBaseKey);
        host.View = &view;
        state.Sounding.NoteChannel = kNaturalChannel;
        state.Sounding.NoteVelocity = 60;
    }

    std::vector<std::string> Sent(double t0 = 0.0) const { return Timeline(port, t0); }
    // The bytes only: "93 3C 3C".
    std::vector<std::string> SentBytes() const {
        std::vector<std::string> out;
        for (const auto& line : Sent()) {
            out.push_back(line.substr(line.find(' ') + 1));
        }
        return out;
    }

    // Clock times of the event passes, in ms.
    std::vector<long long>& RecordPumpTimes() {
        pump.At(
            [this](int, PumpPoint) {
                pumpTimes.push_back(std::llround(clock.Now() * 1000.0));
                return false;
            },
            [] {});
        return pumpTimes;
    }

    QByteArray LogText() const { return ReadFileBytes(WorkPath(QString::fromLatin1(PlayLogFileName))); }

    RecordingMidiOut port{clock};
    MidiOutput midi{port, dialogs};
    FileWavePlayer wave{clock};
    PlayLog log;
    PlaybackHost host;
    PlaybackState state;
    ScoreDocument score;
    RecordingView view;
    SoundContext ctx{midi, clock, pump, wave, log, host, state, score};
    std::vector<long long> pumpTimes;
};

}  // namespace nuvelo::test
