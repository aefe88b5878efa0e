// The recording part of a take without its window: what the end-of-recording
// timer, the stop buttons and the close do with the recorder, the files and
// the window's steps.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/wave_player.h"
#include "support/test_env.h"
#include "transcribe/take.h"
#include "wave_maker.h"

namespace nuvelo {
namespace {

// The recorder and the player are file-backed players on the shared clock, and the recorder takes
// heard.wav as its input. Each hook appends a word to steps, so a test can compare the order of
// the window's steps.
class TakeEndTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        const QString heard = TempPath("heard.wav");
        ASSERT_TRUE(test::WriteU8Wave(heard, test::Samples({{440, 0.5}})));
        recorder.SetRecordingSource(heard);
        devices.Recorder = &recorder;
        devices.Player = &player;
        // The path a take is saved to; Begin makes it the current wave through MakeCurrent.
        files.RecordingWave = TempPath("Tmp.Wav");
        files.FoundNotes = TempPath("tmp2");
        // Found notes written in advance, so that a successful Begin can be seen emptying them and
        // a failed one keeping them.
        ASSERT_TRUE(test::WriteFileBytes(files.FoundNotes, "0,100,440,69\r\n"));
        hooks.SetLamp = [this](bool red) { steps.push_back(red ? "lamp red" : "lamp green"); };
        hooks.ArmEndTimer = [this] { steps.push_back("arm timer"); };
        hooks.StopEndTimer = [this] { steps.push_back("stop timer"); };
        // Also stores the path, so the test can see which file Begin made current.
        hooks.MakeCurrent = [this](const QString& path) {
            steps.push_back("current");
            files.CurrentWave = path;
        };
        hooks.CannotRecord = [this] { steps.push_back("cannot record"); };
        hooks.ShowWave = [this] { steps.push_back("show"); };
        hooks.LetEventsRun = [this] { steps.push_back("events"); };
        hooks.Analyse = [this] { steps.push_back("analyse"); };
    }
    // The command names from a device's log, in the order they were issued.
    QStringList Commands(const FileWavePlayer& device) const {
        QStringList out;
        for (const auto& e : device.Log()) {
            out << e.command;
        }
        return out;
    }

    FileWavePlayer recorder{clock};
    FileWavePlayer player{clock};
    TakeDevices devices;
    TakeFiles files;
    TakeHooks hooks;
    std::vector<std::string> steps;
    // One Take object is used across Begin and every End call, so a leftover timer tick after the
    // take meets the ended state.
    Take take;
};

// Begin turns the lamp red, makes the take current, arms the timer and empties the found notes.
// The timer's End then stops the timer, turns the lamp green, shows the wave, lets events run and
// analyses the take, in that order.
TEST_F(TakeEndTest, TheTimerSavesShowsAndAnalysesTheTakeThenGivesItToThePlayer) {
    ASSERT_TRUE(take.Begin(devices, files, hooks));
    EXPECT_EQ(steps, (std::vector<std::string>{"lamp red", "current", "arm timer"}));
    EXPECT_EQ(files.CurrentWave, files.RecordingWave);
    EXPECT_EQ(QFileInfo(files.FoundNotes).size(), 0);
    EXPECT_TRUE(take.Recording());
    steps.clear();

    take.End(devices, files, hooks);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"stop timer", "lamp green", "show", "events", "analyse"}));
    EXPECT_FALSE(take.Recording());
    // Taken from the last "Record" on, so that commands the recorder got before recording do not
    // count.
    EXPECT_EQ(Commands(recorder).mid(Commands(recorder).lastIndexOf("Record")),
              (QStringList{"Record", "Stop", "Save", "Close"}));
    EXPECT_TRUE(QFile::exists(files.RecordingWave));
    EXPECT_TRUE(player.IsOpen());
    // The player ends with Close then Open, so it holds the saved take afterwards.
    EXPECT_EQ(Commands(player).mid(Commands(player).size() - 2), (QStringList{"Close", "Open"}));

    // A tick left over from the ended take only stops its timer.
    steps.clear();
    // A second End finds no take running and only stops its timer.
    take.End(devices, files, hooks);
    EXPECT_EQ(steps, (std::vector<std::string>{"stop timer"}));
}

// The ways a take ends before its timer does.
struct EarlyEnd {
    const char* name;
    // Receives the take and the fixture's devices, files and hooks, and ends the running take in
    // one way.
    std::function<void(Take&, const TakeDevices&, const TakeFiles&, const TakeHooks&)> end;
    // Whether that way saves the recording to files.RecordingWave.
    bool saved;
};

void PrintTo(const EarlyEnd& e, std::ostream* os) { *os << e.name; }

class TakeEarlyEndTest : public TakeEndTest, public ::testing::WithParamInterface<EarlyEnd> {};

// After any early end, the take is no longer recording, it saves only when the case says so, and a
// later timer tick neither analyses nor touches the player.
TEST_P(TakeEarlyEndTest, EndsTheTakeWithoutAnalysisAndTheTimerDoesNothingAfter) {
    ASSERT_TRUE(take.Begin(devices, files, hooks));
    // Counted after Begin, so the check after the late tick sees any player command that the tick
    // would add.
    const int playerCommands = static_cast<int>(player.Log().size());
    GetParam().end(take, devices, files, hooks);
    EXPECT_FALSE(take.Recording());
    EXPECT_EQ(Commands(recorder).contains("Save"), GetParam().saved);
    EXPECT_EQ(QFile::exists(files.RecordingWave), GetParam().saved);

    steps.clear();
    take.End(devices, files, hooks);
    EXPECT_EQ(steps, (std::vector<std::string>{"stop timer"}));
    EXPECT_EQ(static_cast<int>(player.Log().size()), playerCommands);
}

// Only the stop button saves; the recorder's own stop and the window's close end the take without
// a file.
INSTANTIATE_TEST_SUITE_P(
    Ends, TakeEarlyEndTest,
    ::testing::Values(
        EarlyEnd{"StopButton",
                 [](Take& t, const TakeDevices& d, const TakeFiles& f, const TakeHooks& h) { t.Stop(d, f, h); },
                 true},
        EarlyEnd{"RecorderStop",
                 [](Take& t, const TakeDevices& d, const TakeFiles&, const TakeHooks& h) {
                     t.RecorderStop(d.Recorder, h);
                 },
                 false},
        EarlyEnd{"WindowClosed",
                 [](Take& t, const TakeDevices& d, const TakeFiles&, const TakeHooks&) { t.Drop(d.Recorder); },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// A stop with no take running only stops the timer and turns the lamp green; the recorder gets no
// command and no file is written.
TEST_F(TakeEndTest, TheStopButtonWithoutATakeSavesNothing) {
    take.Stop(devices, files, hooks);
    EXPECT_EQ(steps, (std::vector<std::string>{"stop timer", "lamp green"}));
    EXPECT_TRUE(recorder.Log().empty());
    EXPECT_FALSE(QFile::exists(files.RecordingWave));
}

// When the recorder cannot record, Begin returns false after stopping the timer, turning the lamp
// green and reporting it. The found notes stay filled, unlike after a successful Begin.
TEST_F(TakeEndTest, ARecorderThatCannotRecordKeepsTheFoundNotesAndSaysSo) {
    recorder.SetCanRecord(false);
    EXPECT_FALSE(take.Begin(devices, files, hooks));
    EXPECT_EQ(steps, (std::vector<std::string>{"stop timer", "lamp green", "cannot record"}));
    EXPECT_FALSE(take.Recording());
    EXPECT_GT(QFileInfo(files.FoundNotes).size(), 0);
}

}  // namespace
}  // namespace nuvelo
