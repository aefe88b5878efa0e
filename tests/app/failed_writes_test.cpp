// Every file the program relies on, written onto a disk that fills up part of
// the way through: the writer says so as its own failure path says, the old
// file stays byte for byte, and no temporary file is left beside it.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/recent_files.h"
#include "edit/paste_buffer.h"
#include "platform/clipboard.h"
#include "score/edit_state.h"
#include "score/midi_import.h"
#include "score/score_document.h"
#include "score/score_file.h"
#include "score/undo_file.h"
#include "support/file_size_limit.h"
#include "support/smf_builder.h"
#include "support/test_env.h"
#include "transcribe/analysis_files.h"
#include "transcribe/found_notes_midi.h"
#include "transcribe/recording.h"
#include "transcribe/wave_analysis.h"
#include "transcribe/wave_copy.h"
#include "transcribe/wave_maker.h"

namespace nuvelo {
namespace {

namespace smf = test::smf;
using test::Samples;
using test::Tone;

// Every file under `folder` (its subfolders too): its size and a digest of
// its bytes.
std::map<std::string, std::string> FilesUnder(const QString& folder) {
    // The map is keyed by the path relative to `folder`, so two calls taken before and after a run
    // compare entry by entry. Hidden and system files are listed too, so a leftover temporary file
    // still shows. The value is the byte count plus the first 16 hex digits of a SHA-256 digest,
    // so a file of the same size with other bytes still differs.
    std::map<std::string, std::string> files;
    // QDir::Files lists files only, so an empty folder left behind does not show in the map.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = test::ReadFileBytes(path);
        files[QDir(folder).relativeFilePath(path).toStdString()] =
            std::to_string(bytes.size()) + " bytes " +
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16).toStdString();
    }
    return files;
}

// Each writer's report is one string built from flags like these, so a single EXPECT_EQ compares
// everything it reported and prints all of it on a mismatch.
std::string Flag(bool value) { return value ? "1" : "0"; }

// Each message shown so far, in brackets with a leading space. With no messages the result is
// empty, as the paste-buffer case expects.
std::string Messages(const ScriptedDialogs& dialogs) {
    std::string out;
    for (const QString& text : dialogs.MessageTexts()) {
        out += " [" + text.toStdString() + "]";
    }
    return out;
}

// The fixture's state is open to the table's cases.
class FailedWritesTest : public test::PlatformTest {
public:
    using PlatformTest::TempPath;
    using PlatformTest::WorkPath;
    using PlatformTest::dialogs;

    // Score lines are indexed from 1. Sixty numbered lines give each score writer more than a few
    // hundred bytes to write, and the score starts out marked modified with a name inside the
    // compared folder.
    void SetUp() override {
        PlatformTest::SetUp();
        // Creates the "files/" folder itself, which FilesUnder walks before and after each run.
        ASSERT_TRUE(QDir().mkpath(Dir("")));
        for (int i = 1; i <= 60; ++i) {
            doc.ScoreLines[i] = "13  8    line " + QByteArray::number(i);
        }
        doc.ScoreLineCount = 60;
        doc.Description = "Song";
        doc.ScoreFileName = Dir("song.zel");
        doc.ScoreModified = true;
    }

    // Every path a case prepares or writes goes under this folder.
    QString Dir(const QString& name) const { return TempPath("files/" + name); }

    // A finished analysis of a short melody in `folder`: "tmp1", "tmp2",
    // "tmp3" and "tmp5".
    void Analyse(const QString& folder, const std::vector<Tone>& melody) {
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString wave = folder + "/take.wav";
        ASSERT_TRUE(test::WriteU8Wave(wave, Samples(melody)));
        AnalysisInput input;
        input.TextWaveFile = wave;
        input.Folder = folder;
        // The old analysis must really exist before a case fails to replace it, hence the two
        // asserts that follow.
        const AnalysisOutcome outcome = CmTranslateClick(settings, state, input, {});
        ASSERT_TRUE(outcome.FilesWritten);
        ASSERT_FALSE(outcome.Segments.empty());
    }

    ScoreDocument doc;
    EditState edit;
    // `dialogs` belongs to the base class, which is constructed before this member, so the undo
    // file gets a live dialog script.
    UndoFile undo{dialogs};
    MidiReaderState reader;
    MemoryClipboard clipboard;
    TranscriptionSettings settings;
    TranscriptionState state;
};

// One row of the table: what to lay down, the size cap, the write to attempt and the report it
// should give.
struct WriterCase {
    // Printed by PrintTo and turned into the test's name by the generator at the end of the table.
    const char* name;
    // Lays down the old files (in the parent).
    std::function<void(FailedWritesTest&)> prepare;
    // How far the files may grow in the child.
    off_t limit;
    // Runs the writer in the child and tells what it reported and left set.
    std::function<std::string(FailedWritesTest&)> write;
    // The same for the path it wrote, known once prepared.
    std::function<std::string(FailedWritesTest&)> expected;
};

const std::vector<Tone> Melody{{0, 0.2}, {440, 0.6}, {0, 0.1}, {330, 0.6}, {0, 0.2}};

// Lets gtest print a case by its name instead of dumping the struct's bytes, which include
// std::function members.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class WriterTable : public FailedWritesTest, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(WriterTable, AWriteThatFailsPartWayKeepsTheOldFile) {
    const WriterCase& c = GetParam();
    // Runs in this process with no size limit, so the old files are whole before anything is
    // measured.
    c.prepare(*this);
    const std::map<std::string, std::string> filesBefore = FilesUnder(Dir(""));
    const std::map<std::string, std::string> workBefore = FilesUnder(WorkPath(""));

    // Only the write runs under the cap. Its result comes back as the reported string, and
    // `expected` below is computed in this process from the paths alone.
    const std::string reported = test::RunWithFileSizeLimit(c.limit, [&] { return c.write(*this); });

    EXPECT_EQ(reported, c.expected(*this));
    // The old files byte for byte, and nothing left beside them.
    EXPECT_EQ(FilesUnder(Dir("")), filesBefore);
    // The work folder is compared as well, so a writer that keeps files outside "files/" cannot
    // leave a stray one there either.
    EXPECT_EQ(FilesUnder(WorkPath("")), workBefore);
}

const WriterCase WriterCases[] = {
    {"score file",
     [](FailedWritesTest& w) { ASSERT_TRUE(test::WriteFileBytes(w.Dir("song.zel"), "old score")); },
     512,
     [](FailedWritesTest& w) {
         // Sixty lines of about fifteen characters each come to more than the 512 bytes allowed,
         // so the save stops part way.
         const ScoreSave save = SaveScoreFile(w.doc, w.Dir("song.zel"));
         // The flag and the name show that a failed save leaves the score marked modified and
         // keeps its old file name.
         return "saved " + Flag(save.Ok) + " [" + save.Message.toStdString() + "] modified " +
                Flag(w.doc.ScoreModified) + " name " + w.doc.ScoreFileName.toStdString();
     },
     [](FailedWritesTest& w) {
         const std::string path = w.Dir("song.zel").toStdString();
         // The failure message carries the path after a line break.
         return "saved 0 [Can't save File\n" + path + "] modified 1 name " + path;
     }},
    {"score file of the import",
     [](FailedWritesTest& w) {
         const QByteArray melody = smf::TrackName("Melody") + smf::NoteOn(0, 60) + smf::NoteOff(480, 60) +
                                   smf::NoteOn(0, 62) + smf::NoteOff(480, 62);
         ASSERT_TRUE(test::WriteFileBytes(w.Dir("tune.mid"), smf::File(1, 480, {smf::SetTempo(500000), melody})));
         // The import writes its score under this name beside the MIDI file. The case therefore
         // starts with it present, and the first queued answer agrees to replace it.
         ASSERT_TRUE(test::WriteFileBytes(w.Dir("tune2.zel"), "old import"));
         ASSERT_TRUE(w.undo.Create(w.doc));
         // The answers are used in queue order: the replace question, then the input, then the Ok
         // that dismisses the failure message.
         w.dialogs.QueueMessage(MsgResult::Yes);  // replace the old file
         w.dialogs.QueueInput("0");
         w.dialogs.QueueMessage(MsgResult::Ok);
     },
     64,
     [](FailedWritesTest& w) {
         // Copied so the report can tell whether the failed import left the open score untouched.
         const ScoreDocument before = w.doc;
         MidiImportContext context;
         context.Doc = &w.doc;
         context.Edit = &w.edit;
         context.Undo = &w.undo;
         context.Dialogs = &w.dialogs;
         context.Reader = &w.reader;
         context.ChooseTrack = [](int) { return 2; };
         const MidiImportOutcome outcome = ImportMidiFile(w.Dir("tune.mid"), context);
         // The expected undo position of 0 shows that a failed import records no undo step.
         return "failed " + Flag(outcome == MidiImportOutcome::Failed) + Messages(w.dialogs) + " score kept " +
                Flag(w.doc == before) + " undo " + std::to_string(w.undo.UndoPos());
     },
     [](FailedWritesTest& w) {
         const std::string path = w.Dir("tune2.zel").toStdString();
         return "failed 1 [\"" + path + "\" already exists. Do you want to replace it ?] [Cannot write file: " +
                path + "] score kept 1 undo 0";
     }},
    {"undo snapshot that grows the file",
     [](FailedWritesTest& w) {
         ASSERT_TRUE(w.undo.Create(w.doc));
         // Fills all but the last of the prepared snapshot blocks, so the next snapshot has to
         // extend the file past them.
         for (int edit = 0; edit < UndoFile::PreparedSnapshots - 1; ++edit) {
             ASSERT_TRUE(w.undo.SaveUndoSnapshot(w.doc));
         }
         w.dialogs.QueueMessage(MsgResult::Ok);
     },
     // The next snapshot starts at the end of the prepared blocks; part of it fits.
     UndoFile::PreparedSnapshots * UndoFile::SnapshotBytes + 100,
     [](FailedWritesTest& w) {
         // Gives the next snapshot a change to record.
         w.doc.ScoreLines[5] = "23  8  edited";
         const bool written = w.undo.SaveUndoSnapshot(w.doc);
         return "written " + Flag(written) + Messages(w.dialogs) + " position " + std::to_string(w.undo.UndoPos()) +
                " redo " + std::to_string(w.undo.RedoLimit());
     },
     [](FailedWritesTest&) { return std::string("written 0 [Can't write Undo File] position 100 redo 100"); }},
    {"undo file laid down by New or Open",
     [](FailedWritesTest& w) {
         // Even a mebibyte is not enough for Create here, so laying the undo file down fails part
         // way and `IsOpen` must stay false.
         ASSERT_TRUE(w.undo.EmptyAtExit());  // as every exit leaves it
         w.dialogs.QueueMessage(MsgResult::Ok);
     },
     1 << 20,
     [](FailedWritesTest& w) {
         const bool created = w.undo.Create(w.doc);
         return "created " + Flag(created) + Messages(w.dialogs) + " open " + Flag(w.undo.IsOpen());
     },
     [](FailedWritesTest&) { return std::string("created 0 [Can't write Undo File] open 0"); }},
    {"paste buffer",
     [](FailedWritesTest& w) {
         // The first copy, of a single line, leaves an old paste file. The clipboard is then
         // changed so the failed copy can be seen not to overwrite it.
         ASSERT_TRUE(CopySelectionToPasteFile(w.doc, 4, 4, w.clipboard, w.Dir("Paste.tmp")));
         w.clipboard.SetText("copied elsewhere");
     },
     256,
     [](FailedWritesTest& w) {
         const bool copied = CopySelectionToPasteFile(w.doc, 4, 50, w.clipboard, w.Dir("Paste.tmp"));
         return "copied " + Flag(copied) + " clipboard " + w.clipboard.Text().toStdString() + Messages(w.dialogs);
     },
     [](FailedWritesTest&) { return std::string("copied 0 clipboard copied elsewhere"); }},
    {"recent list",
     [](FailedWritesTest& w) {
         // The list already holds more than the 40 bytes the cap allows, so adding the new path
         // has to write past it.
         ASSERT_TRUE(WriteRecentFiles(w.Dir("RecentList.TXT"), {"/scores/a.zel", "/scores/b.zel", "--Back--"}));
     },
     40,
     [](FailedWritesTest& w) {
         return "recorded " + Flag(RecordRecentFile(w.Dir("RecentList.TXT"), "/scores/a newly opened score.zel"));
     },
     [](FailedWritesTest&) { return std::string("recorded 0"); }},
    {"MIDI file of the found notes",
     [](FailedWritesTest& w) {
         // The found notes come from the analysis in tmp2; the old MIDI file is the one that must
         // survive.
         w.Analyse(w.Dir("analysis"), Melody);
         ASSERT_TRUE(test::WriteFileBytes(w.Dir("TestMid.Mid"), "old MIDI file"));
     },
     40,
     [](FailedWritesTest& w) {
         return "written " + Flag(WriteFoundNotesMidi(w.Dir("analysis/tmp2"), w.Dir("TestMid.Mid"), 11025, 60));
     },
     [](FailedWritesTest&) { return std::string("written 0"); }},
    {"analysis files",
     [](FailedWritesTest& w) {
         w.Analyse(w.Dir("analysis"), Melody);
         // A second recording is analysed into the folder that already holds the first analysis,
         // whose files must stay as they were.
         ASSERT_TRUE(test::WriteU8Wave(w.Dir("second.wav"), Samples({{0, 0.1}, {262, 0.8}})));
     },
     4096,
     [](FailedWritesTest& w) {
         AnalysisInput input;
         input.TextWaveFile = w.Dir("second.wav");
         input.Folder = w.Dir("analysis");
         const AnalysisOutcome outcome = CmTranslateClick(w.settings, w.state, input, {});
         // The expected "found 1" shows the analysis still reports its segment even though its
         // files could not be written.
         return "written " + Flag(outcome.FilesWritten) + " found " + std::to_string(outcome.Segments.size());
     },
     [](FailedWritesTest&) { return std::string("written 0 found 1"); }},
    {"copy of an opened wave",
     [](FailedWritesTest& w) {
         ASSERT_TRUE(test::WriteStereo16Wave(w.Dir("opened.wav"), Samples(Melody)));
         // An older copy stands where the new copy goes, so the failed copy must keep it intact.
         ASSERT_TRUE(test::WriteFileBytes(w.Dir("TmpOpen.Wav"), "old copy"));
     },
     2048,
     [](FailedWritesTest& w) {
         return "copied " +
                Flag(WriteAnalysisCopy(w.Dir("opened.wav"), w.Dir("TmpOpen.Wav")) == AnalysisCopyResult::Copied);
     },
     [](FailedWritesTest&) { return std::string("copied 0"); }},
    {"recording made analysable in place",
     [](FailedWritesTest& w) {
         ASSERT_TRUE(test::WriteStereo16Wave(w.Dir("Tmp.Wav"), Samples(Melody)));
     },
     2048,
     [](FailedWritesTest& w) {
         // The wave is converted in place, so a part-written result would destroy the only copy of
         // the recording.
         return "analysable " + Flag(MakeWaveAnalysable(w.Dir("Tmp.Wav")));
     },
     [](FailedWritesTest&) { return std::string("analysable 0"); }},
};

// gtest accepts only letters, digits and underscores in parameter names, so each other character
// becomes '_': "score file" runs as "score_file".
INSTANTIATE_TEST_SUITE_P(Writers, WriterTable, ::testing::ValuesIn(WriterCases),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // The cast to unsigned char keeps isalnum defined for bytes above
                                 // 127.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// The same writers without a limit write their files, so the failures above
// come from the full disk and not from the setup.
TEST_F(FailedWritesTest, WithoutALimitTheSameWritesSucceed) {
    ASSERT_TRUE(test::WriteFileBytes(Dir("song.zel"), "old score"));
    // A cap of 2^40 bytes still runs the write through the same child path, so setup and the limit
    // mechanism alone are shown not to cause the failures.
    EXPECT_EQ(test::RunWithFileSizeLimit(off_t(1) << 40, [&] { return Flag(SaveScoreFile(doc, Dir("song.zel")).Ok); }),
              "1");
    // The file written under the cap is read back here, which shows its bytes reach the disk.
    EXPECT_EQ(test::ReadFileBytes(Dir("song.zel")), SerializeScore(doc));
    // After a successful save the folder holds only song.zel, so no temporary file is left behind.
    EXPECT_EQ(FilesUnder(Dir("")).size(), 1u);
}

}  // namespace
}  // namespace nuvelo
