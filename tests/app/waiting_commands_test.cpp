// The file commands that wait for a running playback, reached from the window:
// one waits at a time and the requests made meanwhile are dropped; the recent
// list lets the playback go on.
#include <QApplication>
#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "app/key_wiring.h"
#include "forms/form1.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

using Kind = ScriptedDialogs::Kind;

class WaitingCommandsTest : public test::WiredAppTest {
protected:
    Application& StartedWith(const QString& score) {
        Application& a = Started();
        dialogs.QueueOpenFile(score);
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        EXPECT_EQ(a.Document.ScoreFileName, score);
        port.ClearMessages();
        return a;
    }

    // Presses Play and runs `during` while the first note sounds. Returns when
    // the playback is over and what waited for it has run.
    void PlayAndDuringTheFirstNote(Application& a, const std::function<void()>& during) {
        pump.At([](int, PumpPoint point) { return point == PumpPoint::SoundNote; }, during);
        emit a.Form().PlayCmd->clicked();
    }

    // The dialogs shown from `from` on, by kind.
    int Shown(std::size_t from, Kind kind) const {
        int n = 0;
        for (std::size_t i = from; i < dialogs.History().size(); ++i) {
            n += dialogs.History()[i].kind == kind;
        }
        return n;
    }
};

TEST_F(WaitingCommandsTest, FileCommandsRequestedWhileOneWaitsAreDropped) {
    Application& a = StartedWith(test::FixturePath("score_two_notes.zel"));
    Form1& f = a.Form();
    const QString next = test::FixturePath("score_notes_and_rests.zel");
    a.Document.ScoreModified = true;
    const std::size_t before = dialogs.History().size();
    bool dropped = false;
    PlayAndDuringTheFirstNote(a, [&] {
        dialogs.QueueMessage(MsgResult::No);
        dialogs.QueueOpenFile(next);
        emit f.LoadFile->mouseDown(1, 0, 0, 0);
        // Each of these would ask or show a dialog of its own after the stop.
        emit f.LoadFile->mouseDown(1, 0, 0, 0);
        emit f.LoadFile->mouseDown(1, 3, 0, 0);
        emit f.NewImage->clicked();
        emit f.ExitImage->clicked();
        f.ChMidiIn->click();
        wiring->Keys().KeyDown('O', 2);  // Ctrl+O
        wiring->Keys().KeyDown('Q', 2);  // Ctrl+Q
        dropped = a.Playback.Transport.AfterPlayback.size() == 1;
    });
    EXPECT_TRUE(dropped) << "more than one command waits for the playback";
    EXPECT_EQ(Shown(before, Kind::Message), 1) << "one save question";
    EXPECT_EQ(Shown(before, Kind::OpenFile), 1) << "one open dialog";
    EXPECT_EQ(a.Document.ScoreFileName, next);
    EXPECT_FALSE(f.ChMidiIn->isChecked());

    // Once the waiting command has run, the commands are free again.
    const std::size_t after = dialogs.History().size();
    dialogs.QueueOpenFile(std::nullopt);
    emit f.LoadFile->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(Shown(after, Kind::OpenFile), 1);
}

TEST_F(WaitingCommandsTest, TwoMidiInTicksDuringAPlaybackShowOneFileDialog) {
    Application& a = StartedWith(test::FixturePath("score_two_notes.zel"));
    Form1& f = a.Form();
    const std::size_t before = dialogs.History().size();
    PlayAndDuringTheFirstNote(a, [&] {
        dialogs.QueueOpenFile(std::nullopt);
        f.ChMidiIn->click();
        f.ChMidiIn->click();
        EXPECT_EQ(Shown(before, Kind::OpenFile), 0) << "asked during the playback";
    });
    EXPECT_EQ(Shown(before, Kind::OpenFile), 1);
    EXPECT_FALSE(f.ChMidiIn->isChecked());
    EXPECT_EQ(a.Document.ScoreFileName, test::FixturePath("score_two_notes.zel"));
}

TEST_F(WaitingCommandsTest, ShiftClickOnOpenShowsTheRecentListAndLetsThePlaybackGoOn) {
    Application& a = StartedWith(test::FixturePath("score_two_notes.zel"));
    Form1& f = a.Form();
    bool stillPlaying = false;
    PlayAndDuringTheFirstNote(a, [&] {
        emit f.LoadFile->mouseDown(1, 1, 0, 0);
        stillPlaying = a.Playback.Transport.PlayerActive && !a.Playback.Transport.StopRequested &&
                       a.Playback.Transport.AfterPlayback.empty();
    });
    EXPECT_TRUE(stillPlaying);
    EXPECT_TRUE(f.RecentList->isVisible());
    EXPECT_GT(f.RecentList->count(), 0);
    EXPECT_EQ(NoteOns(), 2) << "both notes of the score sounded";
    EXPECT_EQ(a.Document.ScoreFileName, test::FixturePath("score_two_notes.zel"));
}

}  // namespace
}  // namespace nuvelo
