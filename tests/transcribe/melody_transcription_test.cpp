// The analysis, the note finder and the insertion together on real sound:
// melodies with koron and sori played by the program's player through the
// offline synthesiser (FluidR3_GM, Voice Oohs), committed as the recorder
// writes them. And the scoring that sets found notes beside the score's.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "edit/edit_ports.h"
#include "score/score_file.h"
#include "support/edit_fakes.h"
#include "support/test_env.h"
#include "transcribe/insert_found_notes.h"
#include "transcribe/melody_check.h"

namespace nuvelo {
namespace {

QString Fixture(const char* name) { return test::FixturePath(QStringLiteral("transcription/") + name); }

ScoreDocument LoadFixtureScore(const char* name) {
    ScoreLoad load = LoadScoreFile(Fixture(name));
    EXPECT_TRUE(load.Ok()) << name;
    return load.Document;
}

std::vector<double> NotesOf(const std::vector<QuantizedNote>& found) {
    std::vector<double> notes;
    for (const QuantizedNote& n : found) {
        notes.push_back(n.Note);
    }
    return notes;
}

QByteArray Padded(const char* text) { return QByteArray(text).leftJustified(FoundNoteLineLength, ' '); }

// ---- The score's own notes ----

TEST(MelodyOfTest, PitchesComeFromStepOctaveAccidentalAndKey) {
    const Melody shur = MelodyOf(LoadFixtureScore("shur_detached.zel"));
    std::vector<double> notes;
    for (const MelodyNote& n : shur.Notes) {
        notes.push_back(n.Note);
    }
    EXPECT_EQ(notes, (std::vector<double>{67, 68.5, 70, 72, 74, 72, 70, 68.5, 67}));
    EXPECT_EQ(shur.Tempo, 120);
    ASSERT_EQ(shur.Notes.size(), 9u);
    EXPECT_DOUBLE_EQ(shur.Notes[1].Onset, 0.5);
    EXPECT_DOUBLE_EQ(shur.Notes[1].End, 1.0);
    EXPECT_EQ(shur.Notes[8].StartIn32nds, 64);

    // Explicit accidentals win over the key; "N" is natural.
    ScoreDocument doc;
    doc.ScoreLines[1] = "S     BG";
    doc.ScoreLines[2] = "TEMPO60";
    doc.ScoreLines[3] = "RHYTM4/4";
    doc.ScoreLines[4] = "13  8";
    doc.ScoreLines[5] = "03  4";
    doc.ScoreLines[6] = "73  8N";
    doc.ScoreLines[7] = "ALL3K";
    doc.ScoreLines[8] = "22  4K";
    doc.ScoreLines[9] = "14  4D";
    doc.ScoreLineCount = 9;
    const Melody m = MelodyOf(doc);
    ASSERT_EQ(m.Notes.size(), 4u);
    EXPECT_EQ(m.Notes[0].Note, 60.5);
    EXPECT_EQ(m.Notes[1].Note, 71);
    EXPECT_EQ(m.Notes[1].StartIn32nds, 12);
    EXPECT_DOUBLE_EQ(m.Notes[1].Onset, 1.5);
    EXPECT_EQ(m.Notes[2].Note, 49.5);
    EXPECT_EQ(m.Notes[3].Note, 73);
}

// ---- Scoring ----

Melody ThreeNotes() {
    Melody m;
    m.Key = {' ', ' ', ' ', ' ', ' ', 'K', 'B'};
    m.Tempo = 120;
    for (int i = 0; i < 3; ++i) {
        m.Notes.push_back({67.0 + 1.5 * i, 0.5 * i, 0.5 * (i + 1), 8, 8 * i});
    }
    return m;  // 67, 68.5, 70 at 0, 0.5 and 1 s
}

TEST(ScoreFoundNotesTest, EachScoreNoteTakesTheFoundNoteAtItsMiddle) {
    // Positions at 1000 bytes a second, the first sample at 45.
    const auto at = [](double seconds) { return qint64(45 + 1000 * seconds); };
    struct Case {
        const char* what;
        std::vector<QuantizedNote> found;
        int exact, octave, twelfth, missing, extra;
        double onsetMs;
    };
    const Case cases[] = {
        {"all exact, 20 ms late", {{at(0.02), at(0.5), 0, 67}, {at(0.52), at(1), 0, 68.5}, {at(1.02), at(1.5), 0, 70}},
         3, 0, 0, 0, 0, 20},
        {"an octave up, a twelfth up, an octave down",
         {{at(0), at(0.5), 0, 79}, {at(0.5), at(1), 0, 87.5}, {at(1), at(1.5), 0, 58}}, 0, 2, 1, 0, 0, 0},
        {"one note over two, a short extra one, the last missing",
         {{at(0), at(1), 0, 67}, {at(1.1), at(1.2), 0, 70}}, 1, 0, 0, 1, 1, 250},
        {"nothing found", {}, 0, 0, 0, 3, 0, -1},
    };
    for (const Case& c : cases) {
        const MelodyScore s = ScoreFoundNotes(ThreeNotes(), c.found, 1000);
        EXPECT_EQ(s.Notes, 3) << c.what;
        EXPECT_EQ(s.Exact, c.exact) << c.what;
        EXPECT_EQ(s.Octave, c.octave) << c.what;
        EXPECT_EQ(s.Twelfth, c.twelfth) << c.what;
        EXPECT_EQ(s.Missing, c.missing) << c.what;
        EXPECT_EQ(s.Extra, c.extra) << c.what;
        EXPECT_NEAR(s.OnsetErrorMs, c.onsetMs, 1e-6) << c.what;
    }
}

TEST(ScorePitchFramesTest, TheMedianOfTheMiddleHalfRoundedOrSnappedToTheKey) {
    // Frames every 10 ms: the edges of each note are wrong, the middle half
    // holds the tracker's pitch.
    const double middles[] = {67.1, 68.6, 69.8};
    std::vector<PitchFrame> frames;
    for (int i = 0; i < 150; ++i) {
        const double t = i * 0.01;
        const int note = i / 50;
        const double inNote = t - 0.5 * note;
        const bool middle = inNote >= 0.125 && inNote < 0.375;
        frames.push_back({t, middle ? middles[note] : (i % 7 == 0 ? 0 : 40)});
    }
    const MelodyScore rounded = ScorePitchFrames(ThreeNotes(), frames, FramePitchRounding::QuarterTone, NoteChoice::Key);
    EXPECT_EQ(rounded.Exact, 3);
    // 69.6 rounds to 69.5, outside the key; the finder in key mode names it
    // B flat.
    std::vector<PitchFrame> off = frames;
    for (PitchFrame& f : off) {
        if (f.Pitch == 69.8) {
            f.Pitch = 69.6;  // rounds to 69.5, not in the key
        }
    }
    EXPECT_EQ(ScorePitchFrames(ThreeNotes(), off, FramePitchRounding::QuarterTone, NoteChoice::Key).Exact, 2);
    EXPECT_EQ(ScorePitchFrames(ThreeNotes(), off, FramePitchRounding::Snapped, NoteChoice::Key).Exact, 3);
    // No voiced frame in a note: missing.
    std::vector<PitchFrame> silent(frames.begin(), frames.begin() + 100);
    EXPECT_EQ(ScorePitchFrames(ThreeNotes(), silent, FramePitchRounding::QuarterTone, NoteChoice::Key).Missing, 1);
}

TEST(MatchingLinesTest, ANoteLineMatchesWhenItStartsWithTheSamePitchAndLength) {
    const std::vector<QByteArray> lines{
        Padded("53  4N TI"), Padded("53  4N"),  // 67 tied to a quarter
        Padded("63  8K"),                       // 68.5
        Padded("03  2"), Padded("73  6 "),      // a rest moves the B flat (blank: the key's letter)
    };
    EXPECT_EQ(MatchingLines(ThreeNotes(), lines), 2);
}

// ---- End to end on committed renders ----

// A check melody's score and its committed voice render analysed in key mode.
class MelodyTranscriptionTest : public ::testing::Test {
protected:
    void Transcribe(const char* stem) {
        ASSERT_TRUE(folder.isValid());
        score = LoadFixtureScore((QByteArray(stem) + ".zel").constData());
        melody = MelodyOf(score);
        found = TranscribeMelody(Fixture((QByteArray(stem) + ".voice.wav").constData()), melody, NoteChoice::Key,
                                 folder.path());
        ASSERT_TRUE(found.Outcome.Notes.has_value());
    }

    QTemporaryDir folder;
    ScoreDocument score;
    Melody melody;
    FoundMelody found;
};

TEST_F(MelodyTranscriptionTest, TheDetachedShurOnTheVoiceFindsExactlyTheScoresNotes) {
    Transcribe("shur_detached");
    EXPECT_EQ(NotesOf(*found.Outcome.Notes), (std::vector<double>{67, 68.5, 70, 72, 74, 72, 70, 68.5, 67}));
    const MelodyScore s = ScoreFoundNotes(melody, *found.Outcome.Notes, found.BitRate);
    EXPECT_EQ(s.Exact, 9);
    EXPECT_EQ(s.Extra, 0);
    EXPECT_LT(s.OnsetErrorMs, 20);
}

TEST_F(MelodyTranscriptionTest, SoriStepsAreSpelledAgainstTheKey) {
    Transcribe("sori_detached");
    const MelodyScore s = ScoreFoundNotes(melody, *found.Outcome.Notes, found.BitRate);
    EXPECT_EQ(s.Exact, 15);
    EXPECT_EQ(s.Missing, 0);
    for (const QByteArray& line : found.Lines) {
        // Only F sori and C sori are in the key: no plain F or C is written.
        if (line.startsWith('4') || line.startsWith('1')) {
            EXPECT_EQ(line.at(5), 'S') << line.constData();
        }
    }
}

TEST_F(MelodyTranscriptionTest, InsertingTheFoundShurWithExactWritesTheExpectedLines) {
    Transcribe("shur_detached");

    // The window's insertion into the score, the cursor on the first note.
    test::EditRig rig;
    std::vector<QByteArray> lines;
    for (int i = 1; i <= score.ScoreLineCount; ++i) {
        lines.push_back(score.ScoreLines[i]);
    }
    rig.SetScore(lines);
    rig.PutCursor(FirstElementIndex);
    KeyGrid grid;
    InsertFoundNotesRequest request;
    request.Options.BitRate = found.BitRate;
    request.Options.ShownTempo = 120;
    request.Options.VSMinDur = 2;
    request.Options.ChExactNote = true;
    request.Tempo = 120;
    request.Folder = folder.path();
    ASSERT_EQ(InsertFoundNotes(rig.ctx, grid, request), InsertFoundNotesOutcome::Inserted);

    const std::vector<QByteArray> expected{
        Padded("53  8N"), Padded("63  8K"), Padded("63  8D"), Padded("14  8N"),    Padded("24  8N"),
        Padded("14  8N"), Padded("63  8D"), Padded("63  8K"), Padded("53  8N TI"), Padded("53  2N"),
    };
    EXPECT_EQ(rig.doc.ScoreLines[2], QByteArray("TEMPO120"));
    EXPECT_EQ(rig.Lines(FirstElementIndex, FirstElementIndex + 9), expected);
    EXPECT_EQ(found.Lines, expected);
    // The key grid shows the Shur's koron and flat.
    EXPECT_TRUE(grid.IsOn(6, KeyKind::Koron));
    EXPECT_TRUE(grid.IsOn(7, KeyKind::Flat));
}

}  // namespace
}  // namespace nuvelo
