// The Shift, Alt and Ctrl keys of edit mode pressed on the running window.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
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

    // Only a press is sent to the picture; no release follows it.
    void Press(Application& a, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(a.Form().Pic, &press);
    }
};

// Alt+N toggles the mic-in button and Alt+M the MIDI-in control, each on its own, so a second
// press of each hides it again.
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
    // A three-second silent wave gives the recording player a file to open, play from 2000 and
    // pause on.
    ASSERT_TRUE(test::WriteSilentWav(wave, 3.0));
    recording.SetFile(wave);
    ASSERT_TRUE(recording.Open());
    recording.Play(2000);
    recording.Pause();
    a.Playback.Tempo.ShownTempo = 60;
    // With the shown tempo set to 60, the expected line is "LvT=160".
    Press(a, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(a.Document.ScoreLines[4], QByteArray("LvT=160"));
}

// The keys that write a note's columns 3-9, over every kind of line the cursor
// may stand on: notes and rests take them as the keys say; keyword, tempo,
// rhythm, text and command lines stay as they are, uncommitted.
TEST_F(ModifierKeysWindowTest, NoteColumnKeysChangeOnlyNotesAndRests) {
    // A row of the table; commits says whether the key takes one undo snapshot on a note or rest.
    struct Key {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool commits;
        // What the key leaves on the note "13  8" and on the rest "03  8".
        const char* onNote;
        const char* onRest;
    };
    // Shift+8 writes 16 into the length column, and D appends its mark on a note but leaves a rest
    // as it was.
    const Key keys[] = {
        {"Shift+8", Qt::Key_8, Qt::ShiftModifier, false, "13 16", "03 16"},
        {"Shift+grave", Qt::Key_QuoteLeft, Qt::ShiftModifier, false, "13 -1", "03 -1"},
        {"Ctrl+F1", Qt::Key_F1, Qt::ControlModifier, true, "13  8  1M", "03  8  1M"},
        {"Ctrl+F7", Qt::Key_F7, Qt::ControlModifier, true, "13  8  1T", "03  8  1T"},
        {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, true, "13  8  1", "03  8  1"},
        {"Ctrl+F2", Qt::Key_F2, Qt::ControlModifier, false, "13  8  M", "03  8  M"},
        {"Ctrl+6", Qt::Key_6, Qt::ControlModifier, false, "13  8  L3", "03  8  L3"},
        {"5", Qt::Key_5, Qt::NoModifier, false, "53  8", "53  8"},
        {"grave", Qt::Key_QuoteLeft, Qt::NoModifier, false, "03  8", "03  8"},
        {"V", Qt::Key_V, Qt::NoModifier, false, "13  8  7", "03  8  7"},
        {"D", Qt::Key_D, Qt::NoModifier, false, "13  8D", "03  8"},
    };
    // Only trailing blanks go; leading blanks stay, since the columns are read by position.
    const auto trimmed = [](QByteArray line) {
        while (line.endsWith(' ')) {
            line.chop(1);
        }
        return line;
    };
    Application& a = EditingTwoNotes();
    for (const Key& k : keys) {
        // The first column tells the kinds apart: '1' a note, '0' a rest, and the rest are
        // keyword, tempo, rhythm, text and command lines.
        for (const char* line : {"13  8", "03  8", "REP{    ", "TEMPO100", "RHYTM3/4", "L>Words  ", "LCTOP=30"}) {
            SCOPED_TRACE(std::string(k.name) + " on " + line);
            a.Document.ScoreLines[4] = line;
            a.Edit.CursorIndex = 4;
            a.Edit.CursorStep = 1;
            wiring->Editing().RefreshCursorLine();
            // The undo position before the key, so a commit shows as exactly one more.
            const qint64 snapshots = a.Undo.UndoPos();
            Press(a, k.key, k.modifiers);
            const bool note = line[0] == '1';
            const bool rest = line[0] == '0';
            if (note || rest) {
                // PenLine holds the edit not yet stored; its trailing blanks are dropped before
                // comparing.
                EXPECT_EQ(trimmed(a.Document.PenLine()), QByteArray(note ? k.onNote : k.onRest));
                EXPECT_EQ(a.Undo.UndoPos(), snapshots + (k.commits ? 1 : 0));
            } else {
                // On other lines neither the pen line nor the stored line changes, and no snapshot
                // is taken.
                EXPECT_EQ(a.Document.PenLine(), QByteArray(line));
                EXPECT_EQ(a.Document.ScoreLines[4], QByteArray(line));
                EXPECT_EQ(a.Undo.UndoPos(), snapshots);
                // What Enter then stores is the line as it was.
                Press(a, Qt::Key_Return, Qt::NoModifier);
                EXPECT_EQ(trimmed(a.Document.ScoreLines[4]), trimmed(line));
            }
        }
    }
}

}  // namespace
}  // namespace nuvelo
