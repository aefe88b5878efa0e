// fuzz-sources: transcribe/wave_analysis.cpp transcribe/note_finder.cpp transcribe/analysis_files.cpp transcribe/wave_file.cpp transcribe/transcription_settings.cpp score/score_document.cpp platform/paths.cpp platform/file_commit.cpp platform/regular_write.cpp platform/regular_file.cpp
// fuzz-seeds: fuzz/seeds/wave/*
// Runs the transcription window's wave analysis on arbitrary bytes taken as
// the wave file, with settings drawn from the first bytes, and checks what
// the analysis promises: every note it writes is a whole or half note number,
// at most 400 notes, the segment file holds the segments it reports, and a
// file that is not canonical 8-bit mono gives no cycles.
#include <QByteArray>
#include <QByteArrayView>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "transcribe/analysis_files.h"
#include "transcribe/wave_analysis.h"

namespace {

using namespace nuvelo;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t SettingsBytes = 8;
    if (size < SettingsBytes) {
        return 0;
    }
    TranscriptionSettings settings;
    settings.Method = static_cast<CycleMethod>(data[0] % 3);
    settings.OptScTr = static_cast<NoteChoice>(data[1] % 3);
    settings.CutOff = data[2] % 12 - 1;
    settings.Combo1to9 = QString::number(int(data[3] % 12) - 1);
    settings.VSMinDur = data[4] % 34;
    settings.ChSilent = (data[5] & 1) != 0;
    settings.ChSel = (data[5] & 2) != 0;
    settings.ImgSel.Left = 40 + data[6] * 16.5;
    settings.ImgSel.Width = data[7] * 37.25;
    settings.PScaleWidth = (data[5] & 4) != 0 ? 1000 : 1e6;
    settings.HSBaseF = 330 + (data[5] >> 3) * 10;
    AnalysisInput input;
    input.ShownTempo = 20 + data[4] * 1.25;
    input.Key = {"BKSDN "[data[6] % 6], ' ', "BKSDN "[data[7] % 6], ' ', ' ', ' ', "BKSDN "[data[2] % 6]};
    input.TextWaveFile = QStringLiteral("input.wav");
    // The wave and the analysis files stay in memory: the analysis is the
    // window's own, only its reads and writes skip the disk.
    const QByteArray wave = QByteArray::fromRawData(reinterpret_cast<const char*>(data + SettingsBytes),
                                                    qsizetype(size - SettingsBytes));
    // Kept from input to input, as the work folder keeps its files.
    static AnalysisTexts texts;

    TranscriptionState state;
    const AnalysisOutcome outcome = AnalyseWaveImage(settings, state, wave, input, {}, texts);
    Check(outcome.FilesWritten);
    if (!outcome.WaveUsable) {
        Check(outcome.CycleCount == 0 && outcome.Segments.empty());
    }
    const auto segments = ParsePitchRecords(QByteArrayView(texts.Segments.data(), qsizetype(texts.Segments.size())));
    Check(segments.size() == outcome.Segments.size());
    for (const PitchSegment& s : outcome.Segments) {
        Check(s.Note == 0 || (s.Note >= 12 && std::floor(2 * s.Note) == 2 * s.Note));
    }
    if (outcome.Notes) {
        Check(outcome.Notes->size() <= 400);
        const auto notes = ParsePitchRecords(QByteArrayView(texts.Notes.data(), qsizetype(texts.Notes.size())));
        Check(notes.size() == outcome.Notes->size());
    }
    return 0;
}
