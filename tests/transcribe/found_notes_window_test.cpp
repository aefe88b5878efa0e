// The key grid, "Insert to Note Sheet" and "Craete Midi" on the running
// program: opening a score sets the grid, the insertion edits the open score
// as one undo step, and the MIDI file lands in the work folder.
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QScrollBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/fmeter_load.h"
#include "forms/fmeter.h"
#include "forms/controls.h"
#include "platform/paths.h"
#include "score/edit_state.h"
#include "score/score_file.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

// Each test runs against the wired application from test::WiredAppTest; the key grid, buttons and
// slider used below belong to its transcription window.
class FoundNotesSheetWindowTest : public test::WiredAppTest {
protected:
    // Looked up at each call rather than held, since the first test unloads the window and reads
    // it again after opening a score.
    FMeter& Meter() { return app->FMeterWindow(); }
};

TEST_F(FoundNotesSheetWindowTest, OpeningAScoreSetsTheKeyGridOfTheClosedWindowUnseen) {
    Started();
    // Unloading first shows that opening the score alone loads the window, while leaving it
    // hidden.
    Meter().Unload();
    OpenScore({"  K   BG", "TEMPO60", "RHYTM4/4", "14  8", "24  8"});
    FMeter& m = Meter();
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_FALSE(m.isVisible());
    // Boxes come five to a step. With signature "  K   BG", step 3 (E) has its koron box 11 on
    // instead of natural box 12, and step 7 has box 30 on, two below its natural box 32.
    EXPECT_TRUE(m.Grid.IsOn(11));
    EXPECT_TRUE(m.Grid.IsOn(30));
    EXPECT_FALSE(m.Grid.IsOn(12));
    // The check boxes follow the grid box for box: Dastgah[11] matches box 11, and Dastgah[1]
    // matches box 1, which is off here.
    EXPECT_EQ(m.Dastgah[11]->checkState(), Qt::Checked);
    EXPECT_EQ(m.Dastgah[1]->checkState(), Qt::Unchecked);
    EXPECT_TRUE(m.FrameDastgah->isHidden());
}

TEST_F(FoundNotesSheetWindowTest, InsertToNoteSheetWritesTheFoundNotesBeforeTheCursor) {
    Application& a = Started();
    OpenScore({"       G", "TEMPO60", "RHYTM4/4", "14  8", "24  8"});
    // tmp2 holds the pitch segments and tmp3 the quantised notes. Each row is start byte, end
    // byte, a third field and the note number: here two quarters at 11025 bytes a second, 60 (C)
    // and 64 (E).
    ASSERT_TRUE(test::WriteFileBytes(WorkFile("tmp2"), "0,11025,261,60\r\n11025,22050,329,64\r\n"));
    ASSERT_TRUE(test::WriteFileBytes(WorkFile("tmp3"), "0,11025,261,60\r\n11025,22050,329,64\r\n"));
    ShowTranscriptionWindow(a);
    FMeter& m = Meter();
    // A nonzero BitRate marks that an analysis was done; with 0 the insertion does nothing.
    m.State.BitRate = 11025;
    m.HSTempo->setValue(60);
    a.Edit.CursorIndex = 5;
    // Kept to check that the whole insertion adds exactly one undo step.
    const qint64 undoBefore = a.Undo.UndoPos();

    emit m.InsertImage->clicked();

    EXPECT_EQ(a.Document.ScoreLineCount, 8);
    EXPECT_EQ(a.Document.ScoreLines[5], QByteArray("TEMPO60"));
    EXPECT_EQ(a.Document.ScoreLines[6], QByteArray("13  8").leftJustified(22, ' '));
    EXPECT_EQ(a.Document.ScoreLines[7], QByteArray("33  8").leftJustified(22, ' '));
    EXPECT_TRUE(a.Document.ScoreLines[8].startsWith("24  8"));
    EXPECT_EQ(a.Edit.CursorIndex, 8);
    EXPECT_EQ(a.Undo.UndoPos(), undoBefore + 1);
    EXPECT_TRUE(a.Document.ScoreModified);
    EXPECT_TRUE(a.Document.PenLine().startsWith("24  8"));
}

TEST_F(FoundNotesSheetWindowTest, CreateMidiWritesTheFileInTheWorkFolder) {
    Application& a = Started();
    ShowTranscriptionWindow(a);
    FMeter& m = Meter();
    ASSERT_TRUE(test::WriteFileBytes(WorkFile("tmp2"), "11025,22050,261,60\r\n"));
    // BitRate is still 0, so this first click writes no file.
    m.MidiCMD->click();
    EXPECT_FALSE(QFileInfo::exists(WorkFile("TestMid.Mid")));  // nothing analysed yet
    m.State.BitRate = 11025;
    m.MidiCMD->click();
    const QByteArray bytes = test::ReadFileBytes(WorkFile("TestMid.Mid"));
    ASSERT_GT(bytes.size(), 55);
    EXPECT_TRUE(bytes.startsWith("MThd"));
    // The developer buttons write nothing.
    m.Command3->click();
    m.Command4->click();
    m.ScaleCMD->click();
    EXPECT_FALSE(QFileInfo::exists(WorkFile("Codwav.txt")));
    EXPECT_FALSE(QFileInfo::exists(WorkFile("CodMid.txt")));
}

}  // namespace
}  // namespace nuvelo
