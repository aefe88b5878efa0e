// The count-in and the length of a take on the real clock and the real event
// loop: the clicks one beat apart and the take as long as its set length, as
// the sent messages and the recorder's commands are timed.
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/fmeter_load.h"
#include "forms/fmeter.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/font_registry.h"
#include "platform/midi_out_recording.h"
#include "platform/wave_player.h"
#include "support/qt_app.h"
#include "support/test_env.h"
#include "transcribe/wave_maker.h"

namespace nuvelo {
namespace {

class CountInTimingTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        test::EnsureQtApplication();
        AppServices services;
        services.platform = Platform{&port, &recording, &dialogs, &realClock, &realPump};
        services.MakeWavePlayer = [this] { return std::make_unique<FileWavePlayer>(realClock); };
        services.Fonts = &fonts;
        app = std::make_unique<Application>(services, Edition{"B Nazanin", "Nuvelo6-F"});
    }

    void TearDown() override {
        app.reset();
        PlatformTest::TearDown();
    }

    // Runs the window's events until `done` or the time is up.
    static void RunEventsUntil(const std::function<bool()>& done, int maxMs) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < maxMs) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }

    std::vector<double> ClickTimes() const {
        std::vector<double> times;
        for (const auto& m : port.Messages()) {
            if (m.status == 0x96 && m.data1 == 69 && m.data2 > 0) {
                times.push_back(m.time);
            }
        }
        return times;
    }

    double RecorderTime(const char* command) const {
        for (const auto& event : recording.Log()) {
            if (event.command == command) {
                return event.time;
            }
        }
        return -1;
    }

    SystemClock realClock;
    QtEventPump realPump;
    RecordingMidiOut port{realClock};
    FileWavePlayer recording{realClock};
    QtFontRegistry fonts;
    std::unique_ptr<Application> app;
};

TEST_F(CountInTimingTest, BothTimersKeepToTheMillisecond) {
    const FMeter& m = app->FMeterWindow();
    EXPECT_EQ(m.TimerCounter->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(m.Timer1->timerType(), Qt::PreciseTimer);
}

// How late a precise timer of the test's own wakes at the worst, in ms: a
// machine that cannot wake this test on time cannot time its clicks either.
double WorstWakeLatenessMs() {
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer waited;
        QEventLoop loop;
        QTimer::singleShot(20, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        waited.start();
        loop.exec();
        worst = std::max(worst, waited.nsecsElapsed() / 1e6 - 20);
    }
    return worst;
}

// A coarse timer may fire up to 5 % of its interval early or late, and it
// prefers to wake at round fractions of a second: at tempo 70 (a beat of
// 857 ms) and a take of 870 ms that puts it tens of ms off. These timers are
// held to a few ms on an idle machine.
TEST_F(CountInTimingTest, ClicksFallOnTheBeatAndTheTakeLastsItsLength) {
    const double latenessBefore = WorstWakeLatenessMs();
    ShowTranscriptionWindow(*app);
    FMeter& m = app->FMeterWindow();
    m.HSTempo->setValue(70);
    // Short clicks, so that no click waits out the one before it.
    app->Playback.Tempo.PlayTempo = 480;
    m.ComboMeas->setEditText(QStringLiteral("0.5"));
    const int beatMs = 857;
    const int takeMs = m.Timer1->interval();
    ASSERT_EQ(takeMs, 870);
    // Silence: no notes are found, so none are played after the take.
    ASSERT_TRUE(test::WriteU8Wave(TempPath("heard.wav"), test::Samples({{0, 0.3}})));
    recording.SetRecordingSource(TempPath("heard.wav"));
    port.ClearMessages();

    m.CmdReady->click();
    RunEventsUntil([&] { return RecorderTime("Save") >= 0; }, 10000);

    const std::vector<double> clicks = ClickTimes();
    ASSERT_EQ(clicks.size(), 3u);
    const double recordAt = RecorderTime("Record");
    const double savedAt = RecorderTime("Save");
    ASSERT_GE(recordAt, 0);
    ASSERT_GE(savedAt, 0);
    const double worstLateness = std::max(latenessBefore, WorstWakeLatenessMs());
    if (worstLateness > 2) {
        GTEST_SKIP() << "the machine woke a timer " << worstLateness << " ms late; the timer types are checked instead";
    }
    const std::vector<double> beats = {clicks[1] - clicks[0], clicks[2] - clicks[1], recordAt - clicks[2]};
    for (double beat : beats) {
        EXPECT_NEAR(beat * 1000, beatMs, 6);
    }
    EXPECT_NEAR((savedAt - recordAt) * 1000, takeMs, 6);
}

}  // namespace
}  // namespace nuvelo
