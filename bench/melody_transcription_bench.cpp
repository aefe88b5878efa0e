// The transcription on rendered melodies with quarter tones, beside
// aubiopitch on the same files: every check melody is played on each check
// instrument through the offline synthesiser, written as the recorder writes
// it (8-bit, 11025 Hz) and as a 22050 Hz float file, and analysed. The table
// gives, per melody and instrument, the notes found exact to the quarter
// tone, octave and twelfth errors, missing and extra notes, the mean onset
// error and the inserted lines that match the score; then aubiopitch's exact
// notes snapped to the key by our rule and unsnapped, on the 8-bit and on the
// float file. Without aubiopitch its columns stay empty. Also: analysis time
// per minute of sound. Needs the FluidR3 soundfont (or NUVELO_SOUNDFONT).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "score/score_file.h"
#include "transcribe/melody_check.h"

namespace {

using namespace nuvelo;

// A non-empty NUVELO_SOUNDFONT overrides the default soundfont path.
QString Soundfont() {
    const QString chosen = qEnvironmentVariable("NUVELO_SOUNDFONT");
    return chosen.isEmpty() ? QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2") : chosen;
}

// Holds note counts for one row of the totals table. aubio records whether any 8-bit aubiopitch
// run gave frames, and both aubio columns of the row are blank without it.
struct Totals {
    int notes = 0;
    int exact = 0;
    int aubio8 = 0;
    int aubioFloat = 0;
    bool aubio = false;
};

// An empty cell marks a result that was never measured, so a zero score from an empty frame list
// is not shown as a real result.
std::string Cell(int value, bool present) { return present ? std::to_string(value) : std::string(); }

// Whole milliseconds, blank when nothing was measured.
std::string Milliseconds(double ms) { return ms >= 0 ? std::to_string(std::lround(ms)) : std::string(); }

void MelodyTranscriptionTable(benchmark::State& bench) {
    if (!QFileInfo::exists(Soundfont())) {
        bench.SkipWithError("no soundfont");
        return;
    }
    // The temporary folder is removed when the function returns. NUVELO_WORK_DIR is pointed at it
    // only when unset, so a value set from outside wins.
    QTemporaryDir folder;
    if (qEnvironmentVariableIsEmpty("NUVELO_WORK_DIR")) {
        qputenv("NUVELO_WORK_DIR", QFile::encodeName(folder.path()));
    }
    const QDir scores(QStringLiteral(NUVELO_TEST_FIXTURES "/transcription"));
    for (auto _ : bench) {
        std::printf(
            "\n%-21s %-6s %3s | ours: %5s %3s %4s %4s %5s %6s %5s | aubio 8-bit: %5s %5s %3s %4s | float: %5s %5s\n",
            "melody", "voice", "n", "exact", "oct", "12th", "miss", "extra", "onset", "lines", "snap", "raw", "oct",
            "miss", "snap", "raw");
        std::map<std::string, Totals> perVoice;
        Totals all;
        double analysisSeconds = 0;
        double aubioSeconds = 0;
        double soundSeconds = 0;
        // A single missing check melody skips the whole benchmark, not just its row.
        for (const CheckMelody& check : CheckMelodies()) {
            ScoreLoad load = LoadScoreFile(scores.filePath(QString::fromLatin1(check.Stem) + ".zel"));
            if (!load.Ok()) {
                bench.SkipWithError("a check melody is missing");
                return;
            }
            const Melody melody = MelodyOf(load.Document);
            for (const MelodyVoice& voice : MelodyVoices()) {
                const QString base = folder.filePath(QString::fromLatin1(check.Stem) + "." + voice.Name);
                QString error;
                // Both the 8-bit and the float file are rendered. A failure skips the benchmark
                // with the renderer's message.
                if (!RenderMelody(load.Document, voice, Soundfont(), base + ".wav", base + ".float.wav", &error)) {
                    bench.SkipWithError(qPrintable(error));
                    return;
                }
                // Only our transcription is inside the timer; rendering and scoring are not.
                QElapsedTimer timer;
                timer.start();
                const FoundMelody found = TranscribeMelody(base + ".wav", melody, check.Mode, folder.path());
                analysisSeconds += double(timer.nsecsElapsed()) / 1e9;
                // Sound length is the byte count after the 44-byte WAV header divided by
                // CheckWaveRate, so one byte counts as one sample. At a rate of 11025, a
                // 441,044-byte file counts as 40 s.
                soundSeconds += double(QFileInfo(base + ".wav").size() - 44) / CheckWaveRate;
                // A transcription that gives no notes is scored as an empty note list.
                const MelodyScore ours = ScoreFoundNotes(
                    melody, found.Outcome.Notes.value_or(std::vector<QuantizedNote>{}), found.BitRate);
                const int lines = MatchingLines(melody, found.Lines);

                double took = 0;
                // Only the 8-bit aubiopitch run is timed, so its time covers the same file ours
                // reads.
                const auto frames8 = RunAubioPitch(base + ".wav", &took);
                aubioSeconds += took;
                const auto framesFloat = RunAubioPitch(base + ".float.wav");
                const bool has8 = frames8.has_value();
                const bool hasFloat = framesFloat.has_value();
                // Missing aubiopitch output is scored as no frames, and Cell then blanks those
                // scores using has8 and hasFloat.
                const std::vector<PitchFrame> none;
                const MelodyScore snap8 =
                    ScorePitchFrames(melody, frames8.value_or(none), FramePitchRounding::Snapped, check.Mode);
                const MelodyScore raw8 =
                    ScorePitchFrames(melody, frames8.value_or(none), FramePitchRounding::QuarterTone, check.Mode);
                const MelodyScore snapFloat =
                    ScorePitchFrames(melody, framesFloat.value_or(none), FramePitchRounding::Snapped, check.Mode);
                const MelodyScore rawFloat =
                    ScorePitchFrames(melody, framesFloat.value_or(none), FramePitchRounding::QuarterTone, check.Mode);

                std::printf("%-21s %-6s %3d | ours: %5d %3d %4d %4d %5d %6s %5d | aubio 8-bit: %5s %5s %3s %4s | "
                            "float: %5s %5s\n",
                            check.Stem, voice.Name, ours.Notes, ours.Exact, ours.Octave, ours.Twelfth, ours.Missing,
                            ours.Extra, Milliseconds(ours.OnsetErrorMs).c_str(), lines, Cell(snap8.Exact, has8).c_str(),
                            Cell(raw8.Exact, has8).c_str(), Cell(snap8.Octave, has8).c_str(),
                            Cell(snap8.Missing, has8).c_str(), Cell(snapFloat.Exact, hasFloat).c_str(),
                            Cell(rawFloat.Exact, hasFloat).c_str());
                // Stems ending in "detached" count as detached; every other stem counts as legato.
                const std::string articulation =
                    QByteArray(check.Stem).endsWith("detached") ? " detached" : " legato";
                // Each row is added to three totals: the voice, the voice with its articulation,
                // and all. The std::map keeps the printed totals sorted by name.
                for (Totals* t : {&perVoice[voice.Name], &perVoice[voice.Name + articulation], &all}) {
                    t->notes += ours.Notes;
                    t->exact += ours.Exact;
                    t->aubio8 += snap8.Exact;
                    t->aubioFloat += snapFloat.Exact;
                    t->aubio = t->aubio || has8;
                }
            }
        }
        std::printf("\n%-28s %5s %5s %12s %12s\n", "totals", "n", "ours", "aubio 8-bit", "aubio float");
        for (const auto& [name, t] : perVoice) {
            std::printf("%-28s %5d %5d %12s %12s\n", name.c_str(), t.notes, t.exact, Cell(t.aubio8, t.aubio).c_str(),
                        Cell(t.aubioFloat, t.aubio).c_str());
        }
        std::printf("%-28s %5d %5d %12s %12s\n", "all", all.notes, all.exact, Cell(all.aubio8, all.aubio).c_str(),
                    Cell(all.aubioFloat, all.aubio).c_str());
        const double minutes = soundSeconds / 60;
        std::printf("\nanalysis time per minute of sound: ours %.3f s", analysisSeconds / minutes);
        // aubiopitch's time is printed only when at least one 8-bit run gave frames.
        if (all.aubio) {
            std::printf(", aubiopitch %.3f s", aubioSeconds / minutes);
        }
        std::printf(" (%.1f minutes of 8-bit sound)\n\n", minutes);
        // The counters report only the overall totals and our analysis speed.
        bench.counters["exact"] = all.exact;
        bench.counters["notes"] = all.notes;
        bench.counters["analysis_s_per_min"] = analysisSeconds / minutes;
    }
}
// A single iteration, reported in seconds, because each one renders and analyses every melody on
// every instrument.
BENCHMARK(MelodyTranscriptionTable)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
