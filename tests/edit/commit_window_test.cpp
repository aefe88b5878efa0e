// The commit operations as the running program reaches them: the palette's
// commit buttons and sound-preview switch on the wired main window.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/app_wiring.h"
#include "app/edit_wiring.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

// Runs on the fully wired application, so each commit goes through the form's own signals, the
// undo stack and the palette.
class CommitWindowTest : public test::WiredAppTest {
protected:
    // Shadows the base helper and always opens the same score; the line-count check guards every
    // test against a changed fixture.
    Application& OpenedInEditMode() {
        Application& a = WiredAppTest::OpenedInEditMode("score_two_notes.zel");
        EXPECT_EQ(a.Document.ScoreLineCount, 5);
        return a;
    }
    bool Lit(Application& a, int overlay) {
        // Visibility is taken relative to the editor frame, so the result depends on the overlay
        // and its parents up to that frame, not on whether the window is on screen.
        return a.Form().MIR[static_cast<std::size_t>(overlay)]->isVisibleTo(a.Form().EditorFrame);
    }
};

TEST_F(CommitWindowTest, TheCommitButtonsStoreInsertAndDeleteWithOneSnapshotEach) {
    Application& a = OpenedInEditMode();
    Form1& f = a.Form();
    EXPECT_EQ(f.RCDTxt->text().trimmed(), QStringLiteral("13  8"));
    EXPECT_TRUE(Lit(a, 61));
    EXPECT_FALSE(Lit(a, 71));

    f.RCDTxt->setText(QStringLiteral("55  2K"));
    emit f.MarkImage[58]->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(a.Document.ScoreLines[4], QByteArray("55  2K"));
    EXPECT_EQ(a.Undo.UndoPos(), 1);
    EXPECT_EQ(a.Edit.CursorIndex, 5);
    EXPECT_EQ(a.Document.PenLine().trimmed(), QByteArray("23  8"));
    EXPECT_EQ(f.RCDTxt->text().trimmed(), QStringLiteral("23  8"));
    EXPECT_FALSE(f.Pic->isHidden());
    // The palette follows the pen: a quarter on Re, and an undo step exists.
    EXPECT_TRUE(Lit(a, 7));
    EXPECT_TRUE(Lit(a, 62));
    EXPECT_FALSE(Lit(a, 61));
    EXPECT_TRUE(Lit(a, 71));
    EXPECT_EQ(f.Labels().L(0).Caption(), f.Labels().L(5).Caption());
    EXPECT_EQ(f.Labels().L(0).Left(), f.Labels().L(5).Left());

    f.RCDTxt->setText(QStringLiteral("REP{"));
    emit f.MarkImage[59]->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(a.Document.ScoreLineCount, 6);
    EXPECT_EQ(a.Document.ScoreLines[5], QByteArray("REP{"));
    EXPECT_EQ(a.Document.ScoreLines[6].trimmed(), QByteArray("23  8"));
    EXPECT_EQ(a.Edit.CursorIndex, 6);
    EXPECT_EQ(a.Undo.UndoPos(), 2);

    emit f.MarkImage[60]->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(a.Document.ScoreLineCount, 5);
    EXPECT_EQ(a.Edit.CursorIndex, 5);
    EXPECT_EQ(a.Document.PenLine(), QByteArray("REP{"));
    EXPECT_EQ(a.Undo.UndoPos(), 3);
    EXPECT_TRUE(Lit(a, 19));
    EXPECT_TRUE(dialogs.Unexpected().empty());
}

TEST_F(CommitWindowTest, TheCommitButtonsDoNothingOnTheHeaderLines) {
    Application& a = OpenedInEditMode();
    a.Edit.CursorIndex = 2;
    wiring->Editing().RefreshCursorLine();
    a.Form().RCDTxt->setText(QStringLiteral("TEMPO 90"));
    emit a.Form().MarkImage[59]->mouseDown(1, 0, 0, 0);
    emit a.Form().MarkImage[58]->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(a.Document.ScoreLines[3].trimmed(), QByteArray("RHYTM2/4"));
    EXPECT_EQ(a.Document.ScoreLineCount, 5);
    EXPECT_EQ(a.Undo.UndoPos(), 0);
}

TEST_F(CommitWindowTest, TheSoundPreviewSwitchPlaysThePensSample) {
    Application& a = OpenedInEditMode();
    auto* re = dynamic_cast<test::NotedWavePlayer*>(a.MMCUman[1].get());
    ASSERT_NE(re, nullptr);
    re->commands.clear();
    // Pressing overlay 59 turns the preview on, recorded as -1, swaps it for overlay 58 and plays
    // through player 1; pressing 58 turns it off and sends no further commands.
    emit a.Form().MIR[59]->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(a.Palette.SoundPreviewOn, -1);
    EXPECT_TRUE(Lit(a, 58));
    EXPECT_FALSE(Lit(a, 59));
    EXPECT_EQ(re->commands, (std::vector<std::string>{"Open", "Rewind", "Play"}));

    emit a.Form().MIR[58]->mouseDown(1, 0, 0, 0);
    EXPECT_EQ(a.Palette.SoundPreviewOn, 0);
    EXPECT_TRUE(Lit(a, 59));
    EXPECT_EQ(re->commands.size(), 3u);
}

}  // namespace
}  // namespace nuvelo
