#pragma once
// The settings of the transcription window that belong to no single step of
// its work: the tempo it starts with, the reference pitch, the duration
// quantum and the recording length. Pure rules; the window applies them.
#include <QString>

#include <array>
#include <optional>

#include "score/score_document.h"

namespace nuvelo {

// The tempo slider's range; the window's tempo is always one it can show.
inline constexpr int WindowTempoMin = 20;
inline constexpr int WindowTempoMax = 320;

// The tempo the window takes when it loads with the cursor at cursorIndex:
// fileTempo, replaced by the last "TEMPO" line (any letter case) among lines
// 2..cursorIndex, its value read from columns 6-9 (not a number reads 0).
// Below 10 it becomes 20; otherwise it is clamped to the slider's range
// 20..320. With cursorIndex 0 or less no line is read: nullopt, the window
// keeps fileTempo and leaves its slider alone.
std::optional<double> TempoAtCursor(const ScoreLineArray& lines, int cursorIndex, double fileTempo);

// The bend MSBs for channels 2, 3 and 4 at a reference pitch of v hertz, or
// nullopt outside 407..466 Hz, where nothing is sent.
std::optional<std::array<int, 3>> ReferenceBends(int v);

// `VSMinDur` of the quantum option i (0..4): 1, 2, 4, 8 and 1 (unquantised).
int QuantumOfOption(int index);
// The option that reads the pitch segments instead of the quantised notes.
inline constexpr int UnquantisedOption = 4;

// The recording length in 30 ms units (`SampleTime`) for a bar count typed
// as text: 33.333 × 60 / tempo × bars × measureLength / 8, rounded, at most
// 7000; free rhythm (0) counts as 16, and a result below 5 becomes 5.
int RecordingSampleTime(const QString& bars, double shownTempo, int measureLength);
// The end-of-recording interval in ms for a `SampleTime`: × 30, at most 65530.
int RecordingIntervalMs(int sampleTime);

}  // namespace nuvelo
