// Found notes written as score lines: durations with the carried remainder,
// tied pieces, pitch names from the key grid or with explicit accidentals,
// the tempo line, and the whole insertion as one edit.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "edit/edit_ports.h"
#include "edit/edit_test_scores.h"
#include "score/edit_state.h"
#include "support/edit_fakes.h"
#include "support/test_env.h"
#include "transcribe/insert_found_notes.h"

namespace nuvelo {
namespace {

// At tempo 60 a quarter lasts one second, so one 32nd is 11025 / 8 = 1378.125 bytes, which is kK
// below.
constexpr double kRate = 11025;
// Bytes per 32nd at tempo 60 and 11025 bytes a second.
constexpr double kK = 1378.125;

// The writer pads each line with spaces to 22 bytes, so expected lines are padded the same way.
QByteArray Padded(const char* text) { return QByteArray(text).leftJustified(22, ' '); }

KeyGrid KeyOf(const char* signature) {
    ScoreLineArray lines;
    lines[1] = signature;
    KeyGrid grid;
    ShowKeySignatureInScaleGrid(grid, lines, 1);
    return grid;
}

// ---- Pieces ----

TEST(FoundNotePieceTest, TheTableOfWrittenValues) {
    struct Row {
        int value;
        int pieces[4];  // smallest value 1, 2, 4, 8
    };
    // Reading a row across: 7 gives 6 when the smallest value is 1 or 2, 4 at 4 and 8 at 8. In
    // this table a value under half the smallest value (1 at 4, 3 at 8) gives 0, 40 is capped at
    // 32, and zero or negative gives 0.
    const Row rows[] = {{40, {32, 32, 32, 32}}, {32, {32, 32, 32, 32}}, {31, {24, 24, 24, 24}},
                        {24, {24, 24, 24, 24}}, {23, {16, 16, 16, 16}}, {16, {16, 16, 16, 16}},
                        {15, {12, 12, 12, 8}},  {12, {12, 12, 12, 8}},  {11, {8, 8, 8, 8}},
                        {8, {8, 8, 8, 8}},      {7, {6, 6, 4, 8}},      {6, {6, 6, 4, 8}},
                        {5, {4, 4, 4, 8}},      {4, {4, 4, 4, 8}},      {3, {3, 3, 4, 0}},
                        {2, {2, 2, 4, 0}},      {1, {1, 2, 0, 0}},      {0, {0, 0, 0, 0}},
                        {-3, {0, 0, 0, 0}}};
    const int quanta[] = {1, 2, 4, 8};
    for (const Row& r : rows) {
        for (int q = 0; q < 4; ++q) {
            EXPECT_EQ(FoundNotePiece(r.value, quanta[q]), r.pieces[q]) << r.value << " at " << quanta[q];
        }
    }
}

// ---- Durations and the carry ----

struct DurationCase {
    // Passed as VSMinDur, the smallest value the writer may use, like the quanta of the table
    // above.
    int vsMinDur;
    double end;  // a note from byte 0
    std::vector<const char*> lines;
    // Can differ from the note's length: rounding up adds 32nds, dropping a short remainder loses
    // them, and the carry keeps the difference.
    int written;  // 32nds the lines add up to
};

class DurationTable : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTable, AValueIsWrittenAsTiedPiecesAndTheRestGoesIntoTheCarry) {
    const DurationCase& d = GetParam();
    FoundNotesOptions o;
    o.BitRate = kRate;
    o.VSMinDur = d.vsMinDur;
    // Exact names carry an explicit accidental, so the empty KeyGrid{} does not matter and C is
    // written "13  8N".
    o.ChExactNote = true;
    FoundNotesWriter w(o, KeyGrid{});
    w.Add({0, d.end, 0, 60});
    std::vector<QByteArray> expected;
    for (const char* line : d.lines) {
        expected.push_back(Padded(line));
    }
    EXPECT_EQ(w.Lines(), expected);
    // Expected carry: the hundredth added to the length in 32nds, plus the unwritten 32nds rounded
    // to whole bytes. The hundredth lets a length just short of a whole 32nd count as it. For 11
    // 32nds at smallest value 8, one 8 is written and 3 are left: 0.01 × 1378.125 + floor(0.5 + 3
    // × 1378.125) = 13.78125 + 4134 = 4147.78125.
    const double raw = d.end / kK;
    const int value = static_cast<int>(std::floor(raw + 0.01));
    const double carry = (raw + 0.01 - value) * kK + std::floor(0.5 + (value - d.written) * kK);
    EXPECT_NEAR(w.Carry(), carry, 1e-6);
    // The write position is the note's end moved by the carry, rounded to a whole byte.
    EXPECT_EQ(w.WritePosition(), static_cast<qint32>(std::nearbyint(d.end + carry)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DurationTable,
    ::testing::Values(
        // One quarter: carry 0.01 of a 32nd, write position 11039.
        DurationCase{1, 11025, {"13  8N"}, 8}, DurationCase{1, 7 * kK, {"13  6N TI", "13  1N"}, 7},
        DurationCase{1, 40 * kK, {"13 32N TI", "13  8N"}, 40},
        DurationCase{8, 12 * kK, {"13  8N TI", "13  8N"}, 16}, DurationCase{8, 3 * kK, {}, 0},
        DurationCase{2, 1 * kK, {"13  2N"}, 2},
        // No tie to a remainder too small to write.
        DurationCase{8, 11 * kK, {"13  8N"}, 8}, DurationCase{4, 9 * kK, {"13  8N"}, 8},
        DurationCase{4, 7 * kK, {"13  4N TI", "13  4N"}, 8}));

TEST(FoundNotesWriterTest, TheFirstQuarterLeavesTheCarryAndWritePositionOfTheExample) {
    FoundNotesOptions o;
    o.BitRate = kRate;
    FoundNotesWriter w(o, KeyOf("       G"));
    w.Add({0, 11025, 0, 60});
    EXPECT_DOUBLE_EQ(w.BytesPer32nd(), kK);
    // The G key names 60 as "13  8 ", and the quarter leaves the same carry as the exact case:
    // 0.01 of a 32nd is 13.78125 bytes, and 11025 + 13.78 rounds to 11039.
    EXPECT_NEAR(w.Carry(), 13.78125, 1e-9);
    EXPECT_EQ(w.WritePosition(), 11039);
}

TEST(FoundNotesWriterTest, RestsFillTheGapsButAGapWithinTheCarryWritesNone) {
    FoundNotesOptions o;
    o.BitRate = kRate;
    FoundNotesWriter w(o, KeyOf("       G"));
    w.Add({11025, 22050, 0, 62});   // a quarter rest, then a quarter D
    w.Add({22060, 33075, 0, 64});   // a gap of 10 bytes: within the carry
    w.Add({44100, 55125, 0, 65});   // a quarter rest, then F
    // A rest is written with step and octave "00"; a note named from the grid ends in a space
    // instead of a letter.
    EXPECT_EQ(w.Lines(), (std::vector<QByteArray>{Padded("00  8 "), Padded("23  8 "), Padded("33  8 "),
                                                  Padded("00  8 "), Padded("43  8 ")}));
}

TEST(FoundNotesWriterTest, TheSilenceBeforeTheFirstNoteCanBeLeftOut) {
    FoundNotesOptions o;
    o.BitRate = kRate;
    // With ChSilent the silence up to SilentInd, here the whole gap before the first note, writes
    // no rest.
    o.ChSilent = true;
    o.SilentInd = 11025;
    FoundNotesWriter w(o, KeyOf("       G"));
    w.Add({11025, 22050, 0, 60});
    EXPECT_EQ(w.Lines(), std::vector<QByteArray>{Padded("13  8 ")});
}

// ---- Names ----

TEST(FoundNoteHeadTest, ExactNamesUseExplicitAccidentalsAndNeverAFlat) {
    const char* names[24] = {"1N", "1S", "1D", "2K", "2N", "2S", "2D", "3K", "3N", "3S", "4N", "4S",
                             "4D", "5K", "5N", "5S", "5D", "6K", "6N", "6S", "6D", "7K", "7N", "7S"};
    FoundNotesOptions o;
    o.ChExactNote = true;
    for (int p = 0; p < 24; ++p) {
        // Pitches 60, 60.5, 61 up to 71.5, a quarter tone apart: 61 is C sharp "1D", 61.5 D koron
        // "2K", and E sori 64.5 is followed directly by F 65. No flat is written in this range; 70
        // is A sharp "6D".
        const QByteArray head = FoundNoteHead(60 + p / 2.0, 8, o, KeyGrid{});
        // Step digit, octave 3, length 8, then the letter: p = 3 gives "23  8K".
        const QByteArray expected = QByteArray(1, names[p][0]) + "3  8" + names[p][1];
        EXPECT_EQ(head, expected) << p;
    }
}

struct NamingCase {
    const char* key;
    double note;
    int octIns;
    const char* head;
};

class NamingTable : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NamingTable, TheKeyGridNamesThePitch) {
    const NamingCase& c = GetParam();
    FoundNotesOptions o;
    o.OctIns = c.octIns;
    EXPECT_EQ(FoundNoteHead(c.note, 8, o, KeyOf(c.key)), QByteArray(c.head)) << c.key << " " << c.note;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamingTable,
    ::testing::Values(
        // C koron and B natural: B sori is written as the C koron above.
        NamingCase{"K      G", 59.5, 2, "13  8 "}, NamingCase{"       G", 60, 2, "13  8 "},
        NamingCase{"       G", 69, 2, "63  8 "}, NamingCase{" K     G", 61.5, 2, "23  8 "},
        NamingCase{"      BG", 70, 2, "73  8 "}, NamingCase{"   D   G", 66, 2, "43  8 "},
        // F as E sharp.
        NamingCase{"  D B  G", 65, 2, "33  8 "},
        // No box of the pitch class: a rest with the note's octave digit.
        NamingCase{"       G", 61, 2, "03  8 "}, NamingCase{"       G", 61.5, 2, "03  8 "},
        // Octave 0 is a rest; OctIns 1 writes an octave higher, 3 lower.
        NamingCase{"       G", 35, 2, "00  8 "}, NamingCase{"       G", 20, 2, "00  8 "},
        NamingCase{"       G", 60, 1, "14  8 "}, NamingCase{"       G", 60, 3, "12  8 "},
        NamingCase{"       G", 36, 3, "00  8 "},
        // B sharp is written an octave lower, C flat an octave higher.
        NamingCase{"K     DG", 60, 2, "72  8 "}, NamingCase{"B     KG", 59, 2, "13  8 "},
        // An octave digit past 9 would break the columns: a rest.
        NamingCase{"       G", 144, 2, "00  8 "}, NamingCase{"       G", 132, 1, "00  8 "},
        NamingCase{"B     KG", 131, 1, "09  8 "}, NamingCase{"       G", 131, 1, "79  8 "}));

// ---- The whole command ----

class InsertFoundNotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        request.Options.BitRate = kRate;
        request.Folder = folder.path();
        rig.SetScore(test::NumberedScore(8));
    }
    void WriteFile(const char* name, const std::string& text) {
        // The folder is the request's Folder, where the insertion looks for tmp2 and tmp3.
        ASSERT_TRUE(test::WriteFileBytes(folder.filePath(QString::fromLatin1(name)), QByteArray::fromStdString(text)));
    }
    // Two quarter notes, C then D, after a quarter of silence.
    void TwoNotes() {
        // The same rows in both files, so quantised and unquantised reading agree. The silence
        // from byte 0 to 11025 becomes a leading quarter rest.
        WriteFile("tmp2", "11025,22050,261,60\r\n22050,33075,293,62\r\n");
        WriteFile("tmp3", "11025,22050,261,60\r\n22050,33075,293,62\r\n");
    }
    // The insertion fills grid from the key in force at the cursor, as the key test below checks.
    InsertFoundNotesOutcome Insert() { return InsertFoundNotes(rig.ctx, grid, request); }

    QTemporaryDir folder;
    test::EditRig rig;
    KeyGrid grid;
    InsertFoundNotesRequest request;
};

TEST_F(InsertFoundNotesTest, TheNotesGoBeforeTheCursorLineAsOneEdit) {
    TwoNotes();
    rig.PutCursor(6);
    request.Tempo = 90;
    EXPECT_EQ(Insert(), InsertFoundNotesOutcome::Inserted);
    EXPECT_EQ(rig.Lines(4, 12), (std::vector<QByteArray>{test::ElementLine(4), test::ElementLine(5), "TEMPO90",
                                                         Padded("00  8 "), Padded("13  8 "), Padded("23  8 "),
                                                         test::ElementLine(6), test::ElementLine(7),
                                                         test::ElementLine(8)}));
    EXPECT_EQ(rig.doc.ScoreLines[2], QByteArray("TEMPO60"));
    EXPECT_EQ(rig.doc.ScoreLineCount, 12);
    // The play range and the file tempo follow the new score and the inserted tempo.
    EXPECT_EQ(rig.playback.Player.PlayEndIndex, 12);
    EXPECT_EQ(rig.edit.CursorIndex, 10);
    EXPECT_EQ(rig.playback.Tempo.FileTempo, 90);
    EXPECT_TRUE(rig.doc.ScoreModified);
    // One snapshot, recorded with the 12-line count, makes the insertion a single undo step.
    ASSERT_EQ(rig.undo.snapshots.size(), 1u);
    EXPECT_EQ(rig.undo.snapshots[0].count, 12);
    EXPECT_EQ(rig.renderer.renders, 1);
    // The pen and the palette end on the cursor line.
    EXPECT_EQ(rig.doc.PenLine(), test::ElementLine(6));
    EXPECT_EQ(rig.window.rawText, test::ElementLine(6));
    EXPECT_EQ(rig.lights.relitWith, std::vector<QByteArray>{test::ElementLine(6)});
    EXPECT_TRUE(rig.window.picVisible);
    EXPECT_EQ(rig.window.focusRequests, 1);
}

TEST_F(InsertFoundNotesTest, AtTheFirstElementTheTempoReplacesTheScoresTempoLine) {
    TwoNotes();
    rig.PutCursor(4);
    request.Tempo = 72;
    EXPECT_EQ(Insert(), InsertFoundNotesOutcome::Inserted);
    EXPECT_EQ(rig.doc.ScoreLines[2], QByteArray("TEMPO72"));
    EXPECT_EQ(rig.Lines(4, 7), (std::vector<QByteArray>{Padded("00  8 "), Padded("13  8 "), Padded("23  8 "),
                                                        test::ElementLine(4)}));
    EXPECT_EQ(rig.edit.CursorIndex, 7);
    EXPECT_EQ(rig.playback.Tempo.FileTempo, 72);
}

TEST_F(InsertFoundNotesTest, WithoutTheTempoOptionNoTempoLineIsWritten) {
    TwoNotes();
    rig.PutCursor(5);
    rig.playback.Tempo.FileTempo = 60;
    // Without the tempo line only three lines go in, taking the score from 8 to 11. FileTempo
    // keeps the score's 60 even though request.Tempo is 100.
    request.ChTempoToSheet = false;
    request.Tempo = 100;
    EXPECT_EQ(Insert(), InsertFoundNotesOutcome::Inserted);
    EXPECT_EQ(rig.doc.ScoreLineCount, 11);
    EXPECT_EQ(rig.doc.ScoreLines[5], Padded("00  8 "));
    EXPECT_EQ(rig.playback.Tempo.FileTempo, 60);
}

TEST_F(InsertFoundNotesTest, TheKeyAtTheCursorNamesTheNotes) {
    WriteFile("tmp2", "0,11025,0,61.5\r\n");
    WriteFile("tmp3", "0,11025,0,61.5\r\n");
    rig.SetScore({"       G", "TEMPO60", "RHYTM4/4", "ALL2K", "14  8", "14  8"});
    rig.PutCursor(6);
    request.ChTempoToSheet = false;
    EXPECT_EQ(Insert(), InsertFoundNotesOutcome::Inserted);
    EXPECT_EQ(rig.doc.ScoreLines[6], Padded("23  8 "));
    EXPECT_TRUE(grid.IsOn(6));
}

TEST_F(InsertFoundNotesTest, TheUnquantisedOptionReadsThePitchSegments) {
    WriteFile("tmp2", "0,11025,0,60\r\n");
    WriteFile("tmp3", "0,22050,0,62\r\n");
    rig.PutCursor(5);
    request.ChTempoToSheet = false;
    // Unquantised reads tmp2, the quarter C, instead of tmp3's half D.
    request.Unquantised = true;
    EXPECT_EQ(Insert(), InsertFoundNotesOutcome::Inserted);
    EXPECT_EQ(rig.doc.ScoreLines[5], Padded("13  8 "));
}

struct FailureCase {
    const char* name;
    double bitRate;
    // A null entry leaves the file absent rather than empty.
    const char* tmp2;  // nullptr: no file
    const char* tmp3;
    InsertFoundNotesOutcome outcome;
};

class InsertFailureTable : public InsertFoundNotesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InsertFailureTable, NothingChangesWhenThereIsNothingToInsert) {
    const FailureCase& f = GetParam();
    request.Options.BitRate = f.bitRate;
    if (f.tmp2) WriteFile("tmp2", f.tmp2);
    if (f.tmp3) WriteFile("tmp3", f.tmp3);
    rig.PutCursor(6);
    rig.playback.Tempo.FileTempo = 60;
    request.Tempo = 99;
    const auto before = rig.Lines(1, 8);
    EXPECT_EQ(Insert(), f.outcome);
    EXPECT_EQ(rig.Lines(1, 8), before);
    EXPECT_EQ(rig.doc.ScoreLineCount, 8);
    EXPECT_EQ(rig.playback.Tempo.FileTempo, 60);
    EXPECT_FALSE(rig.doc.ScoreModified);
    EXPECT_TRUE(rig.undo.snapshots.empty());
    EXPECT_EQ(rig.renderer.renders, 0);
    EXPECT_TRUE(rig.dialogs.History().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertFailureTable,
    ::testing::Values(FailureCase{"NothingAnalysed", 0, "0,11025,0,60\r\n", "0,11025,0,60\r\n",
                                  InsertFoundNotesOutcome::NothingToDo},
                      // The notes of an earlier analysis are not inserted again.
                      FailureCase{"EmptySegments", kRate, "", "0,11025,0,60\r\n", InsertFoundNotesOutcome::NoNotes},
                      FailureCase{"NoSegments", kRate, nullptr, "0,11025,0,60\r\n", InsertFoundNotesOutcome::NoNotes},
                      FailureCase{"NoNotes", kRate, "0,11025,0,60\r\n", nullptr, InsertFoundNotesOutcome::NoNotes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InsertFoundNotesTest, AScoreTooFullForAllTheLinesSaysMemoryFullAndStaysAsItWas) {
    TwoNotes();
    // Leaves three free lines, while the insertion with its tempo line needs four.
    rig.SetScore(test::NumberedScore(ScoreLineCapacity - 3));
    rig.PutCursor(6);
    const auto before = rig.Lines(1, ScoreLineCapacity);
    // Four lines (the tempo line, a rest and two notes) into room for three.
    EXPECT_EQ(Insert(), InsertFoundNotesOutcome::MemoryFull);
    // Exactly one dialog, "Memory full!" with an OK button; the lines, count, cursor, undo and
    // rendering stay as they were.
    ASSERT_EQ(rig.dialogs.History().size(), 1u);
    EXPECT_EQ(rig.dialogs.History()[0].text, QStringLiteral("Memory full!"));
    EXPECT_EQ(rig.dialogs.History()[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(rig.Lines(1, ScoreLineCapacity), before);
    EXPECT_EQ(rig.doc.ScoreLineCount, ScoreLineCapacity - 3);
    EXPECT_EQ(rig.edit.CursorIndex, 6);
    EXPECT_TRUE(rig.undo.snapshots.empty());
    EXPECT_EQ(rig.renderer.renders, 0);

    // Without the tempo line the three fit exactly.
    request.ChTempoToSheet = false;
    EXPECT_EQ(Insert(), InsertFoundNotesOutcome::Inserted);
    // The retry succeeds with the same score, so the refusal came only from the lack of room:
    // three lines fill the score to capacity.
    EXPECT_EQ(rig.doc.ScoreLineCount, ScoreLineCapacity);
}

TEST_F(InsertFoundNotesTest, BeforeTheFirstElementTheCursorIsRaisedToIt) {
    TwoNotes();
    rig.PutCursor(2);
    request.ChTempoToSheet = false;
    EXPECT_EQ(Insert(), InsertFoundNotesOutcome::Inserted);
    EXPECT_EQ(rig.doc.ScoreLines[4], Padded("00  8 "));
    EXPECT_EQ(rig.doc.ScoreLines[7], test::ElementLine(4));
    EXPECT_EQ(rig.edit.CursorIndex, 7);
}

}  // namespace
}  // namespace nuvelo
