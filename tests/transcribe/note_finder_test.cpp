/*
 * Tests the note finder, which turns a period in samples (FindNote) or a frequency
 * (FindNoteAtFrequency) into a note number where 60 is middle C, 69 is the reference A and .5
 * marks a quarter tone. Each call also fills a NoteFinderTrace with the ratio over a C (Nesbat)
 * and a deviation (ErrorNote, with ErrorTxt as its decimal text). In key mode the allowed
 * positions come from BuildAllowedSteps over seven key letters, and KeyLettersInForce gives those
 * letters from the score lines. The last test checks the key search against OneOctaveSearch, a
 * one-octave search written here over the same tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "transcribe/note_finder.h"

namespace nuvelo {
namespace {

// The sample rate the settings carry, so Rate / 440 is the period of A440 in samples, about 25.06.
constexpr double Rate = 11025;

// Starts from NaturalKey and overwrites one step per character, stopping at the first NUL. A short
// string such as "K" changes only step 1 and leaves the rest as in NaturalKey.
KeyLetters Key(const char* seven) {
    KeyLetters k = NaturalKey;
    for (std::size_t i = 0; i < 7 && seven[i] != '\0'; ++i) {
        k[i] = seven[i];
    }
    return k;
}

// The aggregate order is rate, reference A, mode, key letters; the default key is seven blanks.
NoteFinderSettings Settings(NoteChoice mode, const char* key = "       ", int reference = 440) {
    return NoteFinderSettings{Rate, reference, mode, Key(key)};
}

// The frequency of C1 for a reference A.
double C1(int reference = 440) { return reference / 1.682 / 8; }

// One mode together with the deviation it must report for an exactly tuned note.
struct ModeCase {
    NoteChoice mode;
    int deviation;
};

// Only twelve-step mode reports 999 for an exact A; the other two modes report 1000.
TEST(FindNote, A440IsNote69InEveryModeWithItsDeviation) {
    for (const ModeCase& c : {ModeCase{NoteChoice::Key, 1000}, ModeCase{NoteChoice::TwentyFourStep, 1000},
                              ModeCase{NoteChoice::TwelveStep, 999}}) {
        NoteFinderTrace trace;
        double ind = 0;
        FindNote(Rate / 440, ind, Settings(c.mode), trace);
        EXPECT_EQ(ind, 69) << int(c.mode);
        EXPECT_EQ(trace.ErrorNote, c.deviation) << int(c.mode);
        EXPECT_EQ(trace.ErrorTxt, QString::number(c.deviation)) << int(c.mode);
    }
}

// With 440, 8 * C1() is 440 / 1.682 = 261.59 Hz, which must give a ratio of exactly 1.0 and note
// 60.
TEST(FindNote, EightTimesC1IsMiddleCInOctaveThree) {
    for (const ModeCase& c : {ModeCase{NoteChoice::Key, 1000}, ModeCase{NoteChoice::TwentyFourStep, 1000},
                              ModeCase{NoteChoice::TwelveStep, 992}}) {
        NoteFinderTrace trace;
        double ind = 0;
        FindNoteAtFrequency(8 * C1(), ind, Settings(c.mode), trace);
        EXPECT_EQ(ind, 60) << int(c.mode);
        EXPECT_EQ(trace.Nesbat, 1.0) << int(c.mode);
        EXPECT_EQ(trace.ErrorNote, c.deviation) << int(c.mode);
    }
}

TEST(FindNote, ThePitchOfTheReferenceIsAlwaysA) {
    // 330 / 1.682 / 8 = 24.52, which pins down the C1 formula before the loop depends on it.
    EXPECT_NEAR(C1(330), 24.52, 0.005);
    for (int reference : {330, 432, 440, 466, 660}) {
        for (NoteChoice mode : {NoteChoice::Key, NoteChoice::TwelveStep, NoteChoice::TwentyFourStep}) {
            NoteFinderTrace trace;
            double ind = 0;
            FindNote(Rate / reference, ind, Settings(mode, "       ", reference), trace);
            EXPECT_EQ(ind, 69) << reference << " mode " << int(mode);
        }
    }
}

// Looks for the lowest double f with f / C1() >= 1.0295: one frequency that lands on the bound and
// names the upper note, while the double just below it names the lower one.
TEST(FindNote, ARatioOnABandBoundBelongsToTheBandAbove) {
    double f = C1() * 1.0295;
    // Climbs until the ratio reaches the bound.
    while (f / C1() < 1.0295) {
        f = std::nextafter(f, 1e9);
    }
    // Steps down while the next lower double still reaches it, so f ends as the lowest double that
    // does.
    while (std::nextafter(f, 0) / C1() >= 1.0295) {
        f = std::nextafter(f, 0);
    }
    NoteFinderTrace trace;
    double ind = 0;
    FindNoteAtFrequency(f, ind, Settings(NoteChoice::TwelveStep), trace);
    EXPECT_EQ(trace.Nesbat, 1.0295);
    EXPECT_EQ(ind, 25);  // D1: offset 2
    FindNoteAtFrequency(std::nextafter(f, 0), ind, Settings(NoteChoice::TwelveStep), trace);
    EXPECT_EQ(ind, 24);
}

// A period of zero sets the note to 0. The other inputs leave the caller's note as it was, set
// ErrorNote to 1000 and leave Nesbat at 0.
TEST(FindNote, PeriodZeroGivesZeroAndUnnameablePitchesKeepTheNote) {
    NoteFinderTrace trace;
    double ind = 62;
    FindNote(0, ind, Settings(NoteChoice::Key), trace);
    EXPECT_EQ(ind, 0);

    struct Keeps {
        double bitRate;
        double period;
    };
    // Rate / 20 is a 20 Hz pitch; the others are a negative period, a zero bit rate and a NaN
    // period.
    for (const Keeps& k : {Keeps{Rate, Rate / 20}, Keeps{Rate, -25}, Keeps{0, 25}, Keeps{Rate, NAN}}) {
        NoteFinderSettings s = Settings(NoteChoice::TwentyFourStep);
        s.BitRate = k.bitRate;
        // A fresh trace each time, so values left by the last case cannot make this one pass.
        trace = NoteFinderTrace{};
        ind = 62;
        FindNote(k.period, ind, s, trace);
        EXPECT_EQ(ind, 62) << k.bitRate << " " << k.period;
        EXPECT_EQ(trace.ErrorNote, 1000);
        EXPECT_EQ(trace.Nesbat, 0);
    }
}

// Key-mode cases: the pitch as a ratio over the C of octave 3.
struct KeyCase {
    // Letters for the seven steps, C first.
    const char* key;
    // The pitch as a ratio over 8 * C1().
    double nesbat;
    double note;
    // The ErrorNote expected for that pitch.
    int deviation;
};

TEST(FindNote, KeyModeKeepsToTheKey) {
    const std::vector<KeyCase> cases{
        {"      B", 1.888, 70, 1040},  // B natural with B flat in the key: the nearer is B flat
        {"       ", 1.888, 71, 1000},
        {"  B    ", 1.26, 63, 1040},
        {"  K    ", 1.224, 63.5, 1000},  // E koron
        {"       ", 1.224, 64, 971},
        // Sharp on C: C itself is named B below (in the key), not a quarter tone under C.
        {"D      ", 1.0, 59, 1040},
        // Koron on C near the C above: the C koron of the upper octave.
        {"K      ", 1.98, 71.5, 1019},
        // Sori on B: a pitch just under C is B sori.
        {"      S", 1.95, 71.5, 1004},
        // Sharp on B: B sharp is the C above.
        {"      D", 1.99, 72, 995},
    };
    for (const KeyCase& c : cases) {
        NoteFinderTrace trace;
        double ind = 0;
        // 8 * C1() is the C of octave 3, so the pitch is that C times the case's ratio.
        FindNoteAtFrequency(8 * C1() * c.nesbat, ind, Settings(NoteChoice::Key, c.key), trace);
        EXPECT_EQ(ind, c.note) << "key '" << c.key << "' ratio " << c.nesbat;
        EXPECT_EQ(trace.ErrorNote, c.deviation) << "key '" << c.key << "' ratio " << c.nesbat;
    }
}

// Sweeps two octaves up from 8 * C1() in 7-cent steps and checks that every note found lies on a
// position the key allows.
TEST(FindNote, EveryNoteNamedInKeyModeIsInTheKey) {
    for (const char* key : {"D      ", "S      ", "K      ", "B     B", "B      ", "D  D  D", " KB  K "}) {
        const AllowedStepFlags allowed = BuildAllowedSteps(Key(key));
        for (double cents = 0; cents < 2400; cents += 7) {
            NoteFinderTrace trace;
            double ind = 0;
            FindNoteAtFrequency(8 * C1() * std::pow(2.0, cents / 1200), ind, Settings(NoteChoice::Key, key), trace);
            // Turns the note into quarter tones above middle C, wraps them into 0..23, negatives
            // included, and adds 1 so that C is position 1 as in the table. Example: 59 gives -2,
            // then 22, then position 23, which is B.
            const int pitchClass = (static_cast<int>(std::lround(2 * (ind - 60))) % 24 + 24) % 24 + 1;
            EXPECT_TRUE(allowed[static_cast<std::size_t>(pitchClass)]) << key << " " << cents << " -> " << ind;
        }
    }
}

// Score lines, placed from index 1 on; the cursor index; and the seven letters expected.
struct LettersCase {
    std::vector<const char*> lines;  // from line 1 (the key signature) on
    int cursor;
    const char* letters;
};

// "ALL" with a step digit 1..7 and a letter N, B, K, S, D or blank changes that step when its line
// is at or before the cursor. A missing letter, another letter or digit, or a lowercase "all"
// leaves the key as it was. A short signature is padded with blanks, and only the first seven of a
// longer one count.
TEST(KeyLettersInForce, KeyChangesUpToTheCursorReplaceTheSignature) {
    const std::vector<LettersCase> cases{
        {{"      B", "TEMPO60", "RHYTM2/4", "ALL7N", "35  8"}, 5, "      N"},
        {{"      B", "TEMPO60", "RHYTM2/4", "35  8", "ALL7N"}, 4, "      B"},
        {{"  B", "TEMPO60", "RHYTM2/4", "ALL7B"}, 4, "  B   B"},
        {{"      B", "TEMPO60", "RHYTM2/4", "ALL7K", "ALL7S", "ALL3D"}, 6, "  D   S"},
        {{"K", "TEMPO60", "RHYTM2/4", "ALL1 "}, 4, "       "},
        {{"K", "TEMPO60", "RHYTM2/4", "ALL1"}, 4, "K      "},
        {{"K", "TEMPO60", "RHYTM2/4", "ALL1X", "ALL1b", "ALL8U", "ALL8N", "ALL0B", "all1B"}, 9, "K      "},
        {{"K", "TEMPO60", "RHYTM2/4", "ALL2B"}, 3, "K      "},
        {{"ABCDEFGH"}, 0, "ABCDEFG"},
    };
    for (const LettersCase& c : cases) {
        ScoreLineArray lines;
        // Index 1 holds the key signature, so filling starts there.
        int i = 1;
        for (const char* line : c.lines) {
            lines[i++] = line;
        }
        const KeyLetters got = KeyLettersInForce(lines, c.cursor);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.letters) << c.lines[0] << " cursor " << c.cursor;
    }
}

TEST(KeyLettersInForce, AKeyChangeBeforeTheCursorChangesTheFoundNote) {
    ScoreLineArray lines;
    lines[1] = "      B";
    lines[4] = "ALL7N";
    lines[5] = "35  8";
    NoteFinderTrace trace;
    double ind = 0;
    FindNoteAtFrequency(8 * C1() * 1.888, ind, {Rate, 440, NoteChoice::Key, KeyLettersInForce(lines, 5)}, trace);
    EXPECT_EQ(ind, 71);
    FindNoteAtFrequency(8 * C1() * 1.888, ind, {Rate, 440, NoteChoice::Key, KeyLettersInForce(lines, 3)}, trace);
    EXPECT_EQ(ind, 70);
}

struct AllowedCase {
    const char* key;
    std::set<int> allowed;
};

// Positions run from 0 to 26, with C at 1 and the C above at 25. A blank or N allows the naturals
// 1, 5, 9, 11, 15, 19, 23 and 25. B moves its step two positions down, K one down, S one up and D
// two up. On C the letter also adds the same shift from 25 (for example 24 for K), while 25 itself
// stays allowed.
TEST(BuildAllowedSteps, LettersAllowTheirPositions) {
    const std::vector<AllowedCase> cases{
        {"       ", {1, 5, 9, 11, 15, 19, 23, 25}},
        {"NNNNNNN", {1, 5, 9, 11, 15, 19, 23, 25}},
        {"B      ", {5, 9, 11, 15, 19, 23, 25}},
        {"K      ", {0, 5, 9, 11, 15, 19, 23, 24, 25}},
        {"S      ", {2, 5, 9, 11, 15, 19, 23, 25, 26}},
        {"D      ", {3, 5, 9, 11, 15, 19, 23, 25}},
        {" B     ", {1, 3, 9, 11, 15, 19, 23, 25}},
        {" K     ", {1, 4, 9, 11, 15, 19, 23, 25}},
        {" S D   ", {1, 6, 9, 13, 15, 19, 23, 25}},
        {"  K  S ", {1, 5, 8, 11, 15, 20, 23, 25}},
        {"    KD ", {1, 5, 9, 11, 14, 21, 23, 25}},
        {"      K", {1, 5, 9, 11, 15, 19, 22, 25}},
        {"      S", {0, 1, 5, 9, 11, 15, 19, 24, 25}},
        {"      D", {1, 5, 9, 11, 15, 19, 25}},
        // A later step removes what an earlier one allowed.
        {"B     B", {5, 9, 11, 15, 19, 21, 25}},
        {"  DB   ", {1, 5, 9, 15, 19, 23, 25}},
        {"D B    ", {3, 5, 7, 11, 15, 19, 23, 25}},
    };
    for (const AllowedCase& c : cases) {
        const AllowedStepFlags got = BuildAllowedSteps(Key(c.key));
        std::set<int> allowed;
        // Gathers the indices of the set flags so the whole result compares as one set.
        for (int i = 0; i < QuarterTonePositions; ++i) {
            if (got[static_cast<std::size_t>(i)]) {
                allowed.insert(i);
            }
        }
        EXPECT_EQ(allowed, c.allowed) << "'" << c.key << "'";
    }
}

TEST(QuarterToneTables, RatiosAndNames) {
    // Indices 0..25 follow 2^((i-1)/24), so index 1 is 1.0 and 25 is 2.0.
    for (int i = 0; i < 26; ++i) {
        EXPECT_NEAR(QuarterToneRatios[static_cast<std::size_t>(i)], std::pow(2.0, (i - 1) / 24.0), 0.0005) << i;
    }
    // Checked on its own: 2.058 is about 0.0018 from 2^(25/24) = 2.0598, more than the 0.0005
    // allowed above.
    EXPECT_EQ(QuarterToneRatios[26], 2.058);
    const char* names = "Ck,C ,Cs,Cd,Dk,D ,Ds,Dd,Ek,E ,Es,F ,Fs,Fd,Gk,G ,Gs,Gd,Ak,A ,As,Ad,Bk,B ,Bs,C ,Cs";
    std::string joined;
    for (const char* name : PitchNames) {
        joined += name;
        joined += ',';
    }
    // Drops the comma after the last name.
    joined.pop_back();
    EXPECT_EQ(joined, names);
}

// Names carry no octave (24 and 60 are both "C ") and use sharps, d, and quarter tones, s and k:
// 61 is "Cd", 61.5 is "Dk" and 70 is "Ad".
TEST(PitchName, NamesNoteNumbersWithoutFlats) {
    struct Named {
        double note;
        const char* name;
    };
    for (const Named& n : {Named{60, "C "}, Named{60.5, "Cs"}, Named{61, "Cd"}, Named{61.5, "Dk"}, Named{62, "D "},
                           Named{69, "A "}, Named{70, "Ad"}, Named{71.5, "Bs"}, Named{24, "C "}, Named{63.5, "Ek"}}) {
        EXPECT_EQ(PitchName(n.note), QByteArray(n.name)) << n.note;
    }
}

// ---- The sweep: every quarter tone from C1 to C8 at its exact frequency ----

constexpr double SweepFirst = 24;
constexpr double SweepLast = 108;

// Uses the exact equal-tempered frequency 440 * 2^((note-69)/12); ind starts at -1 so that a note
// the finder leaves unset shows.
double Named(double note, NoteChoice mode, const char* key = "       ") {
    NoteFinderTrace trace;
    double ind = -1;
    FindNoteAtFrequency(440 * std::pow(2.0, (note - 69) / 12), ind, Settings(mode, key), trace);
    return ind;
}

TEST(FindNoteSweep, TwentyFourStepModeNamesEveryQuarterToneExactly) {
    for (double note = SweepFirst; note <= SweepLast; note += 0.5) {
        EXPECT_EQ(Named(note, NoteChoice::TwentyFourStep), note);
    }
}

// Whole notes must come back as they are; each quarter tone must go to the semitone given by its
// pitch class.
TEST(FindNoteSweep, TwelveStepModeNamesTheNearestSemitone) {
    // A quarter tone lies between two semitones; the bands send it this way
    // (by its offset above C in quarter tones).
    const std::vector<double> tieGoesUp{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (double note = SweepFirst; note <= SweepLast; note += 0.5) {
        const double got = Named(note, NoteChoice::TwelveStep);
        if (note == std::floor(note)) {
            EXPECT_EQ(got, note);
        } else {
            // The pitch class of the semitone below: only class 1, for example 61.5, goes up (to
            // 62), and every other, for example 60.5, goes down (to 60).
            const auto pc = static_cast<std::size_t>(std::floor(note)) % 12;
            EXPECT_EQ(got, tieGoesUp[pc] != 0 ? note + 0.5 : note - 0.5) << note;
        }
    }
}

// For each note, the nearest C major naturals below and above are found and the nearer one is
// expected. When both are equally near, for example 61 between 60 and 62, either one passes.
TEST(FindNoteSweep, KeyModeInCMajorNamesTheNearestNatural) {
    const std::set<int> naturals{0, 2, 4, 5, 7, 9, 11};
    for (double note = SweepFirst; note <= SweepLast; note += 0.5) {
        double below = std::floor(note);
        while (!naturals.contains(static_cast<int>(below) % 12)) {
            --below;
        }
        double above = std::ceil(note);
        while (!naturals.contains(static_cast<int>(above) % 12)) {
            ++above;
        }
        const double got = Named(note, NoteChoice::Key);
        if (note - below < above - note) {
            EXPECT_EQ(got, below) << note;
        } else if (note - below > above - note) {
            EXPECT_EQ(got, above) << note;
        } else {
            EXPECT_TRUE(got == below || got == above) << note << " -> " << got;
        }
    }
}

// The search over one octave as first written: positions 0..26 with the
// table's ratios, the lower candidate starting at a quarter tone below C.
int OneOctaveSearch(const AllowedStepFlags& allowed, double nesbat) {
    // lower carries over from one i to the next; it is overwritten only when an allowed position
    // is found at or below i.
    int lower = 0;
    // For each position i, it takes the nearest allowed positions at or below i and above i, and
    // the first such pair whose ratios bracket nesbat gives the result. The bracket is half open,
    // so a ratio equal to hi falls into the next pair.
    for (int i = 1; i <= 25; ++i) {
        for (int j = i; j >= 0; --j) {
            if (allowed[static_cast<std::size_t>(j)]) {
                lower = j;
                break;
            }
        }
        int upper = -1;
        for (int j = i + 1; j <= 26; ++j) {
            if (allowed[static_cast<std::size_t>(j)]) {
                upper = j;
                break;
            }
        }
        // No allowed position above i, so there is no bracket here.
        if (upper < 0) {
            continue;
        }
        const double lo = QuarterToneRatios[static_cast<std::size_t>(lower)];
        const double hi = QuarterToneRatios[static_cast<std::size_t>(upper)];
        if (lo <= nesbat && nesbat < hi) {
            // Takes the nearer end; a ratio exactly in the middle goes to lower, because the
            // comparison is strict.
            return std::abs(nesbat - lo) > std::abs(nesbat - hi) ? upper : lower;
        }
    }
    return -1;
}

// C is kept natural, and each of steps 2 to 7 takes one of five letters: 5^6 = 15625 keys, each
// with 48 ratios, 750000 comparisons in all.
TEST(FindNoteSweep, WithCNaturalTheKeySearchAgreesWithTheOneOctaveSearch) {
    const char letters[] = {' ', 'B', 'K', 'S', 'D'};
    int compared = 0;
    for (int code = 0; code < 5 * 5 * 5 * 5 * 5 * 5; ++code) {
        char key[8] = "       ";
        // Reads code as six base-5 digits, one for each of steps 2 to 7.
        for (int step = 1, rest = code; step < 7; ++step, rest /= 5) {
            key[step] = letters[rest % 5];
        }
        const AllowedStepFlags allowed = BuildAllowedSteps(Key(key));
        for (int half = 0; half < 48; ++half) {
            // Every quarter tone of octave 3 and the points half way between.
            const double nesbat = std::pow(2.0, half / 48.0);
            NoteFinderTrace trace;
            double ind = 0;
            FindNoteAtFrequency(8 * C1() * nesbat, ind, Settings(NoteChoice::Key, key), trace);
            // The trace's Nesbat is passed in, so both searches see the same ratio. Position p
            // maps to 59 + (p+1)/2: 0 gives 59.5, 1 gives 60 and 25 gives 72.
            const int pos = OneOctaveSearch(allowed, trace.Nesbat);
            ASSERT_EQ(ind, 59 + (pos + 1) / 2.0) << "'" << key << "' " << trace.Nesbat;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 15625 * 48);
}

}  // namespace
}  // namespace nuvelo
