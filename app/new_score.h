#pragma once
#include <QString>

#include <optional>

#include "score/score_document.h"

namespace nuvelo {

// The texts a new score is made of.
inline constexpr char UntitledFileName[] = "Untitled";
inline constexpr char NewKeySignatureLine[] = "       G  ";
// The title every new score starts with: the Persian word for title over the
// English one.
inline constexpr char16_t DefaultDescription[] =
    u"            \u0639\u0646\u0648\u0627\u0646               \n"
    u"               Title                 \n";

// New's three questions and what each offers.
inline constexpr char TempoPrompt[] = " Tempo = ";
inline constexpr char TempoPromptDefault[] = "60";
inline constexpr char RhythmPrompt[] = " Rhytm = ";
inline constexpr char RhythmPromptDefault[] = "4/4";
inline constexpr char MeasuresPrompt[] = " No of Meas = ";
inline constexpr char MeasuresPromptDefault[] = "1";
// Shown when an answer that has to be a number is not one.
inline constexpr char NotANumberText[] = "Not a number !";

// The tempo as New writes it: the answer without its surrounding blanks, or
// "60" when it lies outside 32..320. Empty optional when the answer is not a
// number (an optional sign, digits and at most one decimal point).
std::optional<QString> NewScoreTempo(const QString& answer);

struct NewScoreRhythm {
    int Numerator = 4;
    int Denominator = 4;
};
// The time signature: the number at the start of the answer (read leniently,
// rounded), 4 outside 2..6; over the number in the (at most two) characters
// after the first "/", 4 when it is not 2, 4, 8 or 16, and 4 without a "/".
// Empty optional when the characters after the "/" are not a number.
std::optional<NewScoreRhythm> NewScoreRhythmAnswer(const QString& answer);

// The number of measures: the whole part of the answer, 1 outside 1..1000.
// Empty optional when the answer is not a number.
std::optional<int> NewScoreMeasures(const QString& answer);

// The most measures whose lines fit below the score's last line.
int MaxNewScoreMeasures(int numerator);

struct NewScoreSettings {
    QString TempoText = QString::fromLatin1(TempoPromptDefault);
    NewScoreRhythm Rhythm;
    int Measures = 1;
    QString TextFontName;
};

// The new score: every line eight blanks, the key-signature line for no
// accidentals and the treble clef, the tempo and rhythm header lines, then per
// measure an empty placeholder rest, the measure-number text and one rest per
// beat. The count is the last line written; the title is the default one;
// "Untitled", not modified. The caller has checked that the measures fit.
ScoreDocument BuildNewScore(const NewScoreSettings& settings);

}  // namespace nuvelo
