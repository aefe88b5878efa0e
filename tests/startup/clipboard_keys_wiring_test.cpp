// The copy and paste keys as the program wires them: its score, marks,
// palette overlays, labels, undo file and clipboard.
#include <gtest/gtest.h>

#include <QColor>

#include "edit/clipboard_keys.h"
#include "forms/form1.h"
#include "platform/clipboard.h"
#include "startup_fixture.h"

namespace nuvelo {
namespace {

class ClipboardKeysWiringTest : public test::AppTest {
protected:
    // A score of the header and "L-04".."L-12", open in edit mode.
    Application& WithScore() {
        Application& a = Build();
        ScoreDocument& doc = a.Document;
        doc.ScoreLines[1] = "       G  ";
        doc.ScoreLines[2] = "TEMPO60";
        doc.ScoreLines[3] = "RHYTM4/4";
        for (int i = 4; i <= 12; ++i) {
            // Pads the line number to two digits, giving "L-04" through "L-12".
            doc.ScoreLines[i] = "L-" + QByteArray::number(i).rightJustified(2, '0');
        }
        doc.ScoreLineCount = 12;
        EXPECT_TRUE(a.Undo.Create(doc));
        a.Edit.EditorMode = 1;
        a.Edit.CursorIndex = 5;
        return a;
    }
};

TEST_F(ClipboardKeysWiringTest, CopyLightsThePasteOverlayAndAnnouncesTheBuffer) {
    Application& a = WithScore();
    a.Palette.SetOverlay(68, true);
    a.Palette.SetOverlay(69, true);
    a.Edit.SelFirst = 8;
    a.Edit.SelLast = 9;

    // Copying leaves the score unchanged but lights overlay 70, clears 68 and 69, writes the
    // selection to Paste.tmp as a count followed by quoted CRLF lines, and puts a marker text on
    // the system clipboard.
    EXPECT_EQ(CopyKey(a.ClipboardKeys()), ClipboardKeyOutcome::Unchanged);
    EXPECT_TRUE(a.Palette.Overlay(70));
    EXPECT_FALSE(a.Palette.Overlay(68));
    EXPECT_FALSE(a.Palette.Overlay(69));
    EXPECT_TRUE(a.Palette.CopyPending);
    EXPECT_EQ(a.SystemClipboard().Text(), "Zel5 Paste Data");
    EXPECT_EQ(test::ReadFileBytes(WorkPath("Paste.tmp")), QByteArray(" 2 \r\n\"L-08\"\r\n\"L-09\"\r\n"));

    // Pasting the two copied lines at cursor 5 grows the score from 12 to 14 lines, takes one undo
    // step and moves the playback end to the new last line.
    EXPECT_EQ(PasteKey(a.ClipboardKeys()), ClipboardKeyOutcome::ScoreReplaced);
    EXPECT_EQ(a.Document.ScoreLineCount, 14);
    EXPECT_EQ(a.Document.ScoreLines[5], "L-08");
    EXPECT_EQ(a.Undo.UndoPos(), 1);
    EXPECT_EQ(a.Playback.Player.PlayEndIndex, 14);
}

TEST_F(ClipboardKeysWiringTest, SelectAllColoursTheWindowsLabels) {
    Application& a = WithScore();
    SelectAllKey(a.ClipboardKeys());
    EXPECT_EQ(a.Edit.SelLast, 12);
    EXPECT_EQ(a.Form().Labels().L(12).ForeColor(), QColor(255, 255, 0));
}

TEST_F(ClipboardKeysWiringTest, AnUndoThatWaitedForThePlaybackRedrawsTheView) {
    Application& a = WithScore();
    int redraws = 0;
    a.Commands.PrepareScoreView = [&] { ++redraws; };
    a.Document.ScoreLines[13] = "L-13";
    a.Document.ScoreLineCount = 13;
    // The snapshot holds the thirteen-line score, so one undo returns to the twelve lines saved
    // when the undo file was created.
    a.Undo.SaveUndoSnapshot(a.Document);
    a.Edit.CursorIndex = 13;

    a.Playback.Transport.PlayerActive = true;
    // While the player is active the undo is queued rather than applied, so the score still has 13
    // lines.
    EXPECT_EQ(UndoKey(a.ClipboardKeys()), ClipboardKeyOutcome::AfterPlayback);
    EXPECT_EQ(a.Document.ScoreLineCount, 13);
    a.Playback.Transport.PlayerActive = false;
    // Takes the queued actions out of the transport and runs them, as the end of playback would;
    // the undo then applies, redraws once and pulls the cursor back to the last remaining line.
    for (auto& action : std::exchange(a.Playback.Transport.AfterPlayback, {})) {
        action();
    }
    EXPECT_EQ(a.Document.ScoreLineCount, 12);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(a.Edit.CursorIndex, 12);
    EXPECT_EQ(a.Document.PenLine(), QByteArray("L-12").leftJustified(32, ' '));
}

}  // namespace
}  // namespace nuvelo
