// Timing of SoundNote on the real clock: a sequence of short notes is played
// into the recording MIDI port, and each note-on time is compared with its
// ideal time (first note-on + i × note length). Reports the median and the
// worst error; drift would show as a worst error that grows with the count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "score/score_document.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/midi_out_recording.h"
#include "platform/wave_player.h"
#include "playback/midi_output.h"
#include "playback/play_log.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/sound_note.h"
#include "timing_errors.h"

namespace {

using namespace nuvelo;

void BM_SoundNoteTiming(benchmark::State& bench) {
    const int noteCount = static_cast<int>(bench.range(0));
    const double noteSeconds = static_cast<double>(bench.range(1)) / 1000.0;
    SystemClock clock;
    NoEventPump pump;
    ScriptedDialogs dialogs;
    FileWavePlayer wave(clock);
    PlayLog log;
    PlaybackHost host;
    ScoreDocument score;
    std::vector<double> errors;
    for (auto _ : bench) {
        RecordingMidiOut port(clock);
        MidiOutput midi(port, dialogs);
        midi.MidiOpen();
        midi.MidiVoiceEnabled = true;
        PlaybackState state;
        state.Sounding.NoteChannel = kNaturalChannel;
        state.Sounding.NoteVelocity = 60;
        SoundContext c{midi, clock, pump, wave, log, host, state, score};
        for (int i = 0; i < noteCount; ++i) {
            SoundNote(c, 60 + i % 12, noteSeconds, "");
        }
        WaitOutSoundingNote(c);

        double first = -1.0;
        int i = 0;
        for (const auto& m : port.Messages()) {
            if ((m.status & 0xF0) != 0x90) {
                continue;
            }
            if (first < 0.0) {
                first = m.time;
            }
            errors.push_back(std::abs(m.time - (first + i * noteSeconds)));
            ++i;
        }
    }
    nuvelo::bench::ReportTimingErrors(bench, std::move(errors), "error");
}

BENCHMARK(BM_SoundNoteTiming)
    ->Args({100, 5})
    ->Args({100, 20})
    ->Args({20, 100})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
