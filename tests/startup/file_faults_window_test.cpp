// Faults a desktop user meets, through the running window: a full disk under
// the Save command, a named pipe chosen in Open, and a work folder that
// cannot hold the work files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_wiring.h"
#include "app/startup.h"
#include "forms/form1.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "startup_fixture.h"
#include "support/file_size_limit.h"

namespace nuvelo {
namespace {

using Kind = ScriptedDialogs::Kind;

class FileFaultsWindowTest : public test::AppTest {
protected:
    // The program started, with a copy of a small score opened through the
    // Open command's dialog.
    Application& Started() {
        Application& a = Build();
        wiring = std::make_unique<AppWiring>(a, [this] { ++ends; });
        EXPECT_EQ(RunStartup(a), StartupOutcome::Running);
        score = TempPath("song.zel");
        EXPECT_TRUE(QFile::copy(test::FixturePath("score_two_notes.zel"), score));
        dialogs.QueueOpenFile(score);
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        EXPECT_EQ(a.Document.ScoreFileName, score);
        historyBefore = dialogs.History().size();
        return a;
    }

    void TearDown() override {
        wiring.reset();
        AppTest::TearDown();
    }

    // What was asked since the score was opened: "text | title", dialogs
    // other than message boxes marked "file:".
    std::string Asked() const {
        std::string out;
        const auto& history = dialogs.History();
        for (std::size_t i = historyBefore; i < history.size(); ++i) {
            out += (history[i].kind == Kind::Message ? "[" : "[file: ") + history[i].text.toStdString() + " | " +
                   history[i].title.toStdString() + "]";
        }
        return out;
    }

    std::unique_ptr<AppWiring> wiring;
    int ends = 0;
    QString score;
    std::size_t historyBefore = 0;
};

// The case of the report: a small score saved over itself onto a full disk.
// Qt's write buffer once took such a score whole and lost the failure.
TEST_F(FileFaultsWindowTest, SaveOntoAFullDiskSaysSoKeepsTheFileAndTheExitAsksAgain) {
    Application& a = Started();
    const QByteArray before = test::ReadFileBytes(score);
    ASSERT_FALSE(before.isEmpty());
    a.Document.ScoreModified = true;
    dialogs.QueueSaveFile(score);
    dialogs.QueueMessage(MsgResult::Ok);      // "Can't save File"
    dialogs.QueueMessage(MsgResult::Cancel);  // the exit's save question

    const std::string reported = test::RunWithFileSizeLimit(before.size() / 2, [&] {
        emit a.Form().SaveImage->clicked();
        const std::string afterSave = "modified " + std::to_string(a.Document.ScoreModified) + " name " +
                                      a.Document.ScoreFileName.toStdString();
        emit a.Form().ExitImage->clicked();
        return Asked() + " " + afterSave + " ended " + std::to_string(ends);
    });

    const std::string path = score.toStdString();
    EXPECT_EQ(reported, "[file:             !!!!  YOU ARE SAVING A FILE   !!!! | zel Files |*.zel]"
                        "[Can't save File\n" + path + " | ]"
                        "[Do you want to save ? | File has been changed !]"
                        " modified 1 name " + path + " ended 0");
    EXPECT_EQ(test::ReadFileBytes(score), before);
    EXPECT_EQ(QDir(TempPath("")).entryList(QDir::Files | QDir::Hidden), QStringList{"song.zel"});
    EXPECT_GT(QFileInfo(WorkFile("tmp.ctz")).size(), 0);  // the undo history is still there
}

TEST_F(FileFaultsWindowTest, ANamedPipeChosenInOpenIsReportedAndTheScoreStays) {
    Application& a = Started();
    const QString pipe = TempPath("pipe.zel");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const ScoreDocument before = a.Document;
    const qint64 undoBefore = a.Undo.UndoPos();
    dialogs.QueueOpenFile(pipe);
    dialogs.QueueMessage(MsgResult::Ok);

    emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);

    const auto texts = dialogs.MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Can't open File\n" + pipe);
    EXPECT_TRUE(a.Document == before);
    EXPECT_EQ(a.Undo.UndoPos(), undoBefore);
    EXPECT_EQ(a.Document.ScoreFileName, score);
}

// --- The work folder ---

struct FolderCase {
    const char* name;
    // The folder to name in NUVELO_WORK_DIR, made ready; empty skips the case.
    std::function<QString(const QString& scratch)> make;
    const char* message;  // followed by a line with the folder
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class WorkFolderTest : public test::AppTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(WorkFolderTest, AFolderThatCannotHoldTheWorkFilesIsNamedAndTheProgramEnds) {
    const FolderCase& c = GetParam();
    const QString folder = QDir::cleanPath(c.make(QDir::cleanPath(TempPath(""))));
    if (folder.isEmpty() || folder == ".") {
        GTEST_SKIP() << "this user writes everywhere";
    }
    const QByteArray work = qgetenv("NUVELO_WORK_DIR");
    qputenv("NUVELO_WORK_DIR", QFile::encodeName(folder));
    dialogs.QueueMessage(MsgResult::Ok);
    Application& a = Build();
    const StartupOutcome outcome = RunStartup(a);
    qputenv("NUVELO_WORK_DIR", work);
    QFile::setPermissions(TempPath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_EQ(outcome, StartupOutcome::Ended);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text.toStdString(), c.message + ("\n" + folder.toStdString()));
    EXPECT_EQ(dialogs.History()[0].title, "Nuvelo6-F");
    EXPECT_EQ(dialogs.History()[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(port.OpenCount(), 0);
    EXPECT_FALSE(a.Form().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, WorkFolderTest,
    ::testing::Values(
        FolderCase{"AFileInItsPlace",
                   [](const QString& scratch) {
                       const QString file = scratch + "/work";
                       EXPECT_TRUE(test::WriteFileBytes(file, "not a folder"));
                       return file;
                   },
                   "The folder for the work files is a file:"},
        FolderCase{"UnderAFile",
                   [](const QString& scratch) {
                       EXPECT_TRUE(test::WriteFileBytes(scratch + "/file", "not a folder"));
                       return scratch + "/file/work";
                   },
                   "The folder for the work files cannot be created:"},
        FolderCase{"ReadOnlyFolder",
                   [](const QString& scratch) {
                       const QString folder = scratch + "/locked";
                       EXPECT_TRUE(QDir().mkpath(folder));
                       QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                       return ::access(QFile::encodeName(folder).constData(), W_OK) == 0 ? QString() : folder;
                   },
                   "Nothing can be written in the folder for the work files:"},
        // A place no one may write in, not even the superuser.
        FolderCase{"ReadOnlyPlace", [](const QString&) { return QStringLiteral("/proc"); },
                   "Nothing can be written in the folder for the work files:"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// A work folder on a full disk: it still takes an empty file, but not a byte
// (limit 0), or the probe's byte but not the lock file (limit 1). Either is a
// folder that takes nothing, not a second running copy.
class FullWorkFolderTest : public test::AppTest, public ::testing::WithParamInterface<off_t> {};

TEST_P(FullWorkFolderTest, IsNamedAsAFolderThatTakesNothing) {
    dialogs.QueueMessage(MsgResult::Ok);
    Application& a = Build();

    const std::string reported = test::RunWithFileSizeLimit(GetParam(), [&] {
        std::string out = RunStartup(a) == StartupOutcome::Ended ? "ended" : "running";
        for (const auto& asked : dialogs.History()) {
            out += " [" + asked.text.toStdString() + " | " + asked.title.toStdString() + "]";
        }
        return out;
    });

    EXPECT_EQ(reported, "ended [Nothing can be written in the folder for the work files:\n" +
                            WorkFolder().toStdString() + " | Nuvelo6-F]");
    EXPECT_EQ(QDir(WorkFolder()).entryList({"probe-*", InstanceLock::kFileName}, QDir::Files | QDir::Hidden),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(Limits, FullWorkFolderTest, ::testing::Values(off_t(0), off_t(1)),
                         [](const auto& info) { return info.param == 0 ? "NotAByte" : "NotTheLockFile"; });

}  // namespace
}  // namespace nuvelo
