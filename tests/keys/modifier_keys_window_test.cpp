// The Shift, Alt and Ctrl keys of edit mode pressed on the running window.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "playback/playback_state.h"
#include "startup/startup_fixture.h"
#include "support/sound_check.h"

namespace nuvelo {
namespace {

class ModifierKeysWindowTest : public test::WiredAppTest {
protected:
    // A two-note score in edit mode, the cursor on its first note as Open leaves it.
    Application& EditingTwoNotes() { return WiredAppTest::OpenedInEditMode("score_two_notes.zel", false); }

    void Press(Application& a, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(a.Form().Pic, &press);
    }
};

TEST_F(ModifierKeysWindowTest, AltMAndAltNShowAndHideMidiInAndMicIn) {
    Application& a = EditingTwoNotes();
    Form1& f = a.Form();
    ASSERT_TRUE(f.ChMidiIn->isHidden());
    ASSERT_TRUE(f.MicInCmd->isHidden());
    Press(a, Qt::Key_N, Qt::AltModifier);
    EXPECT_FALSE(f.MicInCmd->isHidden());
    EXPECT_TRUE(f.ChMidiIn->isHidden());
    Press(a, Qt::Key_M, Qt::AltModifier);
    EXPECT_FALSE(f.ChMidiIn->isHidden());
    Press(a, Qt::Key_N, Qt::AltModifier);
    Press(a, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(f.MicInCmd->isHidden());
    EXPECT_TRUE(f.ChMidiIn->isHidden());
}

TEST_F(ModifierKeysWindowTest, ShiftF7InsertsAPlaceholderRestBeforeTheCursorElement) {
    Application& a = EditingTwoNotes();
    const int count = a.Document.ScoreLineCount;
    const QByteArray first = a.Document.ScoreLines[4];
    Press(a, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(a.Document.ScoreLineCount, count + 1);
    EXPECT_EQ(a.Document.ScoreLines[4].trimmed(), QByteArray("03 -1"));
    EXPECT_EQ(a.Document.ScoreLines[5], first);
    EXPECT_EQ(a.Edit.CursorIndex, 5);
}

TEST_F(ModifierKeysWindowTest, ShiftF8MarksWhereTheTranscriptionWindowsPlayerStands) {
    Application& a = EditingTwoNotes();
    const QString wave = TempPath(QStringLiteral("take.wav"));
    ASSERT_TRUE(test::WriteSilentWav(wave, 3.0));
    recording.SetFile(wave);
    ASSERT_TRUE(recording.Open());
    recording.Play(2000);
    recording.Pause();
    a.Playback.Tempo.ShownTempo = 60;
    Press(a, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(a.Document.ScoreLines[4], QByteArray("LvT=160"));
}

}  // namespace
}  // namespace nuvelo
