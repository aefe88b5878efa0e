// The command palette on the running main window: its 146 images reach the
// key handler, take the click's modifiers where they should, switch the sound
// preview and help mode, and explain themselves while help mode is on.
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "app/key_wiring.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "score/startup_tables.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

using Keys = std::vector<std::pair<int, int>>;

// A help sentence as the help box shows it (line ends as the box keeps them).
QString AsShown(int slot) {
    // Both sides of the help-text comparisons go through the same QPlainTextEdit conversion, so
    // they can be compared as equal strings even where the box rewrites line ends.
    QPlainTextEdit box;
    box.setPlainText(PaletteHelpDisplayText(slot));
    return box.toPlainText();
}

// Each test gets an empty keys list, and it stays empty unless OnlyRecordKeys has replaced the
// dispatcher's blocks.
class PaletteWindowTest : public test::WiredAppTest {
protected:
    // Every key the handler's blocks are given, which then do nothing.
    void OnlyRecordKeys() {
        KeyBlocks& blocks = wiring->Keys().Dispatcher().Blocks();
        const KeyBlock record = [this](KeyContext&, KeyCall& call) {
            // call.Shift holds the modifier code the palette sent with the key: the expectations
            // below read 1 for Shift, 2 for Ctrl and 0 for none.
            keys.emplace_back(call.KeyCode, call.Shift);
            return BlockEnd::FollowUp;
        };
        // The same recorder is put in all four blocks, so whichever block the dispatcher picks for
        // the modifier code, the key is recorded exactly once.
        blocks.Shift = blocks.Ctrl = blocks.Alt = blocks.Plain = record;
    }

    // A real press of a mouse button on an image.
    static void Press(QWidget* image, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        const QPointF at(2, 2);
        // The press carries the button in its held buttons and the release carries none, matching
        // the button state before and after a real click; the global point is mapped so both
        // positions agree.
        QMouseEvent press(QEvent::MouseButtonPress, at, image->mapToGlobal(at), button, button, modifiers);
        QCoreApplication::sendEvent(image, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, image->mapToGlobal(at), button, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(image, &release);
    }

    static void Hover(QWidget* image) {
        const QPointF at(3, 3);
        // A move with no button held, as a pointer passing over the image.
        QMouseEvent move(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(image, &move);
    }

    bool Lit(Application& a, int overlay) {
        // isVisibleTo asks whether the overlay would be shown when EditorFrame is shown, so the
        // answer does not depend on the window being on screen.
        return a.Form().MIR[static_cast<std::size_t>(overlay)]->isVisibleTo(a.Form().EditorFrame);
    }

    Keys keys;
};

TEST_F(PaletteWindowTest, EveryImageReachesTheKeyHandler) {
    Application& a = OpenedInEditMode();
    OnlyRecordKeys();
    Form1& f = a.Form();
    int expectedKeys = 0;
    // Each row has 73 images, MarkImage and MIR alike, which gives the 146 images of the palette.
    for (int i = 0; i < 73; ++i) {
        const auto k = static_cast<std::size_t>(i);
        keys.clear();
        // The signal is emitted directly, so this path skips the widget's mouse event handling.
        emit f.MarkImage[k]->mouseDown(2, 0, 0, 0);
        // Buttons 70, 71 and 72 send no key; the empty-buttons test checks that they change
        // nothing either.
        const bool buttonActs = i < 70;
        EXPECT_EQ(keys.size(), buttonActs ? 1u : 0u) << "button " << i;
        expectedKeys += buttonActs;
        keys.clear();
        // Overlays 58 to 60 are the palette's own switches for the sound preview and help mode, so
        // they send no key to the handler.
        const bool ownSwitch = i >= 58 && i <= 60;
        emit f.MIR[k]->mouseDown(2, 0, 0, 0);
        EXPECT_EQ(keys.size(), ownSwitch ? 0u : 1u) << "overlay " << i;
    }
    // 70 is the number of indices below 70, one key for each acting button.
    EXPECT_EQ(expectedKeys, 70);
    // The help button was pressed once: help mode is on.
    EXPECT_TRUE(a.Palette.HelpMode);
}

TEST_F(PaletteWindowTest, AccidentalAndBeamBreakButtonsTakeTheClicksModifiers) {
    Application& a = OpenedInEditMode();
    OnlyRecordKeys();
    Form1& f = a.Form();
    Press(f.MarkImage[12], Qt::LeftButton, Qt::ShiftModifier);
    Press(f.MarkImage[12], Qt::LeftButton, Qt::ControlModifier);
    Press(f.MarkImage[12], Qt::RightButton, Qt::NoModifier);
    Press(f.MarkImage[18], Qt::LeftButton, Qt::ShiftModifier);
    // The overlay over button 18 sends the same key 117 but drops the click's Shift, giving {117,
    // 0}.
    Press(f.MIR[18], Qt::LeftButton, Qt::ShiftModifier);
    // Elsewhere the click's modifiers are dropped.
    Press(f.MarkImage[61], Qt::LeftButton, Qt::ShiftModifier);
    // The expectations trace each press in order: button 12 gives 68 with Shift 1, Ctrl 2 and the
    // right button 0; button 18 gives 117; button 61 gives 49 with 0; button 5 gives 52 with 1
    // even though the click held Ctrl.
    Press(f.MarkImage[5], Qt::MiddleButton, Qt::ControlModifier);
    EXPECT_EQ(keys, (Keys{{68, 1}, {68, 2}, {68, 0}, {117, 1}, {117, 0}, {49, 0}, {52, 1}}));
}

TEST_F(PaletteWindowTest, TheEmptyButtonsChangeNothing) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    // Score lines are compared from index 1 to the count, so index 0 is not compared.
    const auto before = a.Document.ScoreLines;
    const int count = a.Document.ScoreLineCount;
    for (int i : {70, 71, 72}) {
        Press(f.MarkImage[static_cast<std::size_t>(i)], Qt::LeftButton, Qt::NoModifier);
    }
    EXPECT_EQ(a.Document.ScoreLineCount, count);
    for (int i = 1; i <= count; ++i) {
        EXPECT_EQ(a.Document.ScoreLines[i], before[i]) << i;
    }
    // An undo position of 0 means that no press recorded an undo step.
    EXPECT_EQ(a.Undo.UndoPos(), 0);
}

TEST_F(PaletteWindowTest, TheSwitchesHaveTheirOwnPlaces) {
    Application& a = Started();
    Form1& f = a.Form();
    // The preview switches 58 and 59 share one place, and help switch 60 has a place of its own;
    // none of them covers a button.
    EXPECT_EQ(f.MIR[58]->geometry(), f.MIR[59]->geometry());
    for (int i : {58, 59, 60}) {
        const auto k = static_cast<std::size_t>(i);
        for (ToggleImage* button : f.MarkImage) {
            EXPECT_FALSE(f.MIR[k]->geometry().intersects(button->geometry())) << i;
        }
    }
    EXPECT_FALSE(f.MIR[60]->geometry().intersects(f.MIR[58]->geometry()));
    for (int i = 0; i < 73; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Every other overlay lies exactly over its button.
        if (i < 58 || i > 60) {
            EXPECT_EQ(f.MIR[k]->geometry(), f.MarkImage[k]->geometry()) << i;
        }
    }
}

TEST_F(PaletteWindowTest, HelpModeSetsThePointersAndHoverExplains) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    // Hovering outside help mode leaves the box hidden.
    Hover(f.MarkImage[12]);
    EXPECT_TRUE(f.HpLb->isHidden());

    Press(f.MIR[60], Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(a.Palette.HelpMode);
    // Turning help mode on does not show the box; only a hover over an image does.
    EXPECT_TRUE(f.HpLb->isHidden());
    for (int i = 0; i < 73; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(f.MarkImage[k]->cursor().shape(), Qt::WhatsThisCursor) << i;
        EXPECT_EQ(f.MIR[k]->cursor().shape(), Qt::WhatsThisCursor) << i;
    }

    Hover(f.MIR[68]);
    EXPECT_FALSE(f.HpLb->isHidden());
    // Overlay 68 explains with help slot 78, while button 12 uses slot 12 and the Enter button 58
    // uses slot 68, so slots are not always the image's index.
    EXPECT_EQ(f.HpLb->toPlainText(), AsShown(78));
    Hover(f.MarkImage[12]);
    EXPECT_EQ(f.HpLb->toPlainText(), AsShown(12));

    // In help mode the Enter button explains itself and still commits.
    f.RCDTxt->setText(QStringLiteral("55  2K"));
    Press(f.MarkImage[58], Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(f.HpLb->toPlainText(), AsShown(68));
    // Pressing Enter in help mode both shows its help and writes the typed line into the score.
    EXPECT_EQ(a.Document.ScoreLines[4], QByteArray("55  2K"));

    Press(f.MIR[60], Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(a.Palette.HelpMode);
    EXPECT_TRUE(f.HpLb->isHidden());
    EXPECT_EQ(f.MarkImage[0]->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(f.MIR[72]->cursor().shape(), Qt::ArrowCursor);
    Hover(f.MarkImage[12]);
    EXPECT_TRUE(f.HpLb->isHidden());
}

TEST_F(PaletteWindowTest, HelpModeSwitchedByAKeyAlsoSetsThePointersAtTheRelight) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    a.Palette.HelpMode = true;
    // Setting HelpMode alone changes no pointer; RefreshCursorLine applies the pointer shape that
    // matches the flag.
    wiring->Editing().RefreshCursorLine();
    EXPECT_EQ(f.MIR[30]->cursor().shape(), Qt::WhatsThisCursor);
    a.Palette.HelpMode = false;
    wiring->Editing().RefreshCursorLine();
    EXPECT_EQ(f.MIR[30]->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PaletteWindowTest, ThePreviewSwitchPlaysTheStepOfThePenAtOnce) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    f.RCDTxt->setText(QStringLiteral("33  8"));
    Press(f.MarkImage[58], Qt::LeftButton, Qt::NoModifier);
    a.Edit.CursorIndex = 4;
    wiring->Editing().RefreshCursorLine();
    ASSERT_EQ(a.Document.PenLine().left(2), QByteArray("33"));
    auto* mi = dynamic_cast<test::NotedWavePlayer*>(a.MMCUman[3].get());
    ASSERT_NE(mi, nullptr);
    // The recorded commands are cleared so that only what the preview switch triggers is counted.
    mi->commands.clear();
    Press(f.MIR[59], Qt::LeftButton, Qt::NoModifier);
    EXPECT_NE(a.Palette.SoundPreviewOn, 0);
    // After the switch, overlay 58 is shown and 59 is hidden, so the lit image tells which preview
    // state is on.
    EXPECT_TRUE(Lit(a, 58));
    EXPECT_FALSE(Lit(a, 59));
    // Switching the preview on plays the pen's step at once, exactly one Play.
    EXPECT_EQ(std::count(mi->commands.begin(), mi->commands.end(), "Play"), 1);
}

TEST_F(PaletteWindowTest, TheInsertButtonOnAHeaderLineInsertsNothing) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    const QByteArray tempo = a.Document.ScoreLines[2];
    const QByteArray rhythm = a.Document.ScoreLines[3];
    const int count = a.Document.ScoreLineCount;
    for (int cursor : {2, 3}) {
        a.Edit.CursorIndex = cursor;
        for (int button : {58, 59, 60}) {
            Press(f.MarkImage[static_cast<std::size_t>(button)], Qt::LeftButton, Qt::NoModifier);
        }
        EXPECT_EQ(a.Document.ScoreLineCount, count);
        EXPECT_EQ(a.Document.ScoreLines[2], tempo);
        EXPECT_EQ(a.Document.ScoreLines[3], rhythm);
        EXPECT_EQ(a.Undo.UndoPos(), 0);
    }
}

TEST_F(PaletteWindowTest, TheLitOverlaysTakeTheClipboardKeys) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    f.RCDTxt->setText(QStringLiteral("55  2K"));
    Press(f.MarkImage[58], Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(Lit(a, 71));
    Press(f.MIR[71], Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(a.Document.ScoreLines[4].trimmed(), QByteArray("13  8"));
    EXPECT_EQ(a.Undo.UndoPos(), 0);
    ASSERT_TRUE(Lit(a, 72));
    Press(f.MIR[72], Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(a.Document.ScoreLines[4].trimmed(), QByteArray("55  2K"));
}

}  // namespace
}  // namespace nuvelo
