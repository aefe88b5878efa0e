/*
 * Turns the answers to New's three questions into settings and builds the empty score.
 * StrictNumber decides whether an answer is a number at all; tempo and measures then fall back to
 * a default when out of range. BuildNewScore sets every line blank, writes the header lines and
 * then one block of lines per measure after the rhythm line.
 */
#include "app/new_score.h"

#include <cmath>

namespace nuvelo {
namespace {

constexpr double MinNewTempo = 32;
constexpr double MaxNewTempo = 320;
constexpr int MinNumerator = 2;
constexpr int MaxNumerator = 6;
constexpr int MaxMeasures = 1000;
// Lines per measure beside its beat rests: the placeholder and the number text.
constexpr int MeasureHeadLines = 2;
constexpr char BlankLine[] = "        ";
constexpr char PlaceholderRest[] = "03 -1                 ";
constexpr char MeasureNumberText[] = "L^Ms=";

// The whole answer is a plain decimal number: blanks around it, an optional
// sign, digits with at most one decimal point, at least one digit.
std::optional<double> StrictNumber(const QString& answer) {
    const QString text = answer.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            digits = true;
        } else if (text[i] == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    // The shape was checked above, so the lenient reader only converts: "+.5" passes, while "",
    // "." and "1.2.3" were refused.
    return ReadLenientNumber(QStringView(text));
}

// The rest that fills one beat of the denominator.
QByteArray BeatRest(int denominator) {
    // Denominator 4 and any value not listed share the default rest.
    switch (denominator) {
    case 2:
        return "03 16    ";
    case 8:
        return "03  4    ";
    case 16:
        return "03  2    ";
    default:
        return "03  8    ";
    }
}

}  // namespace

std::optional<QString> NewScoreTempo(const QString& answer) {
    const std::optional<double> tempo = StrictNumber(answer);
    if (!tempo) {
        return std::nullopt;
    }
    // Written trimmed: the loader reads the tempo from the four columns after
    // "TEMPO", so leading blanks would push the digits out of them.
    if (*tempo > MaxNewTempo || *tempo < MinNewTempo) {
        return QString::fromLatin1(TempoPromptDefault);
    }
    return answer.trimmed();
}

std::optional<NewScoreRhythm> NewScoreRhythmAnswer(const QString& answer) {
    NewScoreRhythm rhythm;
    rhythm.Numerator = RoundHalfEven(ReadLenientNumber(QStringView(answer)));
    // Outside 2..6 the numerator falls back to 4, so a rounded 7 or 1 becomes 4; the denominator
    // is decided separately below.
    if (rhythm.Numerator > MaxNumerator || rhythm.Numerator < MinNumerator) {
        rhythm.Numerator = 4;
    }
    const qsizetype slash = answer.indexOf(u'/');
    if (slash >= 0) {
        // Only the two characters after the first slash are read: "4/16" gives 16, "4/160" also
        // gives 16, and "4/8x" and "4/" are not numbers.
        const std::optional<double> denominator = StrictNumber(answer.mid(slash + 1, 2));
        if (!denominator) {
            return std::nullopt;
        }
        rhythm.Denominator = RoundHalfEven(*denominator);
    }
    // A readable but unusable denominator such as 3 or 32 becomes 4 rather than failing.
    if (rhythm.Denominator != 2 && rhythm.Denominator != 4 && rhythm.Denominator != 8 &&
        rhythm.Denominator != 16) {
        rhythm.Denominator = 4;
    }
    return rhythm;
}

std::optional<int> NewScoreMeasures(const QString& answer) {
    const std::optional<double> measures = StrictNumber(answer);
    if (!measures) {
        return std::nullopt;
    }
    // The range is checked before flooring: 1000.5 and 0.5 both give 1, and 999.9 gives 999.
    if (*measures > MaxMeasures || *measures < 1) {
        return 1;
    }
    return static_cast<int>(std::floor(*measures));
}

int MaxNewScoreMeasures(int numerator) {
    // Lines below the rhythm line divided by one measure's lines, two head lines plus one per
    // beat: a 4-beat measure takes 6.
    return (ScoreLineCapacity - RhythmLineIndex) / (MeasureHeadLines + numerator);
}

ScoreDocument BuildNewScore(const NewScoreSettings& settings) {
    ScoreDocument doc;
    for (QByteArray& line : doc.ScoreLines) {
        line = BlankLine;
    }
    doc.Description = QString::fromUtf16(DefaultDescription);
    doc.TextFontName = settings.TextFontName;
    doc.ScoreLines[KeySignatureLineIndex] = NewKeySignatureLine;
    doc.ScoreLines[TempoLineIndex] = "TEMPO" + settings.TempoText.toLatin1();
    doc.ScoreLines[RhythmLineIndex] =
        "RHYTM" + QByteArray::number(settings.Rhythm.Numerator) + "/" + QByteArray::number(settings.Rhythm.Denominator);

    const QByteArray beatRest = BeatRest(settings.Rhythm.Denominator);
    // Pre-incremented, so the first measure starts on the line after the rhythm line and index
    // ends on the last line written.
    int index = RhythmLineIndex;
    for (int m = 1; m <= settings.Measures; ++m) {
        doc.ScoreLines[++index] = PlaceholderRest;
        doc.ScoreLines[++index] = MeasureNumberText + QByteArray::number(m);
        for (int beat = 0; beat < settings.Rhythm.Numerator; ++beat) {
            doc.ScoreLines[++index] = beatRest;
        }
    }
    // An index, not a count of lines: one 4/4 measure leaves RhythmLineIndex + 6.
    doc.ScoreLineCount = index;
    doc.ScoreFileName = QString::fromLatin1(UntitledFileName);
    doc.ScoreModified = false;
    return doc;
}

}  // namespace nuvelo
