// The track dialog of "Midi In" in the running window takes the keyboard: its
// list holds the keys, the arrows choose a row and Enter is Ok. The window's
// other controls still leave the keys with the score.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "forms/form1.h"
#include "forms/frmiditrk.h"
#include "startup/startup_fixture.h"
#include "support/smf_builder.h"

namespace nuvelo {
namespace {

namespace smf = test::smf;

class TrackListKeysTest : public test::WiredAppTest {
protected:
    static void Press(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
};

TEST_F(TrackListKeysTest, TheArrowsChooseARowAndEnterTakesIt) {
    Application& a = Started();
    Form1& f = a.Form();
    ASSERT_EQ(f.ListBox1->focusPolicy(), Qt::NoFocus);
    ASSERT_TRUE(QDir().mkpath(TempPath("Tunes")));
    const QString midi = TempPath("Tunes/Song.MID");
    ASSERT_TRUE(test::WriteFileBytes(midi, smf::TempoAndMelodyFile()));
    dialogs.QueueOpenFile(midi);
    dialogs.QueueInput("0");

    QWidget* keysWentTo = nullptr;
    int framedAtFirst = -2;
    int chosenRow = -2;
    auto* answer = new QTimer(&f);
    QObject::connect(answer, &QTimer::timeout, answer, [&] {
        auto* dialog = f.findChild<FrMidiTrkDialog*>();
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        answer->stop();
        dialog->activateWindow();
        QCoreApplication::processEvents();
        keysWentTo = dialog->focusWidget();
        if (keysWentTo == nullptr) {
            dialog->reject();
            return;
        }
        framedAtFirst = f.ListBox1->currentRow();
        // The first row is framed; down to the second (the melody), up to
        // the first and down again.
        Press(keysWentTo, Qt::Key_Down);
        Press(keysWentTo, Qt::Key_Up);
        Press(keysWentTo, Qt::Key_Down);
        chosenRow = f.ListBox1->currentRow();
        Press(keysWentTo, Qt::Key_Return);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    answer->start(0);

    f.ChMidiIn->click();

    EXPECT_EQ(keysWentTo, f.ListBox1);
    EXPECT_EQ(framedAtFirst, 0);
    EXPECT_EQ(chosenRow, 1);
    EXPECT_EQ(a.Document.ScoreFileName, TempPath("Tunes/song2.zel"));
    // The list leaves the keys with the score again.
    EXPECT_EQ(f.ListBox1->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(f.CmdOKMidi->isDefault());
}

}  // namespace
}  // namespace nuvelo
