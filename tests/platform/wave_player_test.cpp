/*
 * Tests the wave player layer: WaveFileLengthMs reading a length from a file header, and
 * FileWavePlayer, whose position follows a FakeClock and which logs commands and simulates
 * recording by copying a source file. The Qt player is checked on missing files and missing audio
 * devices. SetUp writes a 2 s, 11025 Hz, mono unsigned 8-bit sine that most tests play.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <cmath>
#include <sndfile.h>
#include <vector>

#include "platform/wave_player.h"
#include "support/test_env.h"

using namespace nuvelo;

namespace {

// Writes a sine of the given length; format is a libsndfile subtype.
bool WriteSine(const QString& path, int rate, int channels, int format, double seconds) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    // Rounds to whole frames: 1.5 s at 44100 Hz is 66150 frames. Every channel gets the same
    // 0.3-amplitude sample.
    const auto frames = static_cast<sf_count_t>(std::llround(seconds * rate));
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            data[static_cast<size_t>(i * channels + c)] = static_cast<float>(0.3 * std::sin(i * 0.1));
        }
    }
    // The file is closed even after a short write, and success needs both a full write and a clean
    // close.
    const bool ok = sf_writef_float(file, data.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

class WavePlayerTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        wav = TempPath("two-seconds.wav");
        // 2.0 s at 11025 Hz is 22050 frames, which reads back as 2000 ms.
        ASSERT_TRUE(WriteSine(wav, 11025, 1, SF_FORMAT_PCM_U8, 2.0));
    }
    QString wav;
};

TEST_F(WavePlayerTest, WaveFileLengthReadsTheHeader) {
    ASSERT_TRUE(WriteSine(TempPath("stereo16.wav"), 44100, 2, SF_FORMAT_PCM_16, 1.5));
    ASSERT_TRUE(test::WriteFileBytes(TempPath("empty.wav"), {}));
    ASSERT_TRUE(test::WriteFileBytes(TempPath("text.wav"), "RIFF but not really a wave file\r\n"));
    // Keeps only the first 30 bytes of a valid file, so its header is cut short.
    QByteArray truncated = test::ReadFileBytes(wav).left(30);
    ASSERT_TRUE(test::WriteFileBytes(TempPath("truncated.wav"), truncated));

    EXPECT_EQ(WaveFileLengthMs(wav), 2000);
    EXPECT_EQ(WaveFileLengthMs(TempPath("stereo16.wav")), 1500);
    // Each unreadable file, and a missing one, gives no length rather than 0.
    for (const char* bad : {"empty.wav", "text.wav", "truncated.wav", "missing.wav"}) {
        EXPECT_EQ(WaveFileLengthMs(TempPath(bad)), std::nullopt) << bad;
    }
}

// Commands still run and are logged after a failed open: Open, Play, Stop, Close and Close again
// make five entries, and SetFile is not among them. Time passing moves nothing.
TEST_F(WavePlayerTest, MissingFileFailsQuietlyAndCommandsDoNothing) {
    FileWavePlayer player(clock);
    player.SetFile(TempPath("missing.wav"));
    EXPECT_FALSE(player.Open());
    player.Play(100);
    clock.Advance(1.0);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.PositionMs(), 0);
    EXPECT_EQ(player.LengthMs(), 0);
    player.Stop();
    player.Close();
    player.Close();
    ASSERT_EQ(player.Log().size(), 5u);
    EXPECT_EQ(player.Log()[1].command, "Play");
    EXPECT_EQ(player.Log()[1].fromMs, 100);
}

TEST_F(WavePlayerTest, PositionFollowsTheClockAndStopKeepsIt) {
    FileWavePlayer player(clock);
    player.SetFile(wav);
    ASSERT_TRUE(player.Open());
    EXPECT_EQ(player.LengthMs(), 2000);

    struct Step {
        const char* what;
        std::function<void()> act;
        int positionMs;
        bool playing;
    };
    // The steps build on each other. A pause holds 500 through the idle second, and resuming adds
    // 250 for 750. Stop keeps 750, where Rewind goes to 0. Play(1800) plus 0.1 s gives 1900, and
    // 0.5 s more stops at the 2000 ms end. Play(5000) does not start. A new file name leaves the
    // open file playing, 0 to 100, until Close resets everything.
    const std::vector<Step> steps = {
        {"play", [&] { player.Play(); }, 0, true},
        {"0.5 s later", [&] { clock.Advance(0.5); }, 500, true},
        {"pause", [&] { player.Pause(); }, 500, false},
        {"paused 1 s", [&] { clock.Advance(1.0); }, 500, false},
        {"go on", [&] { player.Play(); clock.Advance(0.25); }, 750, true},
        {"stop keeps the place", [&] { player.Stop(); clock.Advance(1.0); }, 750, false},
        {"play from 1800", [&] { player.Play(1800); clock.Advance(0.1); }, 1900, true},
        {"runs off the end", [&] { clock.Advance(0.5); }, 2000, false},
        {"start beyond the end", [&] { player.Play(5000); }, 2000, false},
        {"rewind", [&] { player.Rewind(); }, 0, false},
        {"new file name waits for a reopen", [&] { player.SetFile(TempPath("missing.wav")); player.Play(); clock.Advance(0.1); }, 100, true},
        {"close", [&] { player.Close(); }, 0, false},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(player.PositionMs(), s.positionMs) << s.what;
        EXPECT_EQ(player.IsPlaying(), s.playing) << s.what;
    }
    EXPECT_FALSE(player.IsOpen());
}

// The start delay moves the sound, as the output latency moves the notes,
// not the position: a pause and a resume, landing as late as the play did,
// lose nothing and repeat nothing.
TEST_F(WavePlayerTest, AStartDelayLeavesThePositionWithTheCommands) {
    FileWavePlayer player(clock);
    player.SetFile(wav);
    player.SetStartDelayMs(20);
    ASSERT_TRUE(player.Open());
    player.Play(1000);
    clock.Advance(0.015);
    EXPECT_EQ(player.PositionMs(), 1015);
    clock.Advance(0.105);
    player.Pause();
    clock.Advance(1.0);
    player.Play();
    clock.Advance(0.030);
    // Position counts from the commands, not from when the sound starts: 1000 + 15 = 1015. It
    // reaches 1120 at the pause, holds through the second, and adds 30 after the resume for 1150.
    EXPECT_EQ(player.PositionMs(), 1150);
}

TEST_F(WavePlayerTest, RecordCapturesThePreparedFile) {
    FileWavePlayer recorder(clock);
    // Save writes the bytes of this source file, but only once a recording has been made.
    recorder.SetRecordingSource(wav);
    const QString out = WorkPath("Tmp.Wav");
    EXPECT_FALSE(recorder.Save(out)) << "nothing recorded yet";

    recorder.SetFile(out);
    // Open fails because the target file does not exist yet; recording does not need it open.
    EXPECT_FALSE(recorder.Open()) << "a new file does not exist yet";
    ASSERT_TRUE(recorder.CanRecord());
    ASSERT_TRUE(recorder.Record());
    clock.Advance(2.0);
    recorder.Stop();
    ASSERT_TRUE(recorder.Save(out));
    EXPECT_EQ(test::ReadFileBytes(out), test::ReadFileBytes(wav));
    recorder.Close();

    // With saving set to fail, Save refuses even after a full Record and Stop.
    recorder.SetSaveFails(true);
    ASSERT_TRUE(recorder.Record());
    recorder.Stop();
    EXPECT_FALSE(recorder.Save(TempPath("again.wav")));

    recorder.SetCanRecord(false);
    EXPECT_FALSE(recorder.CanRecord());
    EXPECT_FALSE(recorder.Record());
}

TEST_F(WavePlayerTest, QtPlayerFailsCleanlyWithoutFileOrDevice) {
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    // Qt's audio classes need an application object. argc and argv must stay valid as long as it
    // does.
    QCoreApplication app(argc, argv);
    auto player = CreateQtWavePlayer(clock);
    player->SetFile(TempPath("missing.wav"));
    EXPECT_FALSE(player->Open());
    player->Play(0);
    player->Pause();
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->PositionMs(), 0);
    EXPECT_FALSE(player->Save(TempPath("nothing.wav"))) << "nothing was recorded";

    player->SetFile(wav);
    // The result depends on the machine. With no outputs, Open must fail; with outputs, the length
    // is checked only if Open succeeds.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_FALSE(player->Open());
    } else if (player->Open()) {
        EXPECT_EQ(player->LengthMs(), 2000);
        EXPECT_EQ(player->PositionMs(), 0);
    }
    // Recording is checked only on a machine with no audio inputs, where it must be refused.
    if (QMediaDevices::audioInputs().isEmpty()) {
        EXPECT_FALSE(player->CanRecord());
        EXPECT_FALSE(player->Record());
    }
    player->Close();
    EXPECT_FALSE(player->IsOpen());
}

}  // namespace
