// A take of the transcription window records from the microphone the desktop
// has chosen: the sound server's default source, asked at each take. On a
// server of the test's own with two sine-wave microphones, the real wave
// device records a short take through the window, and the take's pitch says
// which microphone it heard.
#include <QAudioDevice>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/fmeter_load.h"
#include "forms/fmeter.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/font_registry.h"
#include "platform/midi_out_recording.h"
#include "platform/paths.h"
#include "platform/pulse_default_source.h"
#include "platform/wave_player.h"
#include "support/pulse_server.h"
#include "support/qt_app.h"
#include "support/sound_check.h"
#include "support/test_env.h"
#include "transcribe/analysis_files.h"
#include "transcribe/take.h"

namespace nuvelo {
namespace {

struct Microphone {
    const char* name;
    int hertz;
};
constexpr Microphone kMic1{"mic1", 440};
constexpr Microphone kMic2{"mic2", 660};

class DefaultInputTest : public test::PlatformTest {
protected:
    // One server for the test program: Qt's sound devices stay with the
    // server they first reached.
    static void SetUpTestSuite() {
        if (!test::PulseServer::Missing().isEmpty()) {
            return;
        }
        server_ = new test::PulseServer({{kMic1.name, kMic1.hertz}, {kMic2.name, kMic2.hertz}}, kMic2.name);
        if (server_->Ok()) {
            server_->UseInThisProcess();
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        PlatformTest::SetUp();
        if (const QString why = test::PulseServer::Missing(); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        ASSERT_TRUE(server_->Ok()) << server_->Error().toStdString();
        // Each test starts from the server as it came up, whatever the test
        // before it in this process chose.
        ASSERT_TRUE(server_->SetDefaultSource(kMic2.name));
        test::EnsureQtApplication();
        ASSERT_TRUE(ToolkitLists(kMic1.name) && ToolkitLists(kMic2.name))
            << "Qt's sound devices reached another server before this test's; run it in a process of its own";
    }

    void TearDown() override {
        app.reset();
        recorder.reset();
        PlatformTest::TearDown();
    }

    static bool ToolkitLists(const char* name) {
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        return std::any_of(inputs.begin(), inputs.end(), [&](const QAudioDevice& d) { return d.id() == name; });
    }

    // The program as it runs: the real wave device as its recorder, the real
    // clock and event loop.
    FMeter& OpenWindow() {
        recorder = CreateQtWavePlayer(realClock);
        AppServices services;
        services.platform = Platform{&port, recorder.get(), &dialogs, &realClock, &realPump};
        services.MakeWavePlayer = [this] { return std::make_unique<FileWavePlayer>(realClock); };
        services.Fonts = &fonts;
        app = std::make_unique<Application>(services, Edition{"B Nazanin", "Nuvelo6-F"});
        ShowTranscriptionWindow(*app);
        FMeter& m = app->FMeterWindow();
        // A short count-in and a take of 2.5 s: the sine sources hand out
        // their sound in blocks of up to two seconds to a client that asks
        // for no particular latency, as Qt does not (a microphone's sound
        // comes as it is heard).
        m.HSTempo->setValue(240);
        app->Playback.Tempo.PlayTempo = 480;
        m.ComboMeas->setEditText(QStringLiteral("5"));
        return m;
    }

    static void RunEventsUntil(const std::function<bool()>& done, int maxMs) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < maxMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }

    // Presses the ready button and lets the take run to its end; the take's
    // wave, or empty when none was saved.
    std::vector<float> Take(FMeter& m, int* rate) {
        const QString wave = WorkFile(QStringLiteral("Tmp.Wav"));
        QFile::remove(wave);
        m.CmdReady->click();
        RunEventsUntil([&] { return !m.TimerCounter->isActive() && !m.TakeRunning(); }, 30000);
        *rate = 0;
        return test::ReadMono(wave, rate);
    }

    // The frequencies of the analysis's segments of the last take.
    static std::vector<double> FoundFrequencies() {
        std::vector<double> found;
        for (const PitchSegment& s : ReadPitchRecords(WorkFile(QString::fromLatin1(SegmentFileName))).value_or(
                 std::vector<PitchSegment>{})) {
            found.push_back(s.Frequency);
        }
        return found;
    }

    static test::PulseServer* server_;
    SystemClock realClock;
    QtEventPump realPump;
    RecordingMidiOut port{realClock};
    QtFontRegistry fonts;
    std::unique_ptr<WavePlayer> recorder;
    std::unique_ptr<Application> app;
};

test::PulseServer* DefaultInputTest::server_ = nullptr;

// Each take asks anew, so a change of the default between takes is followed.
// The toolkit alone would hand out mic1, the first listed, every time.
TEST_F(DefaultInputTest, EachTakeRecordsTheServersDefaultSource) {
    FMeter& m = OpenWindow();
    for (const Microphone& chosen : {kMic2, kMic1}) {
        SCOPED_TRACE(chosen.name);
        ASSERT_TRUE(server_->SetDefaultSource(chosen.name));
        int rate = 0;
        const std::vector<float> take = Take(m, &rate);
        ASSERT_GT(take.size(), static_cast<std::size_t>(rate / 2)) << "no take of half a second was saved";
        EXPECT_EQ(rate, 11025);
        EXPECT_NEAR(test::ToneFrequency(take, rate), chosen.hertz, chosen.hertz * 0.01);
        const std::vector<double> found = FoundFrequencies();
        ASSERT_FALSE(found.empty()) << "the analysis found no note";
        for (double f : found) {
            EXPECT_NEAR(f, chosen.hertz, chosen.hertz * 0.03);
        }
    }
    EXPECT_TRUE(dialogs.MessageTexts().empty());
}

// A default that no input of the toolkit's stands for (the output's monitor,
// which Qt does not list as an input) leaves the toolkit's own default.
TEST_F(DefaultInputTest, ADefaultThatIsNoInputFallsBackToTheToolkitsDefault) {
    FMeter& m = OpenWindow();
    ASSERT_TRUE(server_->SetDefaultSource(QString::fromLatin1(test::PulseServer::SinkName) + ".monitor"));
    const QAudioDevice fallback = QMediaDevices::defaultAudioInput();
    const Microphone expected = fallback.id() == kMic2.name ? kMic2 : kMic1;
    int rate = 0;
    const std::vector<float> take = Take(m, &rate);
    ASSERT_GT(take.size(), static_cast<std::size_t>(rate / 2));
    EXPECT_NEAR(test::ToneFrequency(take, rate), expected.hertz, expected.hertz * 0.01);
}

// Without any microphone the take says it cannot record, as before.
TEST_F(DefaultInputTest, WithoutAnyInputTheTakeSaysItCannotRecord) {
    QString modules;
    ASSERT_TRUE(server_->Pactl({"list", "short", "modules"}, &modules));
    std::vector<QString> sines;
    for (const QString& line : modules.split('\n')) {
        if (line.contains(QStringLiteral("module-sine-source"))) {
            sines.push_back(line.section('\t', 0, 0));
        }
    }
    ASSERT_EQ(sines.size(), 2u);
    for (const QString& index : sines) {
        ASSERT_TRUE(server_->Pactl({"unload-module", index}));
    }
    RunEventsUntil([] { return QMediaDevices::audioInputs().isEmpty(); }, 3000);
    ASSERT_TRUE(QMediaDevices::audioInputs().isEmpty());

    FMeter& m = OpenWindow();
    dialogs.QueueMessage(MsgResult::Ok);
    int rate = 0;
    EXPECT_TRUE(Take(m, &rate).empty());
    EXPECT_EQ(dialogs.MessageTexts(), (std::vector<QString>{QString::fromLatin1(CannotRecordText)}));

    // The microphones back, for the tests after this one in the same process.
    for (const Microphone& mic : {kMic1, kMic2}) {
        ASSERT_TRUE(server_->Pactl({"load-module", "module-sine-source", QStringLiteral("source_name=%1").arg(mic.name),
                                    QStringLiteral("frequency=%1").arg(mic.hertz)}));
    }
    RunEventsUntil([] { return ToolkitLists(kMic1.name) && ToolkitLists(kMic2.name); }, 3000);
}

// The question to the server itself: its answer follows the default, and a
// server that does not answer costs no more than the timeout.
TEST_F(DefaultInputTest, TheServerNamesItsDefaultSourceOrNothingInTime) {
    EXPECT_EQ(PulseDefaultSourceName(), QByteArray(kMic2.name));
    ASSERT_TRUE(server_->SetDefaultSource(kMic1.name));
    EXPECT_EQ(PulseDefaultSourceName(), QByteArray(kMic1.name));
    ASSERT_TRUE(server_->SetDefaultSource(kMic2.name));

    QElapsedTimer waited;
    ASSERT_TRUE(server_->Hold());
    waited.start();
    const QByteArray held = PulseDefaultSourceName(300);
    const qint64 heldMs = waited.elapsed();
    ASSERT_TRUE(server_->Release());
    EXPECT_TRUE(held.isEmpty());
    EXPECT_GE(heldMs, 290);
    EXPECT_LT(heldMs, 800);
    EXPECT_EQ(PulseDefaultSourceName(), QByteArray(kMic2.name)) << "the server answers again once released";

    // No server at all: the answer is at once.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", QFile::encodeName("unix:" + TempPath("no-socket")));
    waited.restart();
    const QByteArray none = PulseDefaultSourceName(2000);
    const qint64 noneMs = waited.elapsed();
    qputenv("PULSE_SERVER", server);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_LT(noneMs, 500);
}

}  // namespace
}  // namespace nuvelo
