// The commands that replace the score, reached from the window while a score
// plays: each stops the playback, and replaces the score only once the player
// has returned, so that nothing of the old score sounds after the new one has
// come and the player never walks the new one. Also the sound controls that
// only the window reaches: the tempo display, the speed knob, "Play Wav" after
// an open without the dialog, and the controls' state before the first layout.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/recent_files.h"
#include "forms/form1.h"
#include "forms/twips_geometry.h"
#include "platform/twips.h"
#include "playback/playback_host.h"
#include "playback/sound_controls.h"
#include "playback/transport.h"
#include "startup/startup_fixture.h"
#include "support/smf_builder.h"
#include "support/sound_check.h"

namespace nuvelo {
namespace {

class PlaybackSafeCommandsTest : public test::WiredAppTest {
protected:
    // Opens the two-note fixture through the load control's mouse-down without Shift. The port is
    // then cleared, so later counts hold only what the next playback sends.
    Application& StartedWithScore() {
        Application& a = Started();
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        EXPECT_EQ(a.Document.ScoreFileName, test::FixturePath("score_two_notes.zel"));
        port.ClearMessages();
        return a;
    }

    // Presses Play; at the first note `command` runs from the window, as a
    // click during the playback would. Returns when the playback is over.
    void PlayAndDuringTheFirstNote(Application& a, const std::function<void()>& command) {
        const QString old = a.Document.ScoreFileName;
        // The note hook runs the command and at once records whether the file name changed. The
        // closing hook records it again at the closing point, so a replacement that lands between
        // the two still counts as too early.
        pump.At([](int, PumpPoint point) { return point == PumpPoint::SoundNote; },
                [&] {
                    command();
                    replacedAtOnce = a.Document.ScoreFileName != old;
                });
        pump.At([](int, PumpPoint point) { return point == PumpPoint::Closing; },
                [&] { replacedBeforeClosing = a.Document.ScoreFileName != old; });
        emit a.Form().PlayCmd->clicked();
    }

    // Whether the last note-on the port got was switched off afterwards.
    bool LastNoteSwitchedOff() const {
        // A note-on is a 0x9n status with a velocity above zero. A later 0x8n, or 0x9n with
        // velocity zero, for the same key and channel marks it off, and any newer note-on starts
        // over. For example 0x91 60 100 then 0x81 60 0 gives true, but a trailing 0x92 64 90 gives
        // false.
        const auto& messages = port.Messages();
        int key = -1;
        int channel = -1;
        bool off = false;
        for (const auto& m : messages) {
            if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
                key = m.data1;
                channel = m.status & 0x0F;
                off = false;
            } else if (((m.status & 0xF0) == 0x80 || (m.status & 0xF0) == 0x90) && m.data1 == key &&
                       (m.status & 0x0F) == channel) {
                off = true;
            }
        }
        return off;
    }

    // The score has been replaced after the player returned, and nothing of
    // it or of the old one sounded afterwards.
    void ExpectReplacedOnlyAfterThePlayback(Application& a, const QString& newName) {
        EXPECT_FALSE(replacedAtOnce);
        EXPECT_FALSE(replacedBeforeClosing);
        // This checks PlayerActive rather than IsPlaying, since a view-size click can clear
        // IsPlaying while the player still runs.
        EXPECT_FALSE(a.Playback.Transport.PlayerActive);
        EXPECT_EQ(a.Document.ScoreFileName, newName);
        EXPECT_EQ(NoteOns(), 1) << "the old score's second note, or the new score, sounded";
        EXPECT_TRUE(LastNoteSwitchedOff());
    }

    // Both flags start true, so if the hooks never fire the expectations fail instead of passing
    // unnoticed.
    bool replacedAtOnce = true;
    bool replacedBeforeClosing = true;
};

TEST_F(PlaybackSafeCommandsTest, OpenDuringAPlayback) {
    Application& a = StartedWithScore();
    const QString next = test::FixturePath("score_notes_and_rests.zel");
    PlayAndDuringTheFirstNote(a, [&] {
        dialogs.QueueOpenFile(next);
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
    });
    ExpectReplacedOnlyAfterThePlayback(a, next);
}

TEST_F(PlaybackSafeCommandsTest, OpeningAnotherScoreDropsTheCopyAndCutMarks) {
    Application& a = StartedWithScore();
    // Both pending marks and overlay 70 are set by hand, and the open below runs with no playback,
    // so the open itself has to clear them.
    a.Palette.CopyPending = true;
    a.Palette.CutPending = true;
    a.Palette.SetOverlay(70, true);
    dialogs.QueueOpenFile(test::FixturePath("score_notes_and_rests.zel"));
    emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(a.Document.ScoreFileName, test::FixturePath("score_notes_and_rests.zel"));
    EXPECT_FALSE(a.Palette.CopyPending);
    EXPECT_FALSE(a.Palette.CutPending);
    EXPECT_FALSE(a.Palette.Overlay(70));
}

TEST_F(PlaybackSafeCommandsTest, OpenFromTheRecentListDuringAPlayback) {
    Application& a = StartedWithScore();
    const QString next = test::FixturePath("score_notes_and_rests.zel");
    PlayAndDuringTheFirstNote(a, [&] {
        // The path is appended to the list widget and that last item is clicked, as a click on a
        // recent entry would be.
        a.Form().RecentList->addItem(next);
        emit a.Form().RecentList->itemClicked(a.Form().RecentList->item(a.Form().RecentList->count() - 1));
    });
    ExpectReplacedOnlyAfterThePlayback(a, next);
}

TEST_F(PlaybackSafeCommandsTest, NewAfterAViewSizeClickDuringAPlayback) {
    Application& a = StartedWithScore();
    PlayAndDuringTheFirstNote(a, [&] {
        // The view preparation clears IsPlaying while the player runs on.
        a.Form().ViewFont[4]->click();
        EXPECT_FALSE(a.Playback.Transport.IsPlaying);
        // The answers are the tempo, the time signature and the measure count; 2 measures of 4/4
        // give 3 + 2 * 6 = 15 lines.
        dialogs.QueueInput("60");
        dialogs.QueueInput("4/4");
        dialogs.QueueInput("2");
        emit a.Form().NewImage->clicked();
    });
    ExpectReplacedOnlyAfterThePlayback(a, "Untitled");
    EXPECT_EQ(a.Document.ScoreLineCount, 15);
}

TEST_F(PlaybackSafeCommandsTest, KeyOUnderAPersianLayoutReloadsAfterThePlayback) {
    Application& a = StartedWithScore();
    const QString path = a.Document.ScoreFileName;
    a.Document.ScoreLines[5] = PadLine("73  8", 22);  // a change the reload drops
    PlayAndDuringTheFirstNote(a, [&] {
        a.Document.ScoreModified = true;
        // Answering No to the save question drops the edit instead of writing it out.
        dialogs.QueueMessage(MsgResult::No);
        if (QWidget* focus = QApplication::focusWidget()) {
            focus->clearFocus();
        }
        // The O key, which types "خ" under the Persian layout.
        QKeyEvent key(QEvent::KeyPress, 0x062E, Qt::NoModifier, 32, 0x062E, 0, QStringLiteral("\u062E"));
        QApplication::sendEvent(&a.Form(), &key);
        EXPECT_EQ(dialogs.History().back().kind, ScriptedDialogs::Kind::OpenFile) << "asked during the playback";
    });
    EXPECT_FALSE(replacedAtOnce);
    // The save question is the last dialog, after the file dialog, so it came only once the player
    // had returned.
    EXPECT_EQ(dialogs.History().back().text, "Do you want to save ?");
    EXPECT_EQ(a.Document.ScoreLines[5], PadLine("23  8", 22));
    EXPECT_FALSE(a.Document.ScoreModified);
    EXPECT_EQ(a.Document.ScoreFileName, path);
    EXPECT_EQ(NoteOns(), 1);
    EXPECT_TRUE(LastNoteSwitchedOff());
}

TEST_F(PlaybackSafeCommandsTest, MidiImportDuringAPlayback) {
    Application& a = StartedWithScore();
    ASSERT_TRUE(QDir().mkpath(TempPath("Tunes")));
    const QString midi = TempPath("Tunes/Song.MID");
    // Two notes, 61 then 63, each ending 480 ticks after it starts, under a tempo of 1,000,000
    // microseconds a quarter note, which is 60 beats a minute.
    ASSERT_TRUE(test::WriteFileBytes(
        midi, test::smf::File(1, 480, {test::smf::SetTempo(1000000), test::smf::TrackName("Melody") + test::smf::NoteOn(0, 61) +
                                                            test::smf::NoteOff(480, 61) + test::smf::NoteOn(0, 63) +
                                                            test::smf::NoteOff(480, 63)})));
    // Starts true, so a command that never ran fails the check.
    bool fileAskedDuringPlayback = true;
    PlayAndDuringTheFirstNote(a, [&] {
        const std::size_t shown = dialogs.History().size();
        ImportTrack(midi, 1);  // the melody's track
        fileAskedDuringPlayback = dialogs.History().size() != shown;
    });
    EXPECT_FALSE(fileAskedDuringPlayback);
    // The imported score takes the name song2.zel in the MIDI file's folder, and it replaces the
    // old one only after the playback.
    ExpectReplacedOnlyAfterThePlayback(a, TempPath("Tunes/song2.zel"));
}

TEST_F(PlaybackSafeCommandsTest, PlayWavStartsTheRecordingAfterAnOpenFromTheRecentList) {
    Application& a = Started();
    // The score and its recording at the score's speed, beside it.
    const QString score = TempPath("Song.zel");
    ASSERT_TRUE(test::WriteFileBytes(score, test::ReadFileBytes(test::FixturePath("score_two_notes.zel"))));
    // One second of silence named with the score's tempo, 90; the Play Wav control is enabled
    // because this recording exists.
    ASSERT_TRUE(test::WriteSilentWav(TempPath("Song-T90.Wav"), 1.0));
    RecordRecentFile(RecentFilesPath(), score);
    ASSERT_TRUE(a.Form().CM.FileName.isEmpty()) << "no dialog has been used";

    emit a.Form().LoadFile->mouseDown(1, 1, 0, 0);  // Shift: the recent list
    QListWidget* list = a.Form().RecentList;
    ASSERT_GT(list->count(), 0);
    emit list->itemClicked(list->item(0));
    ASSERT_EQ(a.Document.ScoreFileName, score);
    EXPECT_TRUE(a.Form().InsImage[10]->isEnabled()) << "the recording for the speed exists";

    emit a.Form().InsImage[10]->clicked();
    // Border style 1 marks Play Wav as chosen, and the Play click that follows has to start the
    // recording.
    EXPECT_EQ(a.Form().InsImage[10]->BorderStyle(), 1);
    emit a.Form().PlayCmd->clicked();
    bool started = false;
    const auto& log = recording.Log();
    // The recording counts as started when an Open is followed at once by a Play in the log.
    for (std::size_t i = 0; i + 1 < log.size(); ++i) {
        started = started || (log[i].command == "Open" && log[i + 1].command == "Play");
    }
    EXPECT_TRUE(started) << "the recording was not started";
}

TEST_F(PlaybackSafeCommandsTest, AClickOnTheTempoDisplayResetsTheSpeed) {
    Application& a = StartedWithScore();
    Form1& f = a.Form();
    ASSERT_TRUE(f.Label4->isEnabled());
    f.VScroll3->setValue(120);
    ASSERT_EQ(f.Label4->text(), "120");
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button;
        int speed;
    };
    // The score's tempo is 90.
    const Case cases[] = {{Qt::NoModifier, Qt::LeftButton, 90},
                          {Qt::ShiftModifier, Qt::LeftButton, 45},
                          {Qt::ControlModifier, Qt::LeftButton, 68},
                          {Qt::NoModifier, Qt::RightButton, 68},
                          {Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton, 68}};
    // A plain left click restores the score's tempo, 90, and Shift halves it to 45. Control, the
    // right button, or Shift with Control give 90 * 3 / 4 = 67.5, shown as 68, so Shift with
    // Control acts as Control.
    for (const Case& c : cases) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), f.Label4->mapToGlobal(QPointF(5, 5)), c.button,
                          c.button, c.modifiers);
        QApplication::sendEvent(f.Label4, &press);
        EXPECT_EQ(f.VScroll3->value(), c.speed);
        EXPECT_EQ(f.Label4->text(), QString::number(c.speed));
        EXPECT_EQ(a.Playback.Tempo.ShownTempo, c.speed);
        // The knob follows the speed, to within 15 twips of its place for that speed.
        EXPECT_NEAR(TwipsTop(f.Image2), SpeedKnobTop(c.speed), 15);
    }
}

TEST_F(PlaybackSafeCommandsTest, DraggingTheSpeedKnobSetsTheSpeed) {
    Application& a = StartedWithScore();
    Form1& f = a.Form();
    ASSERT_TRUE(f.Image2->isEnabled());
    ASSERT_EQ(f.VScroll3->value(), 90);
    const double topBefore = TwipsTop(f.Image2);
    // Down on the knob, then 20 pixels (300 twips at 96 DPI) lower.
    const QPointF grip(5, 3);
    QMouseEvent press(QEvent::MouseButtonPress, grip, f.Image2->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(f.Image2, &press);
    const QPointF moved(5, 3 + 20);
    QMouseEvent move(QEvent::MouseMove, moved, f.Image2->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(f.Image2, &move);

    // The expected speed is read back from the knob's new top, 300 twips lower; a lower knob means
    // a faster speed, so it must be above 90.
    const int expected = SpeedFromKnobTop(topBefore + PixelsToTwips(20, f.Image2->logicalDpiY()));
    EXPECT_GT(expected, 90);
    EXPECT_EQ(f.VScroll3->value(), expected);
    EXPECT_EQ(a.Playback.Tempo.ShownTempo, expected);
    EXPECT_EQ(f.Label4->text(), QString::number(expected));
    EXPECT_NEAR(TwipsTop(f.Image2), SpeedKnobTop(expected), 15);
}

TEST_F(PlaybackSafeCommandsTest, BeforeTheFirstLayoutTheSoundControlsWait) {
    Application& a = Started();
    Form1& f = a.Form();
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(f.InsImage[static_cast<std::size_t>(i)]->isEnabled()) << "instrument " << i;
    }
    EXPECT_FALSE(f.HScroll1->isEnabled());
    EXPECT_FALSE(f.Label4->isEnabled());
    EXPECT_FALSE(f.VScroll3->isEnabled());
    // Page moves on the volume and speed bars, and single steps on the volume bar, go by 10.
    EXPECT_EQ(f.VolScr->singleStep(), 10);
    EXPECT_EQ(f.VolScr->pageStep(), 10);
    EXPECT_EQ(f.VScroll3->pageStep(), 10);
    EXPECT_EQ(f.Label4->toolTip(), "Reset Speed");
    EXPECT_EQ(f.TransposeLabel->toolTip(), "Transpose");
    EXPECT_EQ(f.ZarbAval->toolTip(), "Intro Rhythm");
    EXPECT_EQ(f.PedalCh->toolTip(), "Pedal");
    EXPECT_EQ(f.InsImage[10]->toolTip(), "Play Wav");
    // The widest speed fits the tempo display whole.
    EXPECT_LE(f.Label4->fontMetrics().horizontalAdvance("320"), f.Label4->contentsRect().width());

    // The first layout enables them.
    dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
    // Opening a score runs the first layout, which enables the instruments, HScroll1 and the tempo
    // display.
    emit f.LoadFile->mouseDown(1, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(f.InsImage[static_cast<std::size_t>(i)]->isEnabled()) << "instrument " << i;
    }
    EXPECT_TRUE(f.HScroll1->isEnabled());
    EXPECT_TRUE(f.Label4->isEnabled());
}

}  // namespace
}  // namespace nuvelo
