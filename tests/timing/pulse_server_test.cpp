// The sound tests' own PulseAudio server: it comes up with the asked-for
// sources and default, records what its output plays, can be held and let go,
// and leaves no process and no file behind.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/pulse_server.h"
#include "support/sound_check.h"
#include "support/test_env.h"
#include "transcribe/wave_maker.h"

namespace nuvelo {
namespace {

class PulseServerTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        if (const QString why = test::PulseServer::Missing(); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
    }

    // The server's folder, from its socket's path.
    static QString FolderOf(const test::PulseServer& server) {
        return QFileInfo(server.ServerString().mid(QStringLiteral("unix:").size())).path();
    }

    // The processes whose command line names `text`.
    static int ProcessesNaming(const QString& text) {
        int count = 0;
        QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (processes.hasNext()) {
            QFile commandLine(processes.next() + "/cmdline");
            if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(text.toLocal8Bit())) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(PulseServerTest, AnswersWithItsSourcesAndLeavesNothingBehind) {
    QString folder;
    const QString capture = TempPath("capture.wav");
    {
        test::PulseServer server({{"mic1", 440}, {"mic2", 660}}, "mic2");
        ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
        folder = FolderOf(server);
        QString info;
        ASSERT_TRUE(server.Pactl({"info"}, &info));
        EXPECT_TRUE(info.contains(QStringLiteral("Default Source: mic2"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Default Sink: nullsink"))) << info.toStdString();
        QString sources;
        ASSERT_TRUE(server.Pactl({"list", "short", "sources"}, &sources));
        for (const char* name : {"mic1", "mic2", "nullsink.monitor"}) {
            EXPECT_TRUE(sources.contains(QString::fromLatin1(name))) << name;
        }
        EXPECT_EQ(ProcessesNaming(folder), 1) << "the server, and no helper";
        EXPECT_TRUE(server.StartCapture(capture));
        EXPECT_EQ(ProcessesNaming(capture), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ProcessesNaming(folder), 0);
    EXPECT_EQ(ProcessesNaming(capture), 0);
    int rate = 0;
    EXPECT_FALSE(test::ReadMono(capture, &rate).empty()) << "the capture was completed";
}

// What the output plays reaches the capture of its monitor, and a capture of
// a microphone holds its tone; each file is complete once stopped.
TEST_F(PulseServerTest, CapturesTheOutputAndAnySource) {
    test::PulseServer server({{"mic2", 660}});
    ASSERT_TRUE(server.Ok()) << server.Error().toStdString();

    const QString played = TempPath("played.wav");
    ASSERT_TRUE(test::WriteU8Wave(played, test::Samples({{550, 1.0}})));
    const QString heard = TempPath("heard.wav");
    ASSERT_TRUE(server.StartCapture(heard));
    QProcess paplay;
    paplay.setProcessEnvironment(server.ClientEnvironment());
    paplay.start(QStringLiteral("paplay"), {played});
    ASSERT_TRUE(paplay.waitForFinished(10000));
    EXPECT_EQ(paplay.exitCode(), 0);
    ASSERT_TRUE(server.StopCapture());
    int rate = 0;
    const std::vector<float> output = test::ReadMono(heard, &rate);
    ASSERT_GT(output.size(), static_cast<std::size_t>(rate)) << "a second played, more captured";
    // The tone sits somewhere in the capture: measure the loud stretch.
    std::size_t first = 0;
    while (first < output.size() && std::abs(output[first]) < 0.2f) {
        ++first;
    }
    std::size_t last = output.size();
    while (last > first && std::abs(output[last - 1]) < 0.2f) {
        --last;
    }
    ASSERT_GT(last - first, static_cast<std::size_t>(rate * 0.9));
    EXPECT_NEAR(test::ToneFrequency({output.begin() + static_cast<std::ptrdiff_t>(first),
                                     output.begin() + static_cast<std::ptrdiff_t>(last)},
                                    rate),
                550, 5);

    const QString mic = TempPath("mic.wav");
    ASSERT_TRUE(server.StartCapture(mic, QStringLiteral("mic2")));
    EXPECT_FALSE(server.StartCapture(TempPath("second.wav"))) << "one capture at a time";
    QThread::msleep(300);
    ASSERT_TRUE(server.StopCapture());
    EXPECT_FALSE(server.StopCapture()) << "nothing left to stop";
    const std::vector<float> tone = test::ReadMono(mic, &rate);
    ASSERT_FALSE(tone.empty());
    EXPECT_NEAR(test::ToneFrequency(tone, rate), 660, 5);
}

TEST_F(PulseServerTest, AHeldServerAnswersNothingUntilReleased) {
    test::PulseServer server;
    ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
    ASSERT_TRUE(server.Hold());
    EXPECT_FALSE(server.Hold()) << "already held";
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(server.Pactl({"info"}, nullptr, 400));
    EXPECT_GE(waited.elapsed(), 390);
    ASSERT_TRUE(server.Release());
    EXPECT_FALSE(server.Release()) << "not held";
    EXPECT_TRUE(server.Pactl({"info"}));

    // Held at its end, it still goes, and its folder with it.
    ASSERT_TRUE(server.Hold());
}

TEST_F(PulseServerTest, AServerThatCannotStartSaysWhy) {
    // Above half the sampling rate: the module refuses it, and the server its
    // start.
    test::PulseServer server({{"mic1", 30000}});
    EXPECT_FALSE(server.Ok());
    EXPECT_TRUE(server.Error().contains(QStringLiteral("module-sine-source"))) << server.Error().toStdString();
    EXPECT_FALSE(server.StartCapture(TempPath("none.wav")));
}

}  // namespace
}  // namespace nuvelo
