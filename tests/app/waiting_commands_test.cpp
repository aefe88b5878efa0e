// The file commands that wait for a running playback, reached from the window:
// one waits at a time and the requests made meanwhile are dropped; the recent
// list lets the playback go on; and the score's recording is looked for under
// one name, the score last opened, by "Play Wav", Play and the speed controls.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "app/key_wiring.h"
#include "forms/form1.h"
#include "startup/startup_fixture.h"
#include "support/sound_check.h"

namespace nuvelo {
namespace {

using Kind = ScriptedDialogs::Kind;

class WaitingCommandsTest : public test::WiredAppTest {
protected:
    Application& StartedWith(const QString& score) {
        Application& a = StartedAndOpened(score);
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

// The score is opened as Song.zel (tempo 90) and saved as Other.zel; then
// "Play Wav" is offered, and the recording opened, exactly when the opened
// score's recording Song-T90.Wav exists, whichever the saved name's is.
TEST_F(WaitingCommandsTest, AfterSaveAsTheRecordingIsNamedFromTheOpenedScore) {
    struct Case {
        const char* name;
        const char* onDisk;
        bool found;
    };
    const Case cases[] = {
        {"the opened score's recording", "Song-T90.Wav", true},
        {"only the saved name's recording", "Other-T90.Wav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = TempPath(QString::fromLatin1(c.name).replace(' ', '_').remove('\''));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString song = folder + "/Song.zel";
        ASSERT_TRUE(test::WriteFileBytes(song, test::ReadFileBytes(test::FixturePath("score_two_notes.zel"))));
        ASSERT_TRUE(test::WriteSilentWav(folder + "/" + c.onDisk, 10.0));

        Application& a = app ? *app : StartedWith(song);
        if (a.Document.ScoreFileName != song) {
            dialogs.QueueOpenFile(song);
            emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        }
        Form1& f = a.Form();
        ToggleImage* playWav = f.InsImage[10];
        ASSERT_EQ(a.Playback.Tempo.ShownTempo, 90);
        EXPECT_EQ(playWav->isEnabled(), c.found) << "Open";

        dialogs.QueueSaveFile(folder + "/Other.zel");
        emit f.SaveImage->clicked();
        ASSERT_EQ(a.Document.ScoreFileName, folder + "/Other.zel");

        // The speed controls: the bar, the tempo display, the speed key.
        f.VScroll3->setValue(100);
        EXPECT_FALSE(playWav->isEnabled());
        f.VScroll3->setValue(90);
        EXPECT_EQ(playWav->isEnabled(), c.found) << "speed bar";
        f.VScroll3->setValue(100);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), f.Label4->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Label4, &press);
        ASSERT_EQ(a.Playback.Tempo.ShownTempo, 90);
        EXPECT_EQ(playWav->isEnabled(), c.found) << "tempo display";
        f.VScroll3->setValue(89);
        wiring->Keys().KeyDown(190, 0);  // "." one step faster
        ASSERT_EQ(a.Playback.Tempo.ShownTempo, 90);
        EXPECT_EQ(playWav->isEnabled(), c.found) << "speed key";

        // Play with "Play Wav" chosen (chosen by its click also when it is not
        // offered: the look-up is what is tested).
        emit playWav->clicked();
        ASSERT_EQ(playWav->BorderStyle(), 1);
        bool openedByPlay = !c.found;
        PlayAndDuringTheFirstNote(a, [&] { openedByPlay = recording.IsOpen(); });
        EXPECT_EQ(openedByPlay, c.found) << "Play";

        // "Play Wav" chosen during a playback starts the recording at once.
        emit playWav->clicked();
        ASSERT_EQ(playWav->BorderStyle(), 0);
        bool openedByPlayWav = !c.found;
        PlayAndDuringTheFirstNote(a, [&] {
            emit playWav->clicked();
            openedByPlayWav = recording.IsOpen();
        });
        EXPECT_EQ(openedByPlayWav, c.found) << "Play Wav";
        emit playWav->clicked();
    }
}

}  // namespace
}  // namespace nuvelo
