// The transcription window's controls in the running program: what each shown
// control says, the recorder's buttons, the deviation display, the count-in
// figure, the printed list of found notes, and the guards and tempo of the
// insertion of found notes.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/fmeter_load.h"
#include "forms/fmeter.h"
#include "forms/wave_picture.h"
#include "platform/paths.h"
#include "score/score_file.h"
#include "startup/startup_fixture.h"
#include "transcribe/wave_maker.h"

namespace nuvelo {
namespace {

class FMeterControlsTest : public test::WiredAppTest {
protected:
    FMeter& Shown() {
        ShowTranscriptionWindow(app ? *app : Started());
        return app->FMeterWindow();
    }
    bool LampRed(const FMeter& m) const { return m.RecLamp->property("red").toBool(); }
    void Mouse(FMeter& m, QEvent::Type type, double pixelX) {
        QMouseEvent event(type, QPointF(pixelX, 10), QPointF(pixelX, 10), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m.P, &event);
    }
};

TEST_F(FMeterControlsTest, EveryShownButtonHasAPictureOrACaption) {
    FMeter& m = Shown();
    const QRect client = m.rect();
    int checked = 0;
    for (QAbstractButton* b : m.findChildren<QAbstractButton*>()) {
        const QRect place(b->mapTo(&m, QPoint(0, 0)), b->size());
        if (!b->isVisible() || !client.intersects(place)) {
            continue;
        }
        ++checked;
        EXPECT_TRUE(!b->icon().isNull() || !b->text().trimmed().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_GE(checked, 20);

    // The picture buttons show pictures, no two alike.
    const std::vector<QAbstractButton*> pictured = m.PictureButtons();
    ASSERT_EQ(pictured.size(), 8u);
    std::vector<QImage> images;
    for (QAbstractButton* b : pictured) {
        ASSERT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_TRUE(b->text().isEmpty());
        images.push_back(b->icon().pixmap(QSize(32, 32)).toImage());
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            EXPECT_NE(images[i], images[j]) << pictured[i]->objectName().toStdString() << " and "
                                            << pictured[j]->objectName().toStdString();
        }
    }
}

TEST_F(FMeterControlsTest, TheRecorderLiesBeyondTheFrameAndRecordsAndStopsByKeyboard) {
    FMeter& m = Shown();
    EXPECT_GE(m.MMControl2->x(), m.FrameInsNote->width());
    EXPECT_TRUE(m.MMControl2->isVisible());
    bool reached = false;
    QWidget* w = m.CmdReady;
    for (int i = 0; i < 1000 && !reached; ++i) {
        w = w->nextInFocusChain();
        reached = w == m.RecordButton;
    }
    EXPECT_TRUE(reached);
    EXPECT_TRUE(m.RecordButton->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(m.RecordStopButton->focusPolicy() & Qt::TabFocus);

    m.RecordButton->click();
    ASSERT_FALSE(recording.Log().empty());
    EXPECT_EQ(recording.Log().back().command, "Record");
    EXPECT_TRUE(LampRed(m));
    m.Timer1->start();
    m.RecordStopButton->click();
    EXPECT_EQ(recording.Log().back().command, "Stop");
    EXPECT_FALSE(LampRed(m));
    EXPECT_FALSE(m.Timer1->isActive());
    // Neither saved nor analysed.
    EXPECT_FALSE(QFileInfo::exists(WorkFile("Tmp.Wav")));
    EXPECT_EQ(m.State.BitRate, 0);

    recording.SetCanRecord(false);
    m.RecordButton->click();
    EXPECT_FALSE(LampRed(m));
}

TEST_F(FMeterControlsTest, TheDeviationOfTheLastFoundNoteIsShown) {
    FMeter& m = Shown();
    EXPECT_EQ(m.ErrorNote->value(), 1000);
    EXPECT_EQ(m.ErrorTxt->text(), "ErrorTxt");
    // An A 2.7 % sharp, named A in the key mode.
    const QString wave = TempPath("sharp.wav");
    ASSERT_TRUE(test::WriteU8Wave(wave, test::Samples({{0, 0.2}, {452, 1.0}, {0, 0.2}})));
    m.TextWaveFile->setText(wave);
    m.CmTranslate->click();
    ASSERT_GT(QFileInfo(WorkFile("tmp2")).size(), 0);
    EXPECT_NEAR(m.ErrorNote->value(), 1027, 2);
    EXPECT_EQ(m.ErrorTxt->text(), QString::number(m.ErrorNote->value()));

    // Closed and shown again, the window starts over; a run that names no
    // note leaves it so.
    m.close();
    Shown();
    EXPECT_EQ(m.ErrorNote->value(), 1000);
    EXPECT_EQ(m.ErrorTxt->text(), "ErrorTxt");
    const QString silence = TempPath("silence.wav");
    ASSERT_TRUE(test::WriteU8Wave(silence, test::Samples({{0, 1.0}})));
    m.TextWaveFile->setText(silence);
    m.CmTranslate->click();
    EXPECT_EQ(m.ErrorNote->value(), 1000);
    EXPECT_EQ(m.ErrorTxt->text(), "ErrorTxt");
}

TEST_F(FMeterControlsTest, TheCountInBeatFollowsTheTempoTheWindowShows) {
    FMeter& m = Shown();
    // The score's tempo reached the shared tempo, not yet the window's slider.
    app->Playback.Tempo.ShownTempo = 72;
    ASSERT_EQ(m.LabelTempo->text(), "60");
    m.CmdReady->click();
    EXPECT_EQ(m.TimerCounter->interval(), 1000);
    m.TimerCounterTick();
    EXPECT_EQ(m.TimerCounter->interval(), 1000);
    m.close();
}

TEST_F(FMeterControlsTest, TheCountInFigureIsOliveWithASingleBorder) {
    FMeter& m = Shown();
    EXPECT_EQ(m.LblCounter->palette().color(QPalette::WindowText), QColor(192, 192, 0));
    EXPECT_EQ(m.LblCounter->frameShape(), QFrame::Box);
    EXPECT_EQ(m.LblCounter->frameShadow(), QFrame::Plain);
    EXPECT_EQ(m.LblCounter->lineWidth(), 1);
    EXPECT_FALSE(m.LblCounter->autoFillBackground());
}

TEST_F(FMeterControlsTest, InsertionWaitsForTheFoundNotesPlaybackAndWritesTheirTempo) {
    Started();
    OpenScore({"       G", "TEMPO72", "RHYTM4/4", "14  8", "24  8"});
    FMeter& m = Shown();
    // The window was loaded before the score: its slider still says 60 while
    // the durations are measured at the score's 72.
    app->Playback.Tempo.ShownTempo = 72;
    ASSERT_EQ(m.HSTempo->value(), 60);
    ASSERT_TRUE(test::WriteFileBytes(WorkFile("tmp2"), "0,11025,261,60\r\n11025,22050,329,64\r\n"));
    ASSERT_TRUE(test::WriteFileBytes(WorkFile("tmp3"), "0,11025,261,60\r\n11025,22050,329,64\r\n"));
    m.State.BitRate = 11025;
    app->Edit.CursorIndex = 5;
    const int lines = app->Document.ScoreLineCount;

    // Pressed while the found notes play: nothing is inserted.
    bool pressed = false;
    pump.At([&](int, PumpPoint) { return m.FoundNotes.Playing; },
            [&] {
                pressed = true;
                emit m.InsertImage->clicked();
            });
    m.PlayNoteCmd->click();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(app->Document.ScoreLineCount, lines);

    // Afterwards it inserts, with the tempo the durations were measured at.
    emit m.InsertImage->clicked();
    ASSERT_GT(app->Document.ScoreLineCount, lines);
    EXPECT_EQ(app->Document.ScoreLines[5], QByteArray("TEMPO72"));
    EXPECT_EQ(app->Playback.Tempo.FileTempo, 72);
    // One second at 72 is 9.6 32nds: a quarter tied to a 32nd.
    EXPECT_EQ(app->Document.ScoreLines[6], QByteArray("13  8  TI").leftJustified(22, ' '));
    EXPECT_EQ(app->Document.ScoreLines[7], QByteArray("13  1").leftJustified(22, ' '));
}

TEST_F(FMeterControlsTest, ThePrintedListShowsWholeLinesAndIsClearedWithTheControls) {
    FMeter& m = Shown();
    ASSERT_TRUE(test::WriteFileBytes(WorkFile("tmp2"), "0,100,440,69\r\n"));
    QByteArray notes;
    for (int i = 0; i < 12; ++i) {
        notes += QByteArray::number(i * 100) + "," + QByteArray::number(i * 100 + 50) + ",440,69\r\n";
    }
    ASSERT_TRUE(test::WriteFileBytes(WorkFile("tmp3"), notes));
    m.State.BitRate = 11025;
    m.PlayNoteCmd->click();
    ASSERT_EQ(m.PrintedLines.size(), 7 + 12);
    const QFontMetrics metrics = m.fontMetrics();
    const int shown = m.WholePrintedLines();
    const int top = m.P->geometry().top();
    EXPECT_GE(shown, 8);  // the empty lines and at least the first record
    EXPECT_LE(metrics.ascent() + (shown - 1) * metrics.lineSpacing() + metrics.descent(), top);
    EXPECT_GT(metrics.ascent() + shown * metrics.lineSpacing() + metrics.descent(), top);
    m.grab();

    m.close();
    ShowTranscriptionWindow(*app);
    EXPECT_TRUE(m.PrintedLines.isEmpty());
}

TEST_F(FMeterControlsTest, AFractionalSelectionIsAnalysedFromItsLeftEdge) {
    FMeter& m = Shown();
    const QString wave = TempPath("la.wav");
    ASSERT_TRUE(test::WriteU8Wave(wave, test::Samples({{0, 0.2}, {440, 1.0}, {0, 0.2}})));
    m.TextWaveFile->setText(wave);
    m.State.Lenf97 = QFileInfo(wave).size();
    SetWaveViewScale(m.Settings, 50, static_cast<double>(m.State.Lenf97));
    m.ChSel->click();

    // The mouse gives whole positions, whatever pixel it is on.
    const double w = m.P->width();
    Mouse(m, QEvent::MouseButtonPress, w / 7 + 0.3);
    Mouse(m, QEvent::MouseMove, w / 2 + 0.6);
    Mouse(m, QEvent::MouseButtonRelease, w / 2 + 0.6);
    EXPECT_EQ(m.Settings.ImgSel.Left, std::round(m.Settings.ImgSel.Left));
    EXPECT_EQ(m.Settings.ImgSel.Width, std::round(m.Settings.ImgSel.Width));
    m.CmTranslate->click();
    EXPECT_TRUE(test::ReadFileBytes(WorkFile("tmp5")).startsWith("0,"));

    // A zoom leaves the edge between two positions: the walk still starts at 0.
    for (double fraction : {0.3, 0.5, 0.7}) {
        m.Settings.ImgSel.Left = 1000 + fraction;
        m.Settings.ImgSel.Width = 4000;
        m.CmTranslate->click();
        EXPECT_TRUE(test::ReadFileBytes(WorkFile("tmp5")).startsWith("0,")) << fraction;
    }
}

}  // namespace
}  // namespace nuvelo
