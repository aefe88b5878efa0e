// The take of the transcription window: the count-in of three clicks, the
// recording into "Tmp.Wav" through the wave device, its end with view,
// analysis and found notes, and the stop button.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/fmeter_load.h"
#include "forms/fmeter.h"
#include "platform/paths.h"
#include "startup/startup_fixture.h"
#include "transcribe/recording.h"
#include "transcribe/wave_file.h"
#include "transcribe/wave_maker.h"

namespace nuvelo {
namespace {

class TakeTest : public test::WiredAppTest {
protected:
    FMeter& Open() {
        Application& a = Started();
        ShowTranscriptionWindow(a);
        FMeter& m = a.FMeterWindow();
        m.HSTempo->setValue(120);
        return m;
    }
    int Count(int status, int key) const {
        int n = 0;
        for (const auto& msg : port.Messages()) {
            n += msg.status == status && msg.data1 == key ? 1 : 0;
        }
        return n;
    }
    bool LampRed(const FMeter& m) const { return m.RecLamp->property("red").toBool(); }
};

TEST(CountInBeat, OneBeatAtTheShownTempo) {
    EXPECT_EQ(CountInBeatMs(60), 1000);
    EXPECT_EQ(CountInBeatMs(120), 500);
    EXPECT_EQ(CountInBeatMs(7), 8571);
    EXPECT_EQ(CountInBeatMs(0), 1000);
}

TEST_F(TakeTest, ThreeClicksThenTheTakeIsRecordedAnalysedAndPlayed) {
    FMeter& m = Open();
    const QString tmp2 = WorkFile(QStringLiteral("tmp2"));
    ASSERT_TRUE(test::WriteFileBytes(tmp2, "0,100,440,69\r\n"));
    // The microphone "hears" an A, in a format the analysis does not read.
    const QString heard = TempPath("heard.wav");
    ASSERT_TRUE(test::WriteStereo16Wave(heard, test::Samples({{0, 0.2}, {440, 1.0}, {0, 0.2}})));
    recording.SetRecordingSource(heard);
    port.ClearMessages();

    m.CmdReady->click();
    EXPECT_EQ(m.LblCounter->text(), "3");
    EXPECT_TRUE(m.LblCounter->isVisibleTo(&m));
    EXPECT_TRUE(m.TimerCounter->isActive());
    EXPECT_EQ(m.TimerCounter->interval(), 500);
    EXPECT_EQ(Count(0x96, 69), 1);
    m.TimerCounterTick();
    EXPECT_EQ(m.LblCounter->text(), "2");
    m.TimerCounterTick();
    EXPECT_EQ(m.LblCounter->text(), "1");
    EXPECT_EQ(Count(0x96, 69), 3);
    // Nothing else starts while the take runs.
    m.CmTranslate->click();
    EXPECT_EQ(m.State.BitRate, 0);

    m.TimerCounterTick();
    EXPECT_FALSE(m.TimerCounter->isActive());
    EXPECT_FALSE(m.LblCounter->isVisibleTo(&m));
    EXPECT_EQ(m.LblCounter->text(), "3");
    EXPECT_FALSE(app->Midi.CountInFlag);
    EXPECT_EQ(Count(0x86, 69), 1);  // the last click is switched off
    EXPECT_EQ(m.TextWaveFile->text(), WorkFile(QStringLiteral("Tmp.Wav")));
    EXPECT_TRUE(m.Timer1->isActive());
    EXPECT_EQ(m.Timer1->interval(), m.SampleTime->value() * 30);
    EXPECT_TRUE(LampRed(m));
    EXPECT_EQ(QFileInfo(tmp2).size(), 0);
    EXPECT_TRUE(m.TakeRunning());

    port.ClearMessages();
    m.Timer1Tick();
    EXPECT_FALSE(m.Timer1->isActive());
    EXPECT_FALSE(LampRed(m));
    EXPECT_FALSE(m.TakeRunning());
    const QByteArray bytes = test::ReadFileBytes(WorkFile(QStringLiteral("Tmp.Wav")));
    ASSERT_GT(bytes.size(), 44);
    const AnalysisWaveHeader header =
        InspectAnalysisWave(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
    EXPECT_TRUE(header.Usable);
    EXPECT_EQ(m.State.BitRate, 11025);
    EXPECT_EQ(m.State.Lenf97, bytes.size());
    EXPECT_DOUBLE_EQ(m.Settings.PScaleWidth, static_cast<double>(bytes.size()));
    EXPECT_GE(Count(0x93, 69), 1);  // the found A played on the natural channel
    EXPECT_GT(QFileInfo(tmp2).size(), 0);
    EXPECT_TRUE(recording.IsOpen());
    EXPECT_TRUE(m.PlayNoteCmd->isEnabled());
}

TEST_F(TakeTest, TheStopButtonSavesTheTakeWithoutAnalysis) {
    FMeter& m = Open();
    const QString heard = TempPath("heard.wav");
    ASSERT_TRUE(test::WriteU8Wave(heard, test::Samples({{440, 0.5}})));
    recording.SetRecordingSource(heard);
    m.Recording();
    EXPECT_TRUE(m.Timer1->isActive());
    m.Command2->click();
    EXPECT_FALSE(m.Timer1->isActive());
    EXPECT_FALSE(LampRed(m));
    EXPECT_TRUE(QFile::exists(WorkFile(QStringLiteral("Tmp.Wav"))));
    EXPECT_EQ(m.State.BitRate, 0);
    // The shortened take is the current wave; its own button analyses it.
    m.CmTranslate->click();
    EXPECT_EQ(m.State.BitRate, 11025);
}

TEST_F(TakeTest, ARecorderThatCannotRecordLeavesTheLampGreen) {
    FMeter& m = Open();
    recording.SetCanRecord(false);
    m.Recording();
    EXPECT_FALSE(LampRed(m));
    EXPECT_TRUE(m.Timer1->isActive());
    m.Timer1Tick();
    EXPECT_FALSE(m.TakeRunning());
    EXPECT_TRUE(m.CmTranslate->isEnabled());
    EXPECT_TRUE(m.PlayNoteCmd->isEnabled());
}

TEST_F(TakeTest, OpenWaveMakesTheChosenFileTheCurrentWave) {
    FMeter& m = Open();
    const QString tmp2 = WorkFile(QStringLiteral("tmp2"));
    const QString stereo = TempPath("stereo.wav");
    ASSERT_TRUE(test::WriteStereo16Wave(stereo, test::Samples({{0, 0.2}, {440, 1.0}, {0, 0.2}})));

    // Cancel: nothing changes.
    ASSERT_TRUE(test::WriteFileBytes(tmp2, "0,100,440,69\r\n"));
    dialogs.QueueOpenFile(std::nullopt);
    m.CMOpenWave->click();
    EXPECT_TRUE(m.TextWaveFile->text().isEmpty());
    EXPECT_GT(QFileInfo(tmp2).size(), 0);

    // Another file empties the found notes; a 16-bit stereo file is read
    // through its unsigned 8-bit mono copy.
    dialogs.QueueOpenFile(stereo);
    m.CMOpenWave->click();
    ASSERT_FALSE(dialogs.History().empty());
    EXPECT_EQ(dialogs.History().back().kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(QFileInfo(tmp2).size(), 0);
    EXPECT_EQ(m.TextWaveFile->text(), WorkFile(QStringLiteral("TmpOpen.Wav")));
    const QByteArray bytes = test::ReadFileBytes(m.TextWaveFile->text());
    EXPECT_TRUE(InspectAnalysisWave(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()).Usable);
    EXPECT_EQ(m.State.Lenf97, bytes.size());
    EXPECT_TRUE(recording.IsOpen());

    // The same file again keeps the found notes.
    ASSERT_TRUE(test::WriteFileBytes(tmp2, "0,100,440,69\r\n"));
    dialogs.QueueOpenFile(stereo);
    m.CMOpenWave->click();
    EXPECT_GT(QFileInfo(tmp2).size(), 0);
    m.CmTranslate->click();
    EXPECT_EQ(m.State.BitRate, 11025);
}

}  // namespace
}  // namespace nuvelo
