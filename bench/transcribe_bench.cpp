// The whole wave analysis of the transcription window, analysis files
// written, over 60 seconds of 8-bit sound at 11025 bytes a second: a detached
// melody of semitones and quarter tones. Goal: under 0.2 s in each mode.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

#include "transcribe/wave_analysis.h"

namespace {

using namespace nuvelo;

constexpr int Rate = 11025;
constexpr int Seconds = 60;

// Builds a whole WAV file in memory: 0.4 s tones cycling through the 14-entry pitch list, each
// followed by 0.1 s at the midpoint 128, cut to exactly 60 s.
QByteArray MelodyWave() {
    QByteArray samples;
    samples.reserve(Rate * Seconds);
    const double notes[] = {60, 62, 63.5, 65, 67, 68.5, 70, 72, 70, 68.5, 67, 65, 63.5, 62};
    // Each pass adds 4410 tone samples and 1102 silent ones, 5512 in all, so the loop stops after
    // 121 passes (666952 bytes) and truncate trims the overshoot.
    for (int i = 0; samples.size() < Rate * Seconds; ++i) {
        // Pitch 69 gives 440 Hz and each unit is a semitone, so 63.5 and 68.5 fall a quarter tone
        // between semitones.
        const double f = 440 * std::pow(2.0, (notes[i % 14] - 69) / 12);
        for (int k = 0; k < Rate * 4 / 10; ++k) {
            // Amplitude 60 around 128 keeps every sample within 68..188, inside one unsigned byte.
            samples.append(char(128 + std::lround(60 * std::sin(2 * std::numbers::pi * f * k / Rate))));
        }
        samples.append(QByteArray(Rate / 10, char(128)));
    }
    samples.truncate(Rate * Seconds);
    QByteArray header = "RIFF";
    // Appends v as four bytes, lowest first, as the RIFF header expects.
    const auto u32 = [&header](quint32 v) {
        for (int b = 0; b < 4; ++b) {
            header.append(char((v >> (8 * b)) & 0xFF));
        }
    };
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of fmt chunk and 8 of data
    // header make the 36.
    u32(quint32(36 + samples.size()));
    header += "WAVEfmt ";
    u32(16);
    header += QByteArray("\x01\x00\x01\x00", 4);
    u32(Rate);
    // The byte rate equals the sample rate because every sample is one byte.
    u32(Rate);
    header += QByteArray("\x01\x00\x08\x00", 4);
    header += "data";
    u32(quint32(samples.size()));
    return header + samples;
}

void AnalyseMinute(benchmark::State& bench) {
    QTemporaryDir folder;
    const QString wave = folder.filePath("melody.wav");
    {
        QFile file(wave);
        if (!file.open(QIODevice::WriteOnly) || file.write(MelodyWave()) < 0) {
            bench.SkipWithError("cannot write the wave");
            return;
        }
    }
    TranscriptionSettings settings;
    // Arguments 0, 1 and 2 give one run per note choice.
    settings.OptScTr = static_cast<NoteChoice>(bench.range(0));
    AnalysisInput input;
    input.TextWaveFile = wave;
    input.Folder = folder.path();
    input.ShownTempo = 120;
    std::size_t notes = 0;
    for (auto _ : bench) {
        TranscriptionState state;
        const AnalysisOutcome outcome = CmTranslateClick(settings, state, input, {});
        // Only the last iteration's count is kept; an outcome without notes counts as 0.
        notes = outcome.Notes ? outcome.Notes->size() : 0;
        benchmark::DoNotOptimize(notes);
    }
    bench.counters["notes"] = double(notes);
}
BENCHMARK(AnalyseMinute)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMillisecond);

}  // namespace
