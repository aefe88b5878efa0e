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
#include "transcribe/take.h"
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

    // The recording's start first stops and closes the selection player.
    auto* selection = dynamic_cast<test::NotedWavePlayer*>(m.MMCWaveDevice.get());
    ASSERT_NE(selection, nullptr);
    selection->commands.clear();
    m.TimerCounterTick();
    EXPECT_EQ(selection->commands, (std::vector<std::string>{"Stop", "Close"}));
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

// A recorder that cannot start: none there, or one that fails to open.
class FailedTakeTest : public TakeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedTakeTest, KeepsTheLastWaveAndItsNotesAndSaysSo) {
    FMeter& m = Open();
    // The last take, analysed: its wave and the four analysis files.
    const QString take = WorkFile(QStringLiteral("Tmp.Wav"));
    ASSERT_TRUE(test::WriteU8Wave(take, test::Samples({{0, 0.2}, {440, 1.0}, {0, 0.2}})));
    m.TextWaveFile->setText(take);
    m.CmTranslate->click();
    ASSERT_EQ(m.State.BitRate, 11025);
    const QStringList files = {"Tmp.Wav", "tmp1", "tmp2", "tmp3", "tmp5"};
    std::vector<QByteArray> before;
    for (const QString& name : files) {
        before.push_back(test::ReadFileBytes(WorkFile(name)));
    }
    ASSERT_FALSE(before[2].isEmpty());
    if (GetParam()) {
        recording.SetCanRecord(false);
    } else {
        recording.SetRecordFails(true);
    }
    dialogs.QueueMessage(MsgResult::Ok);

    m.CmdReady->click();
    for (int beat = 0; beat < 3; ++beat) {
        m.TimerCounterTick();
    }

    ASSERT_EQ(dialogs.MessageTexts(), (std::vector<QString>{QString::fromLatin1(CannotRecordText)}));
    EXPECT_FALSE(m.TakeRunning());
    EXPECT_FALSE(m.Timer1->isActive());
    EXPECT_FALSE(LampRed(m));
    EXPECT_EQ(m.TextWaveFile->text(), take);
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(test::ReadFileBytes(WorkFile(files[i])), before[static_cast<std::size_t>(i)])
            << files[i].toStdString();
    }
    // The wave player holds the last wave again, and its notes still play.
    EXPECT_TRUE(recording.IsOpen());
    port.ClearMessages();
    m.PlayNoteCmd->click();
    EXPECT_GE(Count(0x93, 69), 1);
}

INSTANTIATE_TEST_SUITE_P(Recorder, FailedTakeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NoInputDevice" : "DeviceFailsToOpen"; });

// Closing the window at the n-th moment at which the count-in lets events
// run: the click of the ready button (1), then each beat's own look before
// its click (2, 4, 6) and the click's own (3, 5). The close acts there: no
// later click, no take, and a beat that was already due does nothing. A
// close inside a click comes after the click was planned; that click is cut
// off at once.
struct CloseMoment {
    int moment;
    int clicksStruck;
};

class CountInCloseTest : public TakeTest, public ::testing::WithParamInterface<CloseMoment> {};

TEST_P(CountInCloseTest, TheCloseActsAtTheNextClick) {
    FMeter& m = Open();
    ASSERT_TRUE(test::WriteFileBytes(WorkFile(QStringLiteral("tmp2")), "0,100,440,69\r\n"));
    // The clicks are timed at a slower tempo than the beat, so each waits out
    // the one before, letting no events run meanwhile.
    app->Playback.Tempo.PlayTempo = 40;
    port.ClearMessages();
    int seen = 0;
    double closedAt = -1;
    pump.At(
        [&](int, PumpPoint point) {
            const bool countIn = point == PumpPoint::CountIn || point == PumpPoint::SoundNote;
            return countIn && ++seen == GetParam().moment;
        },
        [&] {
            closedAt = clock.Now();
            m.close();
        });

    m.CmdReady->click();
    for (int beat = 0; beat < 4 && closedAt < 0; ++beat) {
        m.TimerCounterTick();
    }
    ASSERT_GE(closedAt, 0);
    EXPECT_FALSE(m.isVisible());
    // A beat that was due when the close came.
    m.TimerCounterTick();

    EXPECT_EQ(Count(0x96, 69), GetParam().clicksStruck);
    // The last click is switched off, also one struck just after the close.
    int last = 0;
    for (const auto& msg : port.Messages()) {
        last = msg.data1 == 69 && (msg.status == 0x96 || msg.status == 0x86) ? msg.status : last;
    }
    EXPECT_EQ(last, 0x86);
    EXPECT_FALSE(app->Midi.CountInFlag);
    EXPECT_FALSE(m.TakeRunning());
    EXPECT_FALSE(m.TimerCounter->isActive());
    EXPECT_FALSE(m.Timer1->isActive());
    EXPECT_FALSE(m.LblCounter->isVisibleTo(&m));
    EXPECT_EQ(m.LblCounter->text(), "3");
    for (const auto& event : recording.Log()) {
        EXPECT_NE(event.command, "Record");
    }
    EXPECT_GT(QFileInfo(WorkFile(QStringLiteral("tmp2"))).size(), 0);
    // Nothing waited after the close beyond the click it came in.
    EXPECT_LE(clock.Now() - closedAt, 60.0 / 40 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Moments, CountInCloseTest,
                         ::testing::Values(CloseMoment{1, 1}, CloseMoment{2, 1}, CloseMoment{3, 2},
                                           CloseMoment{4, 2}, CloseMoment{5, 3}, CloseMoment{6, 3}),
                         [](const auto& info) { return "Moment" + std::to_string(info.param.moment); });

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
