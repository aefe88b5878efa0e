// Onset error of a real-time playback: a score of short notes, with a tempo
// change half-way, is played with the Play button on the real clock into the
// recording MIDI port, and each note-on is compared with where the score puts
// it (counted from the first note-on). Reports the median and the worst error;
// a drift would show as a worst error that grows with the length.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "score/score_document.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/midi_out_recording.h"
#include "playback/headless_player.h"
#include "timing_errors.h"

namespace {

using namespace nuvelo;

// `count` notes of `duration` 32nds at the file's tempo 120, then as many at
// "TEMPO180"; the ideal onsets in seconds.
ScoreDocument ShortNotes(int count, int duration, std::vector<double>& onsets) {
    ScoreDocument score;
    score.ScoreFileName = "Untitled";
    std::vector<QByteArray> lines = {"       G", "TEMPO120", "RHYTM4/4"};
    double at = 0.0;
    for (int tempo : {120, 180}) {
        if (tempo != 120) {
            lines.push_back("TEMPO" + QByteArray::number(tempo));
        }
        for (int i = 0; i < count; ++i) {
            lines.push_back(QByteArray::number(1 + i % 7) + "3" + QByteArray::number(duration).rightJustified(3, ' '));
            onsets.push_back(at);
            at += duration * 60.0 / (tempo * 8.0);
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        score.ScoreLines[static_cast<int>(i) + 1] = LineBuf(lines[i]);
    }
    score.ScoreLineCount = static_cast<int>(lines.size());
    return score;
}

void BM_TransportOnsetError(benchmark::State& bench) {
    const int count = static_cast<int>(bench.range(0));
    const int duration = static_cast<int>(bench.range(1));
    std::vector<double> ideal;
    const ScoreDocument score = ShortNotes(count, duration, ideal);
    // The play log goes to a scratch work folder.
    QTemporaryDir work;
    qputenv("NUVELO_WORK_DIR", QFile::encodeName(work.path()));
    SystemClock clock;
    NoEventPump pump;
    ScriptedDialogs dialogs;
    std::vector<double> errors;
    for (auto _ : bench) {
        RecordingMidiOut port(clock);
        HeadlessPlayer player(port, dialogs, clock, pump, score);
        if (!player.Prepare({})) {
            bench.SkipWithError("the MIDI output did not open");
            return;
        }
        player.Play();

        std::vector<double> onsets;
        for (const auto& m : port.Messages()) {
            if ((m.status & 0xF0) == 0x90 && m.data2 > 0 && (m.status & 0x0F) != 6) {
                onsets.push_back(m.time);
            }
        }
        for (size_t i = 0; i < onsets.size() && i < ideal.size(); ++i) {
            errors.push_back(std::abs(onsets[i] - onsets[0] - ideal[i]));
        }
    }
    nuvelo::bench::ReportTimingErrors(bench, std::move(errors), "onset_error");
}

BENCHMARK(BM_TransportOnsetError)
    ->Args({16, 2})
    ->Args({4, 8})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
