// Keys on the running main window: every key of the score picture, the
// palette's commit buttons and the end of New reach the one key handler.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "app/key_wiring.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

class KeyWindowTest : public test::WiredAppTest {
protected:
    // Records every key each block is given, then lets the block act.
    void RecordKeys() {
        KeyBlocks& blocks = wiring->Keys().Dispatcher().Blocks();
        const auto record = [this](char name, KeyBlock real) {
            return [this, name, real](KeyContext& ctx, KeyCall& call) {
                keys.emplace_back(name, call.KeyCode, call.Shift);
                return real(ctx, call);
            };
        };
        blocks.ViewMode = record('v', blocks.ViewMode);
        blocks.Shift = record('s', blocks.Shift);
        blocks.Ctrl = record('c', blocks.Ctrl);
        blocks.Alt = record('a', blocks.Alt);
        blocks.Plain = record('p', blocks.Plain);
    }

    // A two-note score in edit mode, the cursor on its first note as Open leaves it.
    Application& OpenedInEditMode() { return WiredAppTest::OpenedInEditMode("score_two_notes.zel", false); }

    // A key pressed and released on the picture; whether the press was taken.
    bool Press(QWidget* pic, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(pic, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(pic, &release);
        return press.isAccepted();
    }

    std::vector<std::tuple<char, int, int>> keys;
};

TEST_F(KeyWindowTest, EveryKeyOfThePictureReachesTheHandlerOnce) {
    Application& a = OpenedInEditMode();
    RecordKeys();
    ScorePictureWidget* pic = a.Form().Pic;
    EXPECT_TRUE(Press(pic, Qt::Key_Tab, Qt::NoModifier));
    EXPECT_TRUE(Press(pic, Qt::Key_C, Qt::ControlModifier));
    EXPECT_TRUE(Press(pic, Qt::Key_Right, Qt::NoModifier));
    EXPECT_TRUE(Press(pic, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(Press(pic, Qt::Key_Exclam, Qt::ShiftModifier));
    EXPECT_EQ(keys, (std::vector<std::tuple<char, int, int>>{
                        {'p', 9, 0}, {'c', 67, 2}, {'p', 39, 0}, {'p', 37, 3}, {'s', 49, 1}}));
    // Right and then Left (as plain) moved the cursor on and back.
    EXPECT_EQ(a.Edit.CursorIndex, 4);

    // No shortcut of the window takes a key from the picture.
    QKeyEvent overrideCtrlZ(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    overrideCtrlZ.ignore();
    QCoreApplication::sendEvent(pic, &overrideCtrlZ);
    EXPECT_TRUE(overrideCtrlZ.isAccepted());
}

TEST_F(KeyWindowTest, CtrlZOnThePictureUndoesACommit) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    const QByteArray before = a.Document.ScoreLines[4];
    wiring->Editing().RefreshCursorLine();
    f.RCDTxt->setText(QStringLiteral("55  2K"));
    emit f.MarkImage[58]->mouseDown(1, 0, 0, 0);
    ASSERT_EQ(a.Document.ScoreLines[4], QByteArray("55  2K"));
    EXPECT_TRUE(Press(f.Pic, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(a.Document.ScoreLines[4].trimmed(), before.trimmed());
    EXPECT_EQ(a.Undo.UndoPos(), 0);
    EXPECT_FALSE(f.Pic->isHidden());
}

TEST_F(KeyWindowTest, TheButtonsLeaveTheKeysWithThePicture) {
    Application& a = Started();
    Form1& f = a.Form();
    EXPECT_EQ(f.MarkImage[58]->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f.PlayCmd->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f.PicScroll->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(f.Pic->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(KeyWindowTest, TheCommitButtonsAreTheKeysEnterInsertAndDelete) {
    Application& a = OpenedInEditMode();
    RecordKeys();
    Form1& f = a.Form();
    emit f.MarkImage[58]->mouseDown(1, 0, 0, 0);
    emit f.MarkImage[59]->mouseDown(1, 0, 0, 0);
    emit f.MarkImage[60]->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(keys, (std::vector<std::tuple<char, int, int>>{{'p', 13, 0}, {'p', 45, 0}, {'p', 46, 0}}));
}

TEST_F(KeyWindowTest, TheInsertButtonLeavesTheHeaderAloneAfterAnInsertThatKeptTheCursor) {
    Application& a = OpenedInEditMode();
    // A key that inserted with the cursor kept leaves the step at 0; the
    // button, being a key, starts from 1 and is refused on the header.
    a.Edit.CursorStep = 0;
    a.Edit.CursorIndex = 3;
    const QByteArray rhythm = a.Document.ScoreLines[3];
    emit a.Form().MarkImage[59]->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(a.Document.ScoreLines[3], rhythm);
    EXPECT_EQ(a.Document.ScoreLineCount, 5);
}

TEST_F(KeyWindowTest, NewEndsWithHomeThroughTheHandler) {
    Application& a = Started();
    RecordKeys();
    dialogs.QueueInput(QStringLiteral("60"));
    dialogs.QueueInput(QStringLiteral("4/4"));
    dialogs.QueueInput(QStringLiteral("1"));
    a.Commands.NewScore();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(std::get<1>(keys.back()), 36);
    EXPECT_EQ(std::get<2>(keys.back()), 0);
}

TEST_F(KeyWindowTest, ANoteTypedOnThePictureIsStoredAndPlayed) {
    Application& a = OpenedInEditMode();
    wiring->Editing().RefreshCursorLine();
    ScorePictureWidget* pic = a.Form().Pic;
    ASSERT_EQ(a.Document.ScoreLines[4].left(5), QByteArray("13  8"));
    Press(pic, Qt::Key_5, Qt::NoModifier);
    Press(pic, Qt::Key_D, Qt::NoModifier);
    EXPECT_EQ(a.Document.PenLine().trimmed(), QByteArray("53  8D"));
    // The palette shows the sharp, so a second D would take it off again.
    EXPECT_TRUE(a.Palette.Overlay(12));
    Press(pic, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(a.Document.ScoreLines[4].trimmed(), QByteArray("53  8D"));
    EXPECT_EQ(a.Edit.CursorIndex, 5);
    EXPECT_EQ(a.Undo.UndoPos(), 1);

    const int before = NoteOns();
    Press(pic, Qt::Key_Space, Qt::NoModifier);
    EXPECT_GT(NoteOns(), before);
    EXPECT_FALSE(a.Playback.Transport.PlayerActive);
    EXPECT_TRUE(a.Form().LbLPause->isHidden());
}

TEST_F(KeyWindowTest, HShowsThePaletteHelpAndTakesItAway) {
    Application& a = OpenedInEditMode();
    wiring->Editing().RefreshCursorLine();
    Form1& f = a.Form();
    Press(f.Pic, Qt::Key_H, Qt::NoModifier);
    EXPECT_TRUE(a.Palette.HelpMode);
    EXPECT_FALSE(f.HpLb->isHidden());
    EXPECT_EQ(f.MIR[0]->cursor().shape(), Qt::WhatsThisCursor);
    EXPECT_EQ(f.MarkImage[72]->cursor().shape(), Qt::WhatsThisCursor);
    Press(f.Pic, Qt::Key_H, Qt::NoModifier);
    EXPECT_FALSE(a.Palette.HelpMode);
    EXPECT_TRUE(f.HpLb->isHidden());
    EXPECT_EQ(f.MIR[0]->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(KeyWindowTest, ATempoLineIsInsertedThroughItsPrompt) {
    Application& a = OpenedInEditMode();
    wiring->Editing().RefreshCursorLine();
    dialogs.QueueInput(QStringLiteral("120"));
    Press(a.Form().Pic, Qt::Key_T, Qt::NoModifier);
    EXPECT_EQ(a.Document.ScoreLines[4], QByteArray("TEMPO120"));
    EXPECT_EQ(a.Document.ScoreLines[5].left(5), QByteArray("13  8"));
    EXPECT_EQ(a.Document.ScoreLineCount, 6);
    EXPECT_EQ(a.Edit.CursorIndex, 5);
}

}  // namespace
}  // namespace nuvelo
