/*
 * Checks how the new-score answers are read and how BuildNewScore lays out a score. Each typed
 * tempo, time signature or measure count is either kept, replaced by a fallback, or refused as no
 * value. The built score has three header lines, then for each measure a two-line measure header
 * and one rest line per beat. The measure limit keeps the last line at index 2048 or below.
 */
#include <gtest/gtest.h>

#include "app/new_score.h"

namespace nuvelo {
namespace {

TEST(NewScoreTest, TempoAnswers) {
    struct Case {
        const char* answer;
        std::optional<QString> tempo;
    };
    // Answers from 32 to 320, fractions included, keep their trimmed text, so "+90" stays "+90". A
    // number outside that range, such as 31.9, 400, -90 or a huge one, falls back to "60". Text
    // that is not exactly one number gives no value.
    const Case cases[] = {
        {"60", "60"},   {"400", "60"},   {"20", "60"},        {"32", "32"},         {"320", "320"},
        {"31.9", "60"}, {"72.5", "72.5"}, {"   120", "120"}, {"120  ", "120"},      {"+90", "+90"},
        {"-90", "60"},  {"abc", {}},      {"60abc", {}},     {"6 0", {}},           {"1.2.3", {}},
        {".", {}},      {"  ", {}},       {"-", {}},         {"99999999999999999999", "60"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewScoreTempo(c.answer), c.tempo) << c.answer;
    }
}

TEST(NewScoreTest, RhythmAnswers) {
    struct Case {
        const char* answer;
        int numerator;
        int denominator;
    };
    // Numerators outside 2..6 (1, 7, 12) fall back to 4. Denominators other than 2, 4, 8 and 16
    // (3, 12, -4) fall back to 4. A bare "3" means 3/4, and a fractional numerator rounds, 2.5 to
    // 2 and 5.5 to 6. A whole answer that is not a number gives 4/4.
    const Case cases[] = {
        {"4/4", 4, 4},  {"3/4", 3, 4},  {"6/8", 6, 8},   {"7/8", 4, 8},  {"5/3", 5, 4},   {"3", 3, 4},
        {"2/2", 2, 2},  {"2/16", 2, 16}, {"12/8", 4, 8}, {"3/12", 3, 4}, {"2.5/4", 2, 4}, {"5.5/4", 6, 4},
        {"abc", 4, 4},  {"1/4", 4, 4},  {"3/ 8", 3, 8},  {"3/8 x", 3, 8}, {"3/-4", 3, 4},
    };
    for (const auto& c : cases) {
        const std::optional<NewScoreRhythm> rhythm = NewScoreRhythmAnswer(c.answer);
        ASSERT_TRUE(rhythm.has_value()) << c.answer;
        EXPECT_EQ(rhythm->Numerator, c.numerator) << c.answer;
        EXPECT_EQ(rhythm->Denominator, c.denominator) << c.answer;
    }
    // What stands after the "/" has to be a number.
    for (const char* answer : {"3/", "3/x", "3/8x", "4/a4"}) {
        // Unlike "abc", which falls back to 4/4, a bad denominator refuses the whole answer,
        // although "3/8 x", with a space before the extra text, is still taken as 3/8.
        EXPECT_FALSE(NewScoreRhythmAnswer(answer).has_value()) << answer;
    }
}

TEST(NewScoreTest, MeasuresAnswers) {
    struct Case {
        const char* answer;
        std::optional<int> measures;
    };
    // Counts outside 1..1000 fall back to 1, a fraction such as 2.5 gives 2, and text that is not
    // one number gives no value.
    const Case cases[] = {
        {"1", 1}, {"0", 1}, {"1001", 1}, {"1000", 1000}, {"2.5", 2}, {" 12 ", 12}, {"-3", 1}, {"x", {}}, {"2x", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewScoreMeasures(c.answer), c.measures) << c.answer;
    }
}

TEST(NewScoreTest, MeasuresThatFitBelowTheLastLine) {
    // Numerators 2..6 take 4..8 lines a measure below the three header lines.
    EXPECT_EQ(MaxNewScoreMeasures(2), 511);
    // Each limit is (2048 - 3) / (numerator + 2) rounded down. For 3 that is 2045 / 5 = 409. For
    // 4, 2045 / 6 = 340.8 gives 340, whose last line is 3 + 340 * 6 = 2043.
    EXPECT_EQ(MaxNewScoreMeasures(3), 409);
    EXPECT_EQ(MaxNewScoreMeasures(4), 340);
    EXPECT_EQ(MaxNewScoreMeasures(5), 292);
    EXPECT_EQ(MaxNewScoreMeasures(6), 255);
}

TEST(NewScoreTest, DefaultScore) {
    const ScoreDocument doc = BuildNewScore(NewScoreSettings{"60", {4, 4}, 1, "B Nazanin"});
    // One 4/4 measure takes 3 header lines plus 2 + 4 lines, 9 in all, filled from index 1. Index
    // 0 and every line past the count stay eight spaces.
    EXPECT_EQ(doc.ScoreLineCount, 9);
    EXPECT_EQ(doc.ScoreLines[0], "        ");
    EXPECT_EQ(doc.ScoreLines[1], "       G  ");
    EXPECT_EQ(doc.ScoreLines[2], "TEMPO60");
    EXPECT_EQ(doc.ScoreLines[3], "RHYTM4/4");
    EXPECT_EQ(doc.ScoreLines[4], "03 -1                 ");
    // The measure's opening line is padded to exactly 22 characters.
    EXPECT_EQ(doc.ScoreLines[4].size(), 22);
    EXPECT_EQ(doc.ScoreLines[5], "L^Ms=1");
    for (int i = 6; i <= 9; ++i) {
        EXPECT_EQ(doc.ScoreLines[i], "03  8    ") << i;
    }
    EXPECT_EQ(doc.ScoreLines[10], "        ");
    // Index 2048 can be read, so the line array holds at least 2049 entries.
    EXPECT_EQ(doc.ScoreLines[2048], "        ");
    EXPECT_EQ(doc.Description, QString::fromUtf8("            عنوان               \n"
                                                 "               Title                 \n"));
    EXPECT_EQ(doc.ScoreFileName, "Untitled");
    EXPECT_FALSE(doc.ScoreModified);
    EXPECT_EQ(doc.TextFontName, "B Nazanin");
}

TEST(NewScoreTest, BeatRestsFollowTheTimeSignature) {
    struct Case {
        NewScoreRhythm rhythm;
        int measures;
        const char* rhythmLine;
        const char* beatRest;
    };
    // The rest value on each beat line is 32 divided by the denominator: 4 gives 8, 8 gives 4, 2
    // gives 16 and 16 gives 2.
    const Case cases[] = {
        {{3, 4}, 2, "RHYTM3/4", "03  8    "},
        {{6, 8}, 1, "RHYTM6/8", "03  4    "},
        {{2, 2}, 3, "RHYTM2/2", "03 16    "},
        {{5, 16}, 1, "RHYTM5/16", "03  2    "},
    };
    for (const auto& c : cases) {
        const ScoreDocument doc = BuildNewScore(NewScoreSettings{"90", c.rhythm, c.measures, {}});
        EXPECT_EQ(doc.ScoreLines[3], c.rhythmLine);
        // For 2/2 over 3 measures this is 3 + 3 * (2 + 2) = 15 lines.
        EXPECT_EQ(doc.ScoreLineCount, 3 + c.measures * (2 + c.rhythm.Numerator));
        int index = 4;
        for (int m = 1; m <= c.measures; ++m) {
            EXPECT_EQ(doc.ScoreLines[index++], "03 -1                 ");
            EXPECT_EQ(doc.ScoreLines[index++], "L^Ms=" + QByteArray::number(m));
            for (int beat = 0; beat < c.rhythm.Numerator; ++beat) {
                EXPECT_EQ(doc.ScoreLines[index++], c.beatRest) << c.rhythmLine;
            }
        }
    }
}

TEST(NewScoreTest, LargestScoresEndAtTheirLastLine) {
    // At each numerator's limit the score ends within 2048: 3 + 340 * 6 = 2043, and for 2/4, 3 +
    // 511 * 4 = 2047, with measure 511's number line at 4 + 510 * 4 + 1 = 2045.
    EXPECT_EQ(BuildNewScore(NewScoreSettings{"60", {4, 4}, 340, {}}).ScoreLineCount, 2043);
    EXPECT_EQ(BuildNewScore(NewScoreSettings{"60", {6, 8}, 255, {}}).ScoreLineCount, 2043);
    const ScoreDocument twoFour = BuildNewScore(NewScoreSettings{"60", {2, 4}, 511, {}});
    EXPECT_EQ(twoFour.ScoreLineCount, 2047);
    EXPECT_EQ(twoFour.ScoreLines[2045], "L^Ms=511");
}

}  // namespace
}  // namespace nuvelo
