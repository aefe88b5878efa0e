// The plain edit keys on the running main window: typed on the score
// picture, a note is written, committed and played.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "app/key_wiring.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

class PlainKeysWindowTest : public test::WiredAppTest {
protected:
    Application& OpenedInEditMode() {
        Application& a = Started();
        // The file answer is queued before LoadFile fires, because the load takes its path from
        // the next queued dialog answer.
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        a.Edit.EditorMode = 1;
        a.Form().EditorFrame->show();
        wiring->PrepareScoreViewNow();
        a.Edit.CursorIndex = 4;
        // The refresh makes the pen line follow cursor index 4.
        wiring->Editing().RefreshCursorLine();
        return a;
    }

    void Press(QWidget* pic, int key) {
        // The key events carry no text, so the handler works from the key code alone.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pic, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(pic, &release);
    }
};

TEST_F(PlainKeysWindowTest, ANoteTypedOnThePictureIsStoredAndPlayed) {
    Application& a = OpenedInEditMode();
    ScorePictureWidget* pic = a.Form().Pic;
    ASSERT_EQ(a.Document.ScoreLines[4].left(5), QByteArray("13  8"));
    Press(pic, Qt::Key_5);
    Press(pic, Qt::Key_D);
    EXPECT_EQ(a.Document.PenLine().trimmed(), QByteArray("53  8D"));
    // The palette shows the sharp, so a second D would take it off again.
    EXPECT_TRUE(a.Palette.Overlay(12));
    Press(pic, Qt::Key_Return);
    EXPECT_EQ(a.Document.ScoreLines[4].trimmed(), QByteArray("53  8D"));
    // Return moves the cursor to the next line and records one undo step.
    EXPECT_EQ(a.Edit.CursorIndex, 5);
    EXPECT_EQ(a.Undo.UndoPos(), 1);

    const int before = NoteOns();
    // Space plays at least one note-on, yet afterwards the player is inactive and the pause label
    // hidden, so no lasting playback is left running.
    Press(pic, Qt::Key_Space);
    EXPECT_GT(NoteOns(), before);
    EXPECT_FALSE(a.Playback.Transport.PlayerActive);
    EXPECT_TRUE(a.Form().LbLPause->isHidden());
}

TEST_F(PlainKeysWindowTest, HShowsThePaletteHelpAndTakesItAway) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    Press(f.Pic, Qt::Key_H);
    EXPECT_TRUE(a.Palette.HelpMode);
    EXPECT_FALSE(f.HpLb->isHidden());
    EXPECT_EQ(f.MIR[0]->cursor().shape(), Qt::WhatsThisCursor);
    EXPECT_EQ(f.MarkImage[72]->cursor().shape(), Qt::WhatsThisCursor);
    Press(f.Pic, Qt::Key_H);
    EXPECT_FALSE(a.Palette.HelpMode);
    EXPECT_TRUE(f.HpLb->isHidden());
    EXPECT_EQ(f.MIR[0]->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlainKeysWindowTest, ATempoLineIsInsertedThroughItsPrompt) {
    Application& a = OpenedInEditMode();
    dialogs.QueueInput(QStringLiteral("120"));
    Press(a.Form().Pic, Qt::Key_T);
    EXPECT_EQ(a.Document.ScoreLines[4], QByteArray("TEMPO120"));
    EXPECT_EQ(a.Document.ScoreLines[5].left(5), QByteArray("13  8"));
    EXPECT_EQ(a.Document.ScoreLineCount, 6);
    EXPECT_EQ(a.Edit.CursorIndex, 5);
}

}  // namespace
}  // namespace nuvelo
