/*
 * Tests the MIDI track chooser (FrMidiTrkDialog) and the MIDI-in checkbox that runs a whole
 * import. FrMidiTrkTest fills the form's ListBox1 with two track rows and a closing marker row.
 * WhileShown queues test steps on a zero-delay timer, so they run only after Choose has entered
 * the dialog's modal loop. Choose returns the selected row plus one, so row 1 gives 2 and row 0
 * gives 1, or nullopt on Cancel. MidiInEntryTest wires ConnectMidiIn to a document, edit state,
 * undo file, the fixture's dialogs and a reader, and then drives ChMidiIn clicks.
 */
#include "forms/frmiditrk.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "score/score_document.h"
#include "score/undo_file.h"
#include "score/edit_state.h"
#include "forms/form1.h"
#include "forms/twips_geometry.h"
#include "picture/picture_text.h"
#include "support/qt_app.h"
#include "support/smf_builder.h"
#include "support/test_env.h"

namespace nuvelo {
namespace {

namespace smf = test::smf;

class FrMidiTrkTest : public test::PlatformTest {
protected:
    struct App {
        // Members are built in declaration order, so this member comes first and creates the Qt
        // application before the form and its widgets are constructed.
        App() { test::EnsureQtApplication(); }
    } app;

    void SetUp() override {
        PlatformTest::SetUp();
        // The third row is a marker, not a track, and OK must not accept it.
        for (const char* row : {"Tr1 - Tempo", "Tr2 - Melody", "===== Tracks ====="}) {
            form.ListBox1->addItem(row);
        }
    }

    // Runs the steps one after another once the dialog's own loop is running,
    // and closes a dialog that is still open afterwards so that no test hangs.
    void WhileShown(std::vector<std::function<void()>> steps) {
        // The lambda captures the steps by value because WhileShown returns long before the timer
        // fires. The timer fires only once an event loop runs, which here is the dialog's own loop
        // inside Choose.
        QTimer::singleShot(0, &form, [this, steps] {
            for (const auto& step : steps) {
                step();
            }
            // The dialog is looked up among the form's children. One still visible means the steps
            // did not close it, so it is rejected to let Choose return, and the flag makes the
            // test fail instead of hang.
            if (auto* dialog = form.findChild<FrMidiTrkDialog*>(); dialog != nullptr && dialog->isVisible()) {
                stillOpen = true;
                dialog->reject();
            }
        });
    }

    FixedTextMetrics metrics;
    Form1 form{Edition{"B Nazanin"}, metrics};
    // Set only by WhileShown's clean-up, and every test expects it to stay false.
    bool stillOpen = false;
};

TEST_F(FrMidiTrkTest, OkTakesTheSelectedTrackAndGivesTheFrameBackHidden) {
    FrMidiTrkDialog dialog(form);
    bool frameShownInDialog = false;
    // While the loop runs, the form's FrMidiTrk frame must be visible and parented to the dialog.
    WhileShown({[&] { frameShownInDialog = form.FrMidiTrk->isVisible() && form.FrMidiTrk->parent() == &dialog; },
                [&] { form.ListBox1->setCurrentRow(1); },
                [&] { form.CmdOKMidi->click(); }});

    // Row 1 ("Tr2 - Melody") was selected before OK, so the result is 1 + 1 = 2.
    EXPECT_EQ(dialog.Choose(2), 2);
    EXPECT_FALSE(stillOpen);
    EXPECT_TRUE(frameShownInDialog);
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    // After Choose, the frame is back under the form, hidden, at its own twips placement.
    EXPECT_EQ(form.FrMidiTrk->parent(), &form);
    EXPECT_FALSE(form.FrMidiTrk->isVisible());
    const TwipsRect place = TwipsGeometry(form.FrMidiTrk);
    EXPECT_EQ(place.left, 5310);
    EXPECT_EQ(place.top, 1800);
    EXPECT_EQ(place.width, 3615);
    EXPECT_EQ(place.height, 5535);
    // Lookup by name still finds the list after the frame has moved between parents.
    EXPECT_EQ(form.Control("ListBox1"), form.ListBox1);
}

TEST_F(FrMidiTrkTest, OkWithoutATrackRowWaitsAndTheNextTrackRowIsTakenAtOnce) {
    FrMidiTrkDialog dialog(form);
    bool openAfterOkOnClosingRow = false;
    // OK on the marker row leaves the dialog open. Selecting row 0 afterwards ends it with 1, and
    // no second OK is needed.
    WhileShown({[&] { form.ListBox1->setCurrentRow(2); },  // "===== Tracks =====" is not a track
                [&] { form.CmdOKMidi->click(); },
                [&] { openAfterOkOnClosingRow = dialog.isVisible(); },
                [&] { form.ListBox1->setCurrentRow(0); }});

    EXPECT_EQ(dialog.Choose(2), 1);
    EXPECT_TRUE(openAfterOkOnClosingRow);
    EXPECT_FALSE(stillOpen);
}

TEST_F(FrMidiTrkTest, CancelGivesNothing) {
    FrMidiTrkDialog dialog(form);
    WhileShown({[&] { form.ListBox1->setCurrentRow(1); }, [&] { form.CmdCancelMidi->click(); }});

    // Cancel yields no track even with a track row selected, and it also hides the frame.
    EXPECT_EQ(dialog.Choose(2), std::nullopt);
    EXPECT_FALSE(stillOpen);
    EXPECT_FALSE(form.FrMidiTrk->isVisible());
}

class MidiInEntryTest : public FrMidiTrkTest {
protected:
    void SetUp() override {
        FrMidiTrkTest::SetUp();
        // A minimal three-line document, so that undo.Create has something to record before the
        // import replaces it.
        doc.ScoreLines[1] = "       G";
        doc.ScoreLineCount = 3;
        ASSERT_TRUE(undo.Create(doc));
        MidiImportContext context;
        context.Doc = &doc;
        context.Edit = &edit;
        context.Undo = &undo;
        context.Dialogs = &dialogs;
        context.Reader = &reader;
        context.ProgramTitle = "Nuvelo6";
        // Counts stop requests and runs the continuation at once, so the import finishes inside
        // the click.
        context.Hooks.StopPlaybackThen = [this](std::function<void()> then) {
            ++stops;
            then();
        };
        ConnectMidiIn(form, context);
        // The folder receives both the MIDI file and the score converted from it.
        ASSERT_TRUE(QDir().mkpath(TempPath("Tunes")));
    }

    ScoreDocument doc;
    EditState edit;
    UndoFile undo{dialogs};
    MidiReaderState reader;
    int stops = 0;
};

TEST_F(MidiInEntryTest, TickingTheBoxImportsAndUnticksIt) {
    const QString midi = TempPath("Tunes/Song.MID");
    ASSERT_TRUE(test::WriteFileBytes(midi, smf::TempoAndMelodyFile()));
    dialogs.QueueOpenFile(midi);
    // Answers the input prompt the import asks during conversion.
    dialogs.QueueInput("0");
    WhileShown({[&] { form.ListBox1->setCurrentRow(1); }, [&] { form.CmdOKMidi->click(); }});

    // Ticking the box runs the file dialog, the track dialog (answered by the steps above) and the
    // conversion, all before click returns.
    form.ChMidiIn->click();

    EXPECT_FALSE(stillOpen);
    EXPECT_FALSE(form.ChMidiIn->isChecked());
    EXPECT_EQ(stops, 1);
    // The converted score is written beside the MIDI file under this name, and the document, title
    // and description follow it.
    const QString score = TempPath("Tunes/song2.zel");
    EXPECT_EQ(doc.ScoreFileName, score);
    EXPECT_EQ(doc.ScoreLineCount, 8);
    EXPECT_EQ(doc.ScoreLines[2], "TEMPO60");
    EXPECT_EQ(doc.ScoreLines[8], "13  8D     ");
    EXPECT_EQ(form.windowTitle(), "song2.zel");
    EXPECT_EQ(form.DescriptLabel->text(), "Tr2 - Melody\n");
    EXPECT_EQ(form.MM1.FileName, midi);
    EXPECT_EQ(form.MM1.FileTitle, "Song.MID");
    // The hidden list keeps the conversion's log.
    ASSERT_GT(form.ListBox1->count(), 0);
    EXPECT_EQ(form.ListBox1->item(form.ListBox1->count() - 1)->text(), "===== Done =====");
    EXPECT_FALSE(test::ReadFileBytes(score).isEmpty());
}

TEST_F(MidiInEntryTest, CancelledFileDialogOnlyUnticksTheBox) {
    // Kept to compare with the document afterwards: a cancelled open must change nothing.
    const ScoreDocument before = doc;
    const std::optional<QString> cancelled;
    dialogs.QueueOpenFile(cancelled);

    form.ChMidiIn->click();

    EXPECT_FALSE(form.ChMidiIn->isChecked());
    EXPECT_TRUE(doc == before);
    EXPECT_EQ(form.windowTitle(), "Nuvelo 6");
}

TEST_F(MidiInEntryTest, AClickThatUnticksTheBoxDoesNothing) {
    // The box starts ticked, so this click unticks it. No dialog is asked and no playback stop is
    // requested.
    form.ChMidiIn->setChecked(true);

    form.ChMidiIn->click();

    EXPECT_FALSE(form.ChMidiIn->isChecked());
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(stops, 0);
}

}  // namespace
}  // namespace nuvelo
