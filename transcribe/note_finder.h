#pragma once
#include <QByteArray>

#include <array>

#include "score/score_document.h"
#include "transcribe/transcription_settings.h"

namespace nuvelo {

// One octave from a quarter tone below C to a quarter tone above the C above,
// in quarter tones: position i is (i - 1) quarter tones above C.
inline constexpr int QuarterTonePositions = 27;

// Frequency ratio of each position to C: 2^((i - 1)/24) to three decimals,
// except the last, 2.058.
extern const std::array<double, QuarterTonePositions> QuarterToneRatios;

// Name of each position: the step letter, then ' ' natural, 'k' koron,
// 's' sori or 'd' sharp. There are no flat names.
extern const std::array<const char*, QuarterTonePositions> PitchNames;

// One band of the 12- or 24-step note choice: a ratio in [From, Below) is the
// note Offset semitones above the C below (before the constant 23); Target
// is about twice the ratio of that note.
struct PitchBand {
    double From;
    double Below;
    double Offset;
    double Target;
};
extern const std::array<PitchBand, 13> TwelveStepBands;
extern const std::array<PitchBand, 25> TwentyFourStepBands;

using AllowedStepFlags = std::array<bool, QuarterTonePositions>;

// The positions allowed by seven key letters: the naturals (and the C above),
// then for each step 1..7 in order with a letter B, K, S or D, its natural
// removed and the letter's positions allowed. A later step can remove what an
// earlier one allowed.
AllowedStepFlags BuildAllowedSteps(const KeyLetters& letters);

// The key letters in force at the cursor: columns 1..7 of the key-signature
// line, each replaced by the letter of every key change ("ALL" + step digit
// 1..7 + letter B, K, S, D, N or blank) from line 4 up to and including the
// cursor line, the last one for a step winning.
KeyLetters KeyLettersInForce(const ScoreLineArray& lines, int cursorIndex);

// What the note finder reads besides the period.
struct NoteFinderSettings {
    // Bytes per second of the wave the period was measured in.
    double BitRate = 0;
    // Reference pitch of A in hertz (`HSBaseF`).
    int HSBaseF = 440;
    NoteChoice OptScTr = NoteChoice::Key;
    // Used in the key mode only.
    KeyLetters Key = NaturalKey;
};

// Names the pitch of a period of t bytes as a note number: the MIDI key of
// the equal-tempered scale (24 = C1, 60 = middle C, 69 = the reference A),
// plus 0.5 for a quarter tone above it. Ind is left unchanged for a pitch
// below C1, a byte rate of 0 or a period that gives no frequency; t = 0 sets
// it to 0. Updates the deviation display in trace.
void FindNote(double t, double& Ind, const NoteFinderSettings& settings, NoteFinderTrace& trace);

// The same for a frequency in hertz (FindNote turns the period into one).
void FindNoteAtFrequency(double f, double& Ind, const NoteFinderSettings& settings, NoteFinderTrace& trace);

// The name of note number n: PitchNames(((2n) mod 24) + 1), "C " .. "Bs".
QByteArray PitchName(double n);

}  // namespace nuvelo
