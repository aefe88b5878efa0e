/*
 * Tests the MIDI import in two layers: first the pure helpers that turn keys, tick lengths, file
 * paths and typed answers into score values, then the whole import run through RunMidiImport and
 * ImportMidiFile. The fixture holds a score document, edit state, undo file and reader state, plus
 * hook lambdas that record their names in `calls`, so each test can check the order stop playback,
 * file chosen, score replaced, view prepared, cursor shown. Dialog answers are queued before a run
 * and consumed in order; every test that goes through the file dialog queues its answer first.
 * SetUp seeds an old score and one undo snapshot, so the tests can tell what an import replaced
 * and what it left alone.
 */
#include "score/midi_import.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "score/score_document.h"
#include "score/score_file.h"
#include "score/undo_file.h"
#include "score/edit_state.h"
#include "support/smf_builder.h"
#include "support/unusual_files.h"
#include "support/test_env.h"

// gtest looks these overloads up when printing failed QString and QByteArray comparisons, so
// failures show the text in quotes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
static void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

namespace nuvelo {
namespace {

namespace smf = test::smf;

// ---- Pure conversions ----

TEST(MidiNoteToScorePitch, StepOctaveAndAccidentalOfKeys) {
    struct Case {
        int key;
        int step;
        int octave;
        char accidental;
    };
    // Keys 24 and up give octave key / 12 - 2 (60 gives 3, 127 gives 8), and keys below 24 stay at
    // octave 0. A sharp takes the step of the natural below it plus accidental 'D': 61 gives step
    // 1 'D' like 60's step 1. Key 0 alone gives step 0, while key 1 gives step 1 'D'.
    const Case cases[] = {
        {0, 0, 0, ' '},   {23, 7, 0, ' '},  {24, 1, 0, ' '},  {59, 7, 2, ' '},  {60, 1, 3, ' '},
        {61, 1, 3, 'D'},  {62, 2, 3, ' '},  {63, 2, 3, 'D'},  {64, 3, 3, ' '},  {65, 4, 3, ' '},
        {66, 4, 3, 'D'},  {67, 5, 3, ' '},  {68, 5, 3, 'D'},  {69, 6, 3, ' '},  {70, 6, 3, 'D'},
        {71, 7, 3, ' '},  {127, 5, 8, ' '}, {1, 1, 0, 'D'},
    };
    for (const Case& c : cases) {
        const ScorePitch p = MidiNoteToScorePitch(c.key);
        EXPECT_EQ(p.Step, c.step) << "key " << c.key;
        EXPECT_EQ(p.Octave, c.octave) << "key " << c.key;
        EXPECT_EQ(p.Accidental, c.accidental) << "key " << c.key;
    }
}

TEST(TicksToDurationCode, FirstRowThatHoldsAtEachBoundary) {
    // At 480 ticks per quarter the code is taken from the first threshold the length reaches,
    // going down from 1920 (code 32) to 120 (code 2); anything shorter, 0 included, gives 1. For
    // example, 719 misses 720 and lands on 480, code 8.
    const std::map<qint64, int> cases = {
        {1920, 32}, {100000, 32}, {1919, 24}, {1440, 24}, {1439, 16}, {960, 16}, {959, 12}, {720, 12},
        {719, 8},   {480, 8},     {479, 6},   {360, 6},   {359, 4},   {240, 4},  {239, 3},  {180, 3},
        {179, 2},   {120, 2},     {119, 1},   {0, 1},
    };
    for (const auto& [length, code] : cases) {
        EXPECT_EQ(TicksToDurationCode(length, 480), code) << "length " << length;
    }
}

TEST(TicksToDurationCode, UnusableTicksPerQuarterCountAs480AndLargeOnesDoNotOverflow) {
    // A ticks-per-quarter of 0 or below is read as 480, so 480 ticks still gives a quarter (8) and
    // 479 gives 6.
    EXPECT_EQ(TicksToDurationCode(480, 0), 8);
    EXPECT_EQ(TicksToDurationCode(479, -1), 6);
    // The thresholds scale with ticks per quarter: at 30000, 120000 is four quarters (32) and
    // 45000 is a quarter and a half (12).
    EXPECT_EQ(TicksToDurationCode(120000, 30000), 32);
    EXPECT_EQ(TicksToDurationCode(119999, 30000), 24);
    EXPECT_EQ(TicksToDurationCode(45000, 30000), 12);
}

TEST(MidiNoteLine, ElevenColumnsWithTransposeHeldToOneDigit) {
    struct Case {
        int key;
        qint64 length;
        int transpose;
        QByteArray line;
    };
    // Columns are step, octave, a three-wide right-aligned duration code, the accidental, then
    // padding to eleven. Transposed octaves are held to 0..9: 60 with -3 and with -9 both give
    // octave 0, and 127 with 5 gives 9. Rests (key 0) move too: transpose 1 gives "01".
    const Case cases[] = {
        {61, 480, 0, "13  8D     "},  {0, 240, 0, "00  4      "},  {67, 720, 0, "53 12      "},
        {60, 480, -3, "10  8      "}, {60, 480, -9, "10  8      "}, {0, 480, 1, "01  8      "},
        {127, 1920, 5, "59 32      "}, {127, 1920, 9, "59 32      "}, {60, 0, 0, "13  1      "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MidiNoteLine({c.key, 0, c.length}, c.transpose, 480), c.line) << "key " << c.key;
    }
}

TEST(MidiScoreFileName, BesideTheMidiFileNamedByTitleAndTrack) {
    // The name is the MIDI file's base name in lower case, minus only its last extension, with the
    // track number and ".zel" added. The folder part keeps its case and its dots, as "/d/x.y" and
    // "Song.MID.d" show.
    const std::map<QString, QString> cases = {
        {"/d/Tunes/Song.MID", "/d/Tunes/song2.zel"},
        {"/d/Song.MID.d/Song.MID", "/d/Song.MID.d/song2.zel"},
        {"a.midi", "a2.zel"},
        {"tune.kar", "tune2.zel"},
        {"/d/NoExtension", "/d/noextension2.zel"},
        {"/d/x.y/Tune.Old.Kar", "/d/x.y/tune.old2.zel"},
    };
    for (const auto& [midi, score] : cases) {
        EXPECT_EQ(MidiScoreFileName(midi, 2), score) << midi.toStdString();
    }
}

TEST(ReadOctaveTranspose, LenientNumberHeldToNineOctaves) {
    // Parsing skips leading spaces, takes a sign, stops at the first stray character ("1x" gives
    // 1), and rounds halves to the even number (2.5 gives 2, 3.5 gives 4). Text with no number
    // gives 0. Results are held to -9..9, even for numbers too large for an int.
    const std::map<QString, int> cases = {
        {"0", 0},  {"", 0},     {"abc", 0}, {" -3", -3}, {"+2", 2}, {"2.5", 2},
        {"3.5", 4}, {"1x", 1},  {"12", 9},  {"-20", -9}, {"99999999999", 9},
    };
    for (const auto& [answer, t] : cases) {
        EXPECT_EQ(ReadOctaveTranspose(answer), t) << answer.toStdString();
    }
}

// ---- The import ----

// Track 1: tempo 500000 and 3/4. Track 2 "Melody": key 60 at 0-480, a silence,
// key 61 at 960-1200, key 67 at 1200-1920.
QByteArray MelodyFile() {
    // 500000 microseconds per quarter is 120 beats a minute, hence TEMPO120; the time signature's
    // denominator is the power of two 2, so the meter is 3/4.
    const QByteArray tempoTrack = smf::SetTempo(500000) + smf::TimeSignature(3, 2);
    // Delta times place the notes: 60 runs 0-480, then 61 starts 480 ticks after that release, at
    // 960, and the 67 starts with delta 0 right as 61 ends at 1200. The 480-960 gap is what
    // becomes the rest line.
    const QByteArray melody = smf::TrackName("Melody") + smf::NoteOn(0, 60) + smf::NoteOff(480, 60) +
                              smf::NoteOn(480, 61) + smf::NoteOff(240, 61) + smf::NoteOn(0, 67) +
                              smf::NoteOff(720, 67);
    return smf::File(1, 480, {tempoTrack, melody});
}

// Bytes written to disk: CRLF line ends, two quoted header lines, the clef line padded to eleven
// columns, and LCINS=1 with LCTRP before LCOCT. The in-memory score checked in the golden test
// differs in all three respects. The 240-tick 61 gives code 4 with 'D', and the 720-tick 67 gives
// code 12.
const QByteArray kMelodyScore =
    "\"Nuvelo4 ZEL File\"\r\n"
    "\"Tr2 - Melody\"\r\n"
    "       G   \r\n"
    "TEMPO120\r\n"
    "RHYTM3/4\r\n"
    "LCINS=1\r\n"
    "LCTRP=0\r\n"
    "LCOCT=0\r\n"
    "LCPED=OFF\r\n"
    "13  8      \r\n"
    "00  8      \r\n"
    "13  4D     \r\n"
    "53 12      \r\n";

class MidiImportTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        const char* old[] = {"       G", "TEMPO90", "RHYTM4/4", "13  8", "23  8", "33  8"};
        for (int i = 0; i < 6; ++i) {
            doc.ScoreLines[i + 1] = old[i];
        }
        doc.ScoreLineCount = 6;
        doc.ScoreFileName = "/old/old.zel";
        doc.Description = "Old";
        doc.TextFontName = "B Nazanin";
        doc.ScoreModified = true;
        // The undo file starts from this old score, with UndoPos 0. The early-exit tests expect it
        // to stay at 0, and each finished import adds exactly one.
        ASSERT_TRUE(undo.Create(doc));
        // Set after the snapshot on purpose, so the pen-line test can show this text never travels
        // into an imported score.
        doc.PenLine() = "55  8 PEN";
        edit.EditorMode = 1;
        // Cursor and selection start away from what an import sets (cursor 4, selection 0..0), so
        // a reset is visible.
        edit.CursorIndex = 6;  // on the last line
        edit.SelFirst = 4;
        edit.SelLast = 5;
        ASSERT_TRUE(QDir().mkpath(TempPath("Tunes")));
    }

    // Builds a fresh context from the fixture's live members, so a deferred continuation still
    // sees the test's current answers.
    MidiImportContext Context() {
        MidiImportContext c;
        c.Doc = &doc;
        c.Edit = &edit;
        c.Undo = &undo;
        c.Dialogs = &dialogs;
        c.Reader = &reader;
        c.List.Clear = [this] { listRows.clear(); };
        c.List.AddLine = [this](const QString& line) { listRows.push_back(line); };
        // Records the track count and a copy of the list rows at the moment of choosing, then
        // returns chosenTrack; an empty value acts as a cancelled track dialog.
        c.ChooseTrack = [this](int trackCount) {
            chooserCalls.push_back(trackCount);
            rowsAtChoice = listRows;
            return chosenTrack;
        };
        // With deferUntilStopped the continuation is only stored, which imitates a playback that
        // still has to unwind; otherwise the import goes on at once.
        c.Hooks.StopPlaybackThen = [this](std::function<void()> then) {
            calls.push_back("StopPlayback");
            if (deferUntilStopped) {
                waiting.push_back(std::move(then));
            } else {
                then();
            }
        };
        c.Hooks.FileChosen = [this](const QString& path) { calls.push_back("FileChosen " + path.toStdString()); };
        c.Hooks.ScoreReplaced = [this] {
            calls.push_back("ScoreReplaced");
            // Keeps the line count at the moment of replacement, proving the new score is in place
            // before this hook runs.
            countAtReplaced = doc.ScoreLineCount;
        };
        c.Hooks.PrepareScoreView = [this] {
            calls.push_back("PrepareScoreView");
            // Keeps the undo position at redraw time, proving the snapshot is taken before the
            // view is prepared.
            undoPosAtView = undo.UndoPos();
        };
        c.Hooks.ShowCursorLine = [this] { calls.push_back("ShowCursorLine"); };
        c.ProgramTitle = "Nuvelo6";
        return c;
    }

    QString WriteMidi(const QString& name, const QByteArray& bytes) {
        const QString path = TempPath("Tunes/" + name);
        // EXPECT rather than ASSERT, so the path is still returned and the test goes on to report
        // what the import does.
        EXPECT_TRUE(test::WriteFileBytes(path, bytes));
        return path;
    }

    // Copies lines first..last inclusive, so ranges can be compared against whole vectors.
    std::vector<QByteArray> Lines(int first, int last) const {
        std::vector<QByteArray> out;
        for (int i = first; i <= last; ++i) {
            out.push_back(doc.ScoreLines[i]);
        }
        return out;
    }

    ScoreDocument doc;
    EditState edit;
    UndoFile undo{dialogs};
    MidiReaderState reader;
    std::vector<QString> listRows;
    std::vector<QString> rowsAtChoice;
    std::vector<int> chooserCalls;
    // Empty means the track dialog is cancelled.
    std::optional<int> chosenTrack;
    std::vector<std::string> calls;
    // Stays at -1 unless the ScoreReplaced hook ran.
    int countAtReplaced = -1;
    qint64 undoPosAtView = -1;
    // A playback runs: what waits for it to unwind is kept here.
    bool deferUntilStopped = false;
    std::vector<std::function<void()>> waiting;
};

TEST_F(MidiImportTest, DuringAPlaybackNothingIsAskedOrReplacedUntilItHasUnwound) {
    const QString midi = WriteMidi("Fixture.mid", MelodyFile());
    chosenTrack = 2;
    dialogs.QueueOpenFile(midi);
    dialogs.QueueInput("0");
    const ScoreDocument before = doc;
    deferUntilStopped = true;

    // Only the stop request happens; no dialog, no change to the document.
    EXPECT_EQ(RunMidiImport(Context()), MidiImportOutcome::Deferred);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_TRUE(doc == before);
    EXPECT_EQ(calls, std::vector<std::string>{"StopPlayback"});

    // The player has returned: the import runs whole, with the context it was given.
    ASSERT_EQ(waiting.size(), 1u);
    // Running the stored continuation does the whole import with the answers queued before it: two
    // dialogs, the new file name, and the cursor shown last.
    waiting.front()();
    EXPECT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(doc.ScoreFileName, TempPath("Tunes/fixture2.zel"));
    EXPECT_EQ(calls.back(), "ShowCursorLine");
}

TEST_F(MidiImportTest, GoldenScoreOfAMelodyTrack) {
    const QString midi = WriteMidi("Fixture.mid", MelodyFile());
    chosenTrack = 2;
    dialogs.QueueOpenFile(midi);
    dialogs.QueueInput("0");

    EXPECT_EQ(RunMidiImport(Context()), MidiImportOutcome::Imported);

    const QString score = TempPath("Tunes/fixture2.zel");
    EXPECT_EQ(test::ReadFileBytes(score), kMelodyScore);

    // The dialogs, in order: the file, then the octave prompt titled by the track.
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[0].kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(dialogs.History()[0].title, "Midi files |*.mid;*.MID");
    EXPECT_EQ(dialogs.History()[1].kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(dialogs.History()[1].text, "Octave Transpose");
    EXPECT_EQ(dialogs.History()[1].title, "Tr2 - Melody");
    EXPECT_EQ(dialogs.History()[1].defaultText, "0");

    // The track dialog saw one row per track, then the closing row.
    EXPECT_EQ(chooserCalls, std::vector<int>{2});
    // Track 1, the tempo track, has no name and so gives an empty row.
    EXPECT_EQ(rowsAtChoice, (std::vector<QString>{"", "Tr2 - Melody", "===== Tracks ====="}));
    ASSERT_FALSE(listRows.empty());
    EXPECT_EQ(listRows.back(), "===== Done =====");

    // In memory the clef line has ten columns, the instrument reads HUMAN and LCOCT comes before
    // LCTRP, unlike the bytes on disk.
    const std::vector<QByteArray> expected = {"       G  ", "TEMPO120",    "RHYTM3/4",    "LCINS=HUMAN",
                                              "LCOCT=0",    "LCTRP=0",     "LCPED=OFF",   "13  8      ",
                                              "00  8      ", "13  4D     ", "53 12      "};
    EXPECT_EQ(doc.ScoreLineCount, 11);
    EXPECT_EQ(Lines(1, 11), expected);
    EXPECT_EQ(doc.Description, "Tr2 - Melody\n");
    EXPECT_EQ(doc.ScoreFileName, score);
    EXPECT_TRUE(doc.ScoreModified);
    EXPECT_EQ(doc.TextFontName, "B Nazanin");
    EXPECT_EQ(edit.CursorIndex, 4);
    EXPECT_EQ(edit.SelFirst, 0);
    EXPECT_EQ(edit.SelLast, 0);

    // One snapshot of the new score, taken before the redraw.
    EXPECT_EQ(undo.UndoPos(), 1);
    EXPECT_EQ(undoPosAtView, 1);
    EXPECT_EQ(countAtReplaced, 11);
    EXPECT_EQ(calls, (std::vector<std::string>{"StopPlayback", "FileChosen " + midi.toStdString(), "ScoreReplaced",
                                               "PrepareScoreView", "ShowCursorLine"}));

    // The written file opens, and keeps its own instrument line.
    const ScoreLoad load = LoadScoreFile(score);
    ASSERT_TRUE(load.Ok()) << load.Message.toStdString();
    EXPECT_EQ(load.Document.ScoreLineCount, 11);
    EXPECT_EQ(load.Document.Description, "Tr2 - Melody");
    EXPECT_EQ(load.Document.ScoreLines[4].trimmed(), "LCINS=1");
    EXPECT_EQ(load.Document.ScoreLines[11].trimmed(), "53 12");
}

TEST_F(MidiImportTest, OldPenLineNeverReachesTheNewScore) {
    const QString midi = WriteMidi("Fixture.mid", MelodyFile());
    chosenTrack = 2;
    dialogs.QueueInput("0");

    // ImportMidiFile starts after the file dialog, so only the octave answer is queued.
    EXPECT_EQ(ImportMidiFile(midi, Context()), MidiImportOutcome::Imported);

    EXPECT_EQ(doc.ScoreLineCount, 11);
    // Every line up to capacity is checked, not just the new ones, so no leftover of the pen line
    // can hide beyond the score's end.
    for (int i = 1; i <= ScoreLineCapacity; ++i) {
        EXPECT_FALSE(doc.ScoreLines[i].contains("PEN")) << "line " << i;
    }
    EXPECT_FALSE(test::ReadFileBytes(TempPath("Tunes/fixture2.zel")).contains("PEN"));
}

TEST_F(MidiImportTest, OctaveTransposeAppliesToNotesAndRests) {
    const QString midi = WriteMidi("Fixture.mid", MelodyFile());
    chosenTrack = 2;
    dialogs.QueueInput("1");

    EXPECT_EQ(ImportMidiFile(midi, Context()), MidiImportOutcome::Imported);
    // Transpose 1 raises each octave digit by one: 3 becomes 4 in the notes, and the rest's 0
    // becomes 1.
    EXPECT_EQ(Lines(8, 11), (std::vector<QByteArray>{"14  8      ", "01  8      ", "14  4D     ", "54 12      "}));
}

// Every way an import can end early leaves the score, the edit state, the undo
// history and the disk as they were.
TEST_F(MidiImportTest, EndingEarlyChangesNothing) {
    struct Case {
        std::string name;
        // An empty result stands for the user closing the file dialog.
        std::function<QString()> prepare;  // the file the dialog gives; empty: the dialog is cancelled
        std::function<void()> answers;     // queued after the file dialog's answer
        MidiImportOutcome outcome;
        std::vector<QString> messages;  // texts of the message boxes shown
    };
    const QString existing = TempPath("Tunes/fixture2.zel");
    const auto melody = [&] { return WriteMidi("Fixture.mid", MelodyFile()); };
    const std::vector<Case> cases = {
        {"cancel at the file dialog", [] { return QString(); }, [] {}, MidiImportOutcome::Cancelled, {}},
        {"not a MIDI file",
         [&] { return WriteMidi("Fixture.mid", "RIFF....WAVEfmt "); },
         [&] { dialogs.QueueMessage(MsgResult::Ok); },
         MidiImportOutcome::Failed,
         {"[ERROR] Not a standard MIDI file (missing MThd)"}},
        {"missing file",
         [&] { return TempPath("Tunes/Gone.mid"); },
         [&] { dialogs.QueueMessage(MsgResult::Ok); },
         MidiImportOutcome::Failed,
         {"[ERROR] Cannot read file: " + TempPath("Tunes/Gone.mid")}},
        {"cancel in the track dialog", melody, [&] { chosenTrack.reset(); }, MidiImportOutcome::Cancelled, {}},
        {"no at the replace question",
         [&] {
             EXPECT_TRUE(test::WriteFileBytes(existing, "keep me"));
             return melody();
         },
         [&] { dialogs.QueueMessage(MsgResult::No); },
         MidiImportOutcome::Cancelled,
         {"\"" + existing + "\" already exists. Do you want to replace it ?"}},
        {"cancel at the octave prompt", melody, [&] { dialogs.QueueInput(std::nullopt); },
         MidiImportOutcome::Cancelled, {}},
        {"score file cannot be written",
         [&] {
             // A folder in the score file's place: replacing it cannot succeed.
             EXPECT_TRUE(QDir().mkpath(existing));
             return melody();
         },
         [&] {
             dialogs.QueueMessage(MsgResult::Yes);
             dialogs.QueueInput("0");
             dialogs.QueueMessage(MsgResult::Ok);
         },
         MidiImportOutcome::Failed,
         {"\"" + existing + "\" already exists. Do you want to replace it ?", "Cannot write file: " + existing}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty Tunes folder, so files from a previous case cannot
        // trigger the replace question.
        QDir(TempPath("Tunes")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(TempPath("Tunes")));
        chosenTrack = 2;
        const std::size_t shownBefore = dialogs.History().size();
        const QString midi = c.prepare();
        // An empty path is queued as no answer, which cancels the file dialog.
        dialogs.QueueOpenFile(midi.isEmpty() ? std::nullopt : std::optional<QString>(midi));
        c.answers();
        const QStringList filesBefore = QDir(TempPath("Tunes")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        const QByteArray existingBefore = test::ReadFileBytes(existing);
        const ScoreDocument docBefore = doc;
        const EditState editBefore = edit;
        // Cleared so that calls.front() belongs to this run.
        calls.clear();

        EXPECT_EQ(RunMidiImport(Context()), c.outcome);

        EXPECT_TRUE(doc == docBefore);
        EXPECT_EQ(edit.CursorIndex, editBefore.CursorIndex);
        EXPECT_EQ(edit.SelFirst, editBefore.SelFirst);
        EXPECT_EQ(edit.SelLast, editBefore.SelLast);
        EXPECT_EQ(undo.UndoPos(), 0);
        EXPECT_EQ(QDir(TempPath("Tunes")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), filesBefore);
        EXPECT_EQ(test::ReadFileBytes(existing), existingBefore);
        ASSERT_FALSE(calls.empty());
        // Playback is stopped first even when the user then cancels the file dialog.
        EXPECT_EQ(calls.front(), "StopPlayback");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ScoreReplaced"), 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "PrepareScoreView"), 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowCursorLine"), 0);

        std::vector<QString> messages;
        // Only the messages shown during this case are gathered; each must carry the program
        // title.
        for (std::size_t i = shownBefore; i < dialogs.History().size(); ++i) {
            const auto& shown = dialogs.History()[i];
            if (shown.kind == ScriptedDialogs::Kind::Message) {
                messages.push_back(shown.text);
                EXPECT_EQ(shown.title, "Nuvelo6");
            }
        }
        EXPECT_EQ(messages, c.messages);
        // No queued answer is left over, which proves the run stopped at the expected dialog and
        // asked nothing beyond it.
        EXPECT_EQ(dialogs.PendingAnswers(), 0u);
    }
}

TEST_F(MidiImportTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    const QString folder = TempPath("Tunes");
    for (const test::SpecialFile& special : test::MakeSpecialFiles(folder, MelodyFile(), MaxMidiFileBytes)) {
        SCOPED_TRACE(special.name);
        const std::size_t shownBefore = dialogs.History().size();
        dialogs.QueueOpenFile(special.path);
        dialogs.QueueMessage(MsgResult::Ok);
        // QDir::System makes entries that are not ordinary files show up in the listing too.
        const QStringList filesBefore = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
        const ScoreDocument docBefore = doc;
        chosenTrack = 2;
        calls.clear();

        EXPECT_EQ(RunMidiImport(Context()), MidiImportOutcome::Failed);

        EXPECT_TRUE(doc == docBefore);
        EXPECT_EQ(undo.UndoPos(), 0);
        EXPECT_TRUE(chooserCalls.empty());
        EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), filesBefore);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ScoreReplaced"), 0);
        // Two dialogs only: the file chooser and the read error; the track chooser is never
        // reached.
        ASSERT_EQ(dialogs.History().size(), shownBefore + 2);
        EXPECT_EQ(dialogs.History().back().text, "[ERROR] Cannot read file: " + special.path);
        EXPECT_EQ(dialogs.PendingAnswers(), 0u);
    }
}

TEST_F(MidiImportTest, ExistingScoreFileIsReplacedOnlyAfterYes) {
    const QString midi = WriteMidi("Fixture.mid", MelodyFile());
    const QString score = TempPath("Tunes/fixture2.zel");
    ASSERT_TRUE(test::WriteFileBytes(score, "an older score"));
    chosenTrack = 2;
    dialogs.QueueMessage(MsgResult::Yes);
    dialogs.QueueInput("0");

    EXPECT_EQ(ImportMidiFile(midi, Context()), MidiImportOutcome::Imported);

    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[0].text, "\"" + score + "\" already exists. Do you want to replace it ?");
    // The replace question offers Yes and No; Yes was queued, so the older file is overwritten
    // with the full score.
    EXPECT_EQ(dialogs.History()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.History()[0].title, "Nuvelo6");
    // The question comes before the octave prompt.
    EXPECT_EQ(dialogs.History()[1].text, "Octave Transpose");
    EXPECT_EQ(test::ReadFileBytes(score), kMelodyScore);
}

TEST_F(MidiImportTest, FileWithoutMidExtensionIsNamedWithoutItsLastExtension) {
    const QString midi = WriteMidi("Tune.KAR", MelodyFile());
    chosenTrack = 2;
    dialogs.QueueInput("0");

    EXPECT_EQ(ImportMidiFile(midi, Context()), MidiImportOutcome::Imported);
    EXPECT_EQ(test::ReadFileBytes(TempPath("Tunes/tune2.zel")), kMelodyScore);
    EXPECT_EQ(doc.ScoreFileName, TempPath("Tunes/tune2.zel"));
}

TEST_F(MidiImportTest, TrackWithoutNotesGivesTheHeaderOnly) {
    // A single track holding only a name, at 96 ticks per quarter.
    const QString midi = WriteMidi("Empty.mid", smf::File(0, 96, {smf::TrackName("Silence")}));
    chosenTrack = 1;
    dialogs.QueueInput("0");

    EXPECT_EQ(ImportMidiFile(midi, Context()), MidiImportOutcome::Imported);
    // Seven header lines and no notes. With no tempo or meter events the defaults TEMPO120 and
    // RHYTM4/4 are written.
    EXPECT_EQ(doc.ScoreLineCount, 7);
    EXPECT_EQ(test::ReadFileBytes(TempPath("Tunes/empty1.zel")),
              "\"Nuvelo4 ZEL File\"\r\n\"Tr1 - Silence\"\r\n       G   \r\nTEMPO120\r\nRHYTM4/4\r\n"
              "LCINS=1\r\nLCTRP=0\r\nLCOCT=0\r\nLCPED=OFF\r\n");
    EXPECT_TRUE(LoadScoreFile(TempPath("Tunes/empty1.zel")).Ok());
}

TEST_F(MidiImportTest, TrackLongerThanTheScoreIsCutAtItsCapacity) {
    QByteArray notes;
    // Each pair is a 120-tick note at 480 ticks per quarter (code 2), started right after the
    // previous release, so no rest lines appear between them.
    for (int i = 0; i < 2100; ++i) {
        notes += smf::NoteOn(0, 60 + i % 12) + smf::NoteOff(120, 60 + i % 12);
    }
    const QString midi = WriteMidi("Long.mid", smf::File(0, 480, {notes}));
    chosenTrack = 1;
    dialogs.QueueInput("0");
    dialogs.QueueMessage(MsgResult::Ok);

    EXPECT_EQ(ImportMidiFile(midi, Context()), MidiImportOutcome::Imported);

    // Running past capacity shows one "Memory full!" message; the import still counts as done.
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{"Memory full!"});
    EXPECT_EQ(doc.ScoreLineCount, ScoreLineCapacity);
    EXPECT_EQ(doc.ScoreLines[ScoreLineCapacity], "13  2      ");  // record 2040: key 60 + 2040 % 12
    const QString score = TempPath("Tunes/long1.zel");
    // The two quoted header lines plus one CRLF line per score line.
    EXPECT_EQ(test::ReadFileBytes(score).count("\r\n"), 2 + ScoreLineCapacity);
    const ScoreLoad load = LoadScoreFile(score);
    ASSERT_TRUE(load.Ok()) << load.Message.toStdString();
    EXPECT_EQ(load.Document.ScoreLineCount, ScoreLineCapacity);
}

TEST_F(MidiImportTest, SecondImportKeepsNothingOfTheFirst) {
    chosenTrack = 2;
    dialogs.QueueInput("0");
    ASSERT_EQ(ImportMidiFile(WriteMidi("Fixture.mid", MelodyFile()), Context()), MidiImportOutcome::Imported);

    // No names, no tempo, no meter.
    const QString plain = WriteMidi("Plain.mid", smf::File(0, 480, {smf::NoteOn(0, 62) + smf::NoteOff(960, 62)}));
    chosenTrack = 1;
    dialogs.QueueInput("0");
    ASSERT_EQ(ImportMidiFile(plain, Context()), MidiImportOutcome::Imported);

    // Only the unnamed track's empty row; nothing from the first file's list carries over.
    EXPECT_EQ(rowsAtChoice, (std::vector<QString>{"", "===== Tracks ====="}));
    EXPECT_EQ(doc.ScoreLineCount, 8);
    // The meter falls back to 4/4 instead of keeping 3/4 from the first import. The 960-tick D
    // (key 62) gives step 2, octave 3, code 16.
    EXPECT_EQ(Lines(1, 8), (std::vector<QByteArray>{"       G  ", "TEMPO120", "RHYTM4/4", "LCINS=HUMAN", "LCOCT=0",
                                                     "LCTRP=0", "LCPED=OFF", "23 16      "}));
    EXPECT_EQ(doc.Description, "\n");
    // Each import adds one snapshot to the undo history, so the count reaches 2.
    EXPECT_EQ(undo.UndoPos(), 2);
}

}  // namespace
}  // namespace nuvelo
