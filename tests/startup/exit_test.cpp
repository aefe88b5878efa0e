// The exit command: its questions, what it sends and the undo file it empties.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/exit_command.h"
#include "app/startup.h"
#include "forms/form1.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "startup_fixture.h"
#include "support/file_size_limit.h"

namespace nuvelo {
namespace {

using Kind = ScriptedDialogs::Kind;

class ExitTest : public test::AppTest {
protected:
    // Wires the program with an end callback that only counts, starts it, opens a two-note score
    // through the Open dialog, then clears sent messages and remembers the dialog count so Asked
    // reports only what the exit asks.
    Application& Started() {
        Application& a = Build();
        wiring = std::make_unique<AppWiring>(a, [this] { ++ends; });
        EXPECT_EQ(RunStartup(a), StartupOutcome::Running);
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        port.ClearMessages();
        historyBefore = dialogs.History().size();
        return a;
    }

    // The wiring is released before the base fixture's own teardown runs.
    void TearDown() override {
        wiring.reset();
        AppTest::TearDown();
    }

    // Message texts and titles shown since the score was opened.
    std::vector<std::string> Asked() const {
        // Each entry is "text | title", with dialogs other than message boxes prefixed "file: ".
        std::vector<std::string> out;
        const auto& history = dialogs.History();
        for (std::size_t i = historyBefore; i < history.size(); ++i) {
            out.push_back((history[i].kind == Kind::Message ? "" : "file: ") + history[i].text.toStdString() +
                          " | " + history[i].title.toStdString());
        }
        return out;
    }

    std::unique_ptr<AppWiring> wiring;
    int ends = 0;
    std::size_t historyBefore = 0;
};

const std::string kSave = "Do you want to save ? | File has been changed !";
const std::string kExit = "Do you want to Exit ? | Nuvelo6-F";
const std::string kSaveDialog = "file:             !!!!  YOU ARE SAVING A FILE   !!!! | zel Files |*.zel";

TEST_F(ExitTest, EachAnswerOfTheQuestions) {
    struct Case {
        const char* name;
        bool modified;
        std::vector<MsgResult> answers;  // a Retry stands for a cancelled save dialog
        std::vector<std::string> asked;
        bool ends;
    };
    // Traced: a modified score first asks to save; Yes opens the save dialog, and when that is
    // cancelled the save question comes again. An unmodified score asks whether to exit, and only
    // Yes ends.
    const Case cases[] = {
        {"modified, Cancel", true, {MsgResult::Cancel}, {kSave}, false},
        {"modified, Yes, save cancelled, No", true, {MsgResult::Yes, MsgResult::Retry, MsgResult::No},
         {kSave, kSaveDialog, kSave}, true},
        {"modified, No", true, {MsgResult::No}, {kSave}, true},
        {"unmodified, No", false, {MsgResult::No}, {kExit}, false},
        {"unmodified, Yes", false, {MsgResult::Yes}, {kExit}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application& a = Started();
        ends = 0;
        a.Document.ScoreModified = c.modified;
        for (const MsgResult answer : c.answers) {
            // A Retry is never given to a message box; it queues a cancelled save dialog instead.
            if (answer == MsgResult::Retry) {
                dialogs.QueueSaveFile(std::nullopt);
            } else {
                dialogs.QueueMessage(answer);
            }
        }
        emit a.Form().ExitImage->clicked();
        EXPECT_EQ(Asked(), c.asked);
        EXPECT_EQ(ends, c.ends ? 1 : 0);
        if (!c.ends) {
            // A refused exit must send nothing and leave the undo file open.
            EXPECT_TRUE(port.Messages().empty());
            EXPECT_TRUE(a.Undo.IsOpen());
        }
        EXPECT_TRUE(dialogs.Unexpected().empty());
        // Both the wiring and the application are dropped so the next case's Started builds them
        // afresh.
        wiring.reset();
        app.reset();
    }
}

TEST_F(ExitTest, LeavingSilencesEveryInstrumentChannelClosesTheOutputAndEmptiesTheUndoFile) {
    Application& a = Started();
    // The undo file must hold data before the exit so that its emptying can be seen.
    ASSERT_GT(QFileInfo(WorkFile("tmp.ctz")).size(), 0);
    const int closesBefore = port.CloseCount();
    dialogs.QueueMessage(MsgResult::Yes);
    emit a.Form().ExitImage->clicked();

    ASSERT_EQ(ends, 1);
    std::vector<std::string> expected;
    // The key loop is outside the channel loop, so the expected order is all five channels for key
    // 0, then key 1, and so on, each a note-off with velocity 0.
    for (int key = 0; key < 128; ++key) {
        for (int channel = 1; channel <= 5; ++channel) {
            char line[16];
            std::snprintf(line, sizeof line, " 8%X %02X 00", channel, key);
            expected.push_back(line);
        }
    }
    std::vector<std::string> sent = test::Timeline(port);
    for (auto& line : sent) {
        // Cuts off the timestamp before the first space; the expected lines keep that space.
        line = line.substr(line.find(' '));
    }
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(port.CloseCount(), closesBefore + 1);
    // The undo file is emptied, not deleted.
    EXPECT_TRUE(QFileInfo::exists(WorkFile("tmp.ctz")));
    EXPECT_EQ(QFileInfo(WorkFile("tmp.ctz")).size(), 0);
}

TEST_F(ExitTest, TheWindowManagersCloseAsksTheSameAndCancelKeepsTheWindow) {
    Application& a = Started();
    a.Document.ScoreModified = true;
    dialogs.QueueMessage(MsgResult::Cancel);
    // Cancel on the save question makes close() return false and the window stays; the later No
    // lets the same close end the program.
    EXPECT_FALSE(a.Form().close());
    EXPECT_EQ(Asked(), std::vector<std::string>{kSave});
    EXPECT_TRUE(a.Form().isVisible());
    EXPECT_EQ(ends, 0);

    dialogs.QueueMessage(MsgResult::No);
    a.Form().close();
    EXPECT_EQ(ends, 1);
}

TEST_F(ExitTest, DuringAPlaybackExitStopsItFirstAndAsksOnceItHasUnwound) {
    Application& a = Started();
    bool askedWhilePlaying = true;
    std::size_t sentAtExit = 0;
    // The action runs at the pump point where a note is sounded, so the exit click lands in the
    // middle of playback.
    pump.At([](int, PumpPoint point) { return point == PumpPoint::SoundNote; },
            [&] {
                // A view-size click first: the player runs on without IsPlaying.
                a.Playback.Transport.IsPlaying = false;
                emit a.Form().ExitImage->clicked();
                // Records whether any question had been shown by the time the click returned; it
                // must be none.
                askedWhilePlaying = !Asked().empty();
            });
    dialogs.QueueMessage(MsgResult::Yes);
    // The question's answer ends the program from inside the finished playback.
    emit a.Form().PlayCmd->clicked();

    EXPECT_FALSE(askedWhilePlaying);
    EXPECT_EQ(Asked(), std::vector<std::string>{kExit});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(a.Playback.Transport.PlayerActive);
    // One note sounded; the second never did.
    for (const auto& m : port.Messages()) {
        // Counts note-on messages (status high nibble 0x9) whose velocity is above zero.
        sentAtExit += (m.status & 0xF0) == 0x90 && m.data2 > 0;
    }
    EXPECT_EQ(sentAtExit, 1u);
}

TEST_F(ExitTest, LeavesNoLockFileBehind) {
    // The program's own end, in a child process: it runs no destructors.
    const QString lockFile = WorkFile(InstanceLock::kFileName);
    // The limit of 2^40 bytes is far above anything written; the call serves to run the block in a
    // child process and report what it returns.
    const std::string reported = test::RunWithFileSizeLimit(off_t(1) << 40, [&] {
        Application& a = Build();
        // Wired without a counting callback, so the exit command really ends the child.
        AppWiring program(a);
        if (RunStartup(a) != StartupOutcome::Running || !QFileInfo::exists(lockFile)) {
            return "not started";
        }
        dialogs.QueueMessage(MsgResult::Yes);
        emit a.Form().ExitImage->clicked();
        return "exit returned";
    });
    // Both ways out of the block return a non-empty string, so an empty report means the child
    // ended before returning.
    EXPECT_EQ(reported, "") << "the child ended inside the exit command";
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_EQ(QFileInfo(WorkFile("tmp.ctz")).size(), 0);

    // A start afterwards finds the folder as a first start would.
    Application& a = Started();
    // The start after the child's end takes the lock as if no other copy were running.
    EXPECT_TRUE(a.Lock.IsLocked());
}

TEST(EndProgramTest, EndsFromInsideANestedEventLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a separate process; EndProgramNow called from a nested loop must end it
    // with code 0, while returning to the loops would reach abort and fail.
    EXPECT_EXIT(
        {
            test::EnsureQtApplication();
            QEventLoop outer;
            QTimer::singleShot(0, &outer, [] {
                QEventLoop nested;
                QTimer::singleShot(0, &nested, [] { EndProgramNow(); });
                nested.exec();
            });
            outer.exec();
            // Reached only when the end returned to the loops.
            std::abort();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace nuvelo
