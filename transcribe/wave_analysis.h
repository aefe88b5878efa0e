#pragma once
// The wave analysis of the transcription window: a recording of 8-bit mono
// sound becomes a short list of notes in three stages, each with a file in
// the work folder.
//
//  1. cycle detection: the samples are walked one by one and each cycle
//     boundary becomes a CycleRecord ("tmp1"; the "Simple" detector also
//     writes its running sum for every byte to "tmp5");
//  2. segmentation: runs of cycles of nearly equal length become pitch
//     segments ("tmp2"), each named by FindNote;
//  3. note making: the segments are merged and their starts and ends rounded
//     to the duration quantum, at most 400 notes ("tmp3").
//
// Stages 1 and 2 are single passes in constant memory; CmTranslateClick runs
// them together, then stage 3, then redraws the wave view and plays the
// found notes through the hooks the window gives it. The window keeps one
// TranscriptionSettings (its controls) and one TranscriptionState (its
// variables) and runs, from its analysis button and its end-of-recording
// timer:
//
//   AnalysisInput input;
//   input.TextWaveFile = <the current wave>;
//   input.ShownTempo = <the shown tempo>;
//   input.Key = KeyLettersInForce(doc.ScoreLines, edit.CursorIndex);
//   CmTranslateClick(settings, state, input, hooks);
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "transcribe/analysis_files.h"
#include "transcribe/transcription_settings.h"
#include "transcribe/wave_file.h"

namespace nuvelo {

// At most this many segments become notes; later ones are ignored.
inline constexpr int MaxFoundNotes = 400;

// The file position before which the walk never starts: the first samples of
// a recording are the device settling.
inline constexpr qint64 FirstWalkPosition = 50;

// ---- Stage 1: cycle detection ----

// Which bytes of the wave the analysis examines and how it numbers them.
struct AnalysisWalk {
    // The selection is used: `ChSel` is on, the selection is wider than a
    // thousandth of the view and starts after the walk's usual start.
    bool SelectionInUse = false;
    // File position (from 1, header included) of the first byte examined,
    // and how many bytes follow on from it.
    qint64 FirstPosition = 0;
    qint64 Count = 0;
    // Analysis position of the first byte: its file position, or, while
    // `ChSel` is on, its distance from the selection's left edge. Every
    // later byte adds one.
    qint64 FirstAnalysisPosition = 0;
};

// The walk over a wave with the given header and file length: from the
// selection's left edge when the selection is in use, else from position 50;
// never over the last two bytes of the file or past the last sample; and
// with the selection in use, ending at its right edge.
AnalysisWalk PlanAnalysisWalk(const TranscriptionSettings& settings, const AnalysisWaveHeader& header,
                              qint64 fileLength);

struct CycleSinks {
    std::function<void(const CycleRecord&)> Boundary;
    // The "Simple" detector's running sum after each byte (position, sum).
    std::function<void(qint64, qint64)> Trace;
};

// Walks `count` unsigned 8-bit samples (128 the zero line), the first at
// analysis position `firstPosition`, and reports every cycle boundary.
//  - "Simple": a byte above the band 128 ± cutOff arms the detector; the next
//    byte below the band is a boundary (a downward crossing with hysteresis).
//  - "Women": the byte after a local minimum below 128 is a boundary; the
//    first two bytes only prime the detector.
//  - "Men": nothing.
// The nine boundaries before the first start as the walk's first position
// ("Simple") or as that position and eight zeros ("Women").
void DetectCycles(const uchar* bytes, qint64 count, qint64 firstPosition, CycleMethod method, int cutOff,
                  const CycleSinks& sinks);

// ---- Stage 2: segmentation ----

// A run of cycles of nearly equal length, before its note is named.
struct SegmentSpan {
    qint64 Start = 0;
    qint64 End = 0;
    // The mean length of one cycle in bytes.
    double Period = 0;
};

// Groups cycle records into runs whose span over N cycles stays within ±10%
// of the run's mean; a run of more than 15 records (the record that ends it
// included) is a segment. A span exactly 10% off is counted but neither joins
// the mean nor ends the run.
class Segmenter {
public:
    // firstPosition: analysis position of the walk's first byte, the start of
    // a run that begins with the first record.
    Segmenter(int cyclesPerSpan, qint64 firstPosition, std::function<void(const SegmentSpan&)> accept);
    void Add(const CycleRecord& record);
    // Ends the run still open after the last record.
    void Finish();

private:
    void AcceptIfLong();

    int n_;
    std::function<void(const SegmentSpan&)> accept_;
    int count_ = 0;
    int inBand_ = 0;
    double sum_ = 0;
    double mean_ = 0;
    qint64 segmentStart_ = 0;
    qint64 previousCycleStart_ = 0;
};

// ---- Stage 3: note making ----

// The quantum in bytes: VSMinDur 32nd notes at the given tempo, in single
// precision (1378.125 at 11025 bytes a second, tempo 60, one 32nd).
float NoteQuantum(int VSMinDur, int BitRate, double ShownTempo);

// Moves the notes so that the first segment starts at 0 and the selection
// onto it: SilentInd becomes the first start, the selection's left edge moves
// by it (or, with `ChSel` off, the selection becomes the rest of the file and
// `ChSel` goes on). Does nothing unless `ChSilent` is on and SilentInd > 0.
void TrimLeadingSilence(std::vector<PitchSegment>& table, qint64& SilentInd, TranscriptionSettings& settings,
                        qint64 Lenf97);

// Drops short leading segments, merges short same-note neighbours and rounds
// starts and ends to the quantum Q. Notes are not compared with each other
// after rounding, so a note may overlap the next.
std::vector<QuantizedNote> MakeNotes(std::vector<PitchSegment> table, float Q);

// ---- The whole analysis ----

// What the analysis asks of the window around it.
struct AnalysisHooks {
    // Stops the end-of-recording timer `Timer1`.
    std::function<void()> StopRecordingTimer;
    // Enables or disables the analysis button `CmTranslate`.
    std::function<void(bool)> EnableAnalysis;
    // Redraws the wave view (`FMeter.ViewWave`).
    std::function<void()> ViewWave;
    // Plays the found notes (`FMeter.PlayNoteCmd.Click`); returns when done.
    std::function<void()> PlayFoundNotes;
};

// What the analysis reads besides the window's controls.
struct AnalysisInput {
    // The wave to analyse (`TextWaveFile`); empty means nothing to do.
    QString TextWaveFile;
    // The tempo that turns the quantum into bytes (`ShownTempo`).
    double ShownTempo = 60;
    // The key letters in force at the score cursor (KeyLettersInForce), for
    // the key mode. The analysis lets no events run, so the score cannot
    // change under it.
    KeyLetters Key = NaturalKey;
    // Folder of the analysis files; empty means the work folder.
    QString Folder;
};

struct AnalysisOutcome {
    enum class Status {
        NoWaveFile,  // `TextWaveFile` empty: nothing happened
        Busy,        // an analysis is already running: nothing happened
        Analysed,
    };
    Status Result = Status::NoWaveFile;
    // The wave held samples the analysis can read (else it counted as empty).
    bool WaveUsable = false;
    // Every analysis file it meant to write was written.
    bool FilesWritten = false;
    qint64 CycleCount = 0;
    // The records written to "tmp2", and to "tmp3" when it was rewritten.
    std::vector<PitchSegment> Segments;
    std::optional<std::vector<QuantizedNote>> Notes;
};

// The analysis button `CmTranslate`: stops the recording timer; analyses
// `TextWaveFile` into the analysis files of `input.Folder`; sets BitRate,
// Lenf97 and SilentInd in `state` (and, with `ChSilent`, may move the
// selection and turn `ChSel` on); then redraws the view, plays the found
// notes and enables the button again. "tmp3" is rewritten only when segments
// were found. A wave that is missing or not unsigned 8-bit mono PCM with the
// canonical header counts as empty. Shows no message.
AnalysisOutcome CmTranslateClick(TranscriptionSettings& settings, TranscriptionState& state,
                                 const AnalysisInput& input, const AnalysisHooks& hooks);

// The analysis files' text, for an analysis that keeps them in memory.
struct AnalysisTexts {
    std::string Cycles;    // "tmp1"
    std::string Trace;     // "tmp5"
    std::string Segments;  // "tmp2"
    std::string Notes;     // "tmp3", kept when a run finds no segment
};

// CmTranslateClick on a wave already in memory (`input.TextWaveFile` only
// needs to be set), writing the files' text into `texts` instead of a folder.
AnalysisOutcome AnalyseWaveImage(TranscriptionSettings& settings, TranscriptionState& state,
                                 const QByteArray& wave, const AnalysisInput& input, const AnalysisHooks& hooks,
                                 AnalysisTexts& texts);

}  // namespace nuvelo
