// The transport: Play, Pause and Stop as the buttons drive them around a
// running player, the played-along recording, the count-in and pedal toggles.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/timing_priority.h"
#include "playback/transport.h"
#include "picture/render_gate.h"
#include "player_fixture.h"
#include "support/sound_check.h"

using namespace nuvelo;
using namespace nuvelo::test;

namespace {

// Tests drive the transport buttons against the fixture player, whose fake port, wave log, clock
// and event pump record what each press did. A Play click returns only once its playback has
// ended, so presses that belong inside a playback are hooked onto the pump's event passes through
// At and run there. Shown flattens the host's flags, images, shared booleans and pause label into
// one string, so a whole transport state is compared at once. The fixture's fileChosen and
// scorePath are read through the context's lambdas at each press, so tests set them before
// clicking.
class TransportTest : public PlayerTest {
protected:
    // Four notes, so a playback that runs to its end gives four note-ons.
    void SetUp() override {
        PlayerTest::SetUp();
        SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8), NoteLine(4, 3, 8)});
        // As the view preparation leaves the transport: stopped, nothing playing.
        state.Transport.IsPlaying = false;
        SetTransportStoppedState(host);
    }

    // Runs `action` at the n-th (from 0) event pass of the kind.
    void At(PumpPoint kind, int n, std::function<void()> action) {
        // The counter sits behind a shared pointer so the predicate, copied into the pump, keeps
        // its count across passes. The post-increment compares before counting, so n = 0 fires on
        // the first matching pass and never again, because the count then passes n.
        auto seen = std::make_shared<int>(0);
        pump.At([kind, n, seen](int, PumpPoint point) { return point == kind && (*seen)++ == n; },
                std::move(action));
    }

    // The transport as one line: the holder's flags, each image's enabled
    // state and border, the shared booleans and the "Pause" label.
    std::string Shown() const {
        // An image reads "enabled/border"; for example, an enabled image without a border gives
        // "1/0".
        const auto image = [](const PlaybackHost::TransportImage& i) {
            return std::to_string(int(i.Enabled)) + "/" + std::to_string(i.Border);
        };
        const TransportState& t = state.Transport;
        // The flags are Play, Pause and Stop in that order, so "011" means Play is disabled while
        // Pause and Stop are enabled.
        return "flags " + std::to_string(int(host.PlayEnabled)) + std::to_string(int(host.PauseEnabled)) +
               std::to_string(int(host.StopEnabled)) + " play " + image(host.PlayCmd) + " pause " +
               image(host.PauseCmd) + " stop " + image(host.StopCmd) + " paused " + std::to_string(int(t.IsPaused)) +
               " stopReq " + std::to_string(int(t.StopRequested)) + " label " +
               std::to_string(int(host.PauseLabelVisible));
    }

    int NoteOnCount() const { return static_cast<int>(NoteOns().size()); }

    std::vector<std::string> WaveCommands() const {
        std::vector<std::string> out;
        for (const auto& e : wave.Log()) {
            out.push_back(e.command.toStdString());
        }
        return out;
    }

    int WaveCount(const char* command) const {
        const auto commands = WaveCommands();
        return static_cast<int>(std::count(commands.begin(), commands.end(), command));
    }

    // A score opened beside its recording at the speed 60.
    void ScoreWithRecording(const QString& recordingName = "Shur-T60.Wav") {
        score.ScoreFileName = TempPath("Shur.ZEL");
        scorePath = score.ScoreFileName;
        state.Tempo.ShownTempo = 60;
        // Ten seconds of silence under the score's name and the speed 60 set here, beside the
        // score, where the transport looks for the recording.
        ASSERT_TRUE(WriteSilentWav(TempPath(recordingName), 10.0));
    }

    bool fileChosen = true;
    // Open's ScorePath: the score last opened.
    QString scorePath;
    // The lambdas are read at each press, so changing fileChosen or scorePath between cases takes
    // effect on the next click.
    TransportContext transport{player, [this] { return fileChosen; }, [this] { return scorePath; }};
};

TEST_F(TransportTest, EachButtonSetsTheTransportItsStateCalls) {
    struct Case {
        const char* name;
        std::vector<void (*)(TransportContext&)> presses;
        std::string shown;
    };
    const Case cases[] = {
        {"playing", {}, "flags 011 play 0/1 pause 1/0 stop 1/0 paused 0 stopReq 0 label 0"},
        {"pause", {PauseCmd_Click}, "flags 101 play 1/0 pause 0/1 stop 1/0 paused 1 stopReq 0 label 1"},
        {"pause, play", {PauseCmd_Click, PlayCmd_Click},
         "flags 011 play 0/1 pause 1/0 stop 1/0 paused 0 stopReq 0 label 0"},
        {"stop", {StopCmd_Click}, "flags 100 play 1/0 pause 0/0 stop 0/1 paused 0 stopReq 1 label 0"},
        // The pause stays: the paused player sees the stop in its pause loop.
        {"pause, stop", {PauseCmd_Click, StopCmd_Click},
         "flags 100 play 1/0 pause 0/0 stop 0/1 paused 1 stopReq 1 label 0"},
    };
    // Each case runs a full playback. Its presses come in the first note's pass, the state is
    // taken there, and a Stop then ends the playback so the next case starts stopped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port.ClearMessages();
        std::string during;
        // The presses come while the first note is being sounded.
        At(PumpPoint::SoundNote, 0, [&] {
            for (auto press : c.presses) {
                press(transport);
            }
            during = Shown();
            StopCmd_Click(transport);
        });
        PlayCmd_Click(transport);
        EXPECT_EQ(during, c.shown);
        ExpectStopped();
        // The stop comes during the first note's pass, so at most two note-ons go out even when a
        // case resumes before stopping.
        EXPECT_LE(NoteOnCount(), 2);
    }
}

TEST_F(TransportTest, PauseThenPlayGoesOnWithoutReopeningTheRecording) {
    ScoreWithRecording();
    host.PlayWavBorder = 1;
    // Pause during the second note's pass, and resume on the third pass of the pause loop, after
    // reading the label while paused.
    At(PumpPoint::SoundNote, 1, [&] { PauseCmd_Click(transport); });
    bool labelDuringPause = false;
    At(PumpPoint::PauseLoop, 2, [&] {
        labelDuringPause = host.PauseLabelVisible;
        PlayCmd_Click(transport);
    });
    PlayCmd_Click(transport);

    EXPECT_TRUE(labelDuringPause);
    EXPECT_FALSE(host.PauseLabelVisible);
    EXPECT_EQ(NoteOnCount(), 4);
    // One Open and one Pause show that the resume played the open recording on, without reopening
    // it.
    EXPECT_EQ(WaveCount("Open"), 1);
    EXPECT_EQ(WaveCount("Pause"), 1);
    // Opened and played at the click, played again from the first note, once
    // more on resuming; stopped and closed at the end.
    const std::vector<std::string> commands = WaveCommands();
    // The command right after the first Pause must be the resume's Play.
    const auto pause = std::find(commands.begin(), commands.end(), "Pause");
    ASSERT_NE(pause, commands.end());
    EXPECT_EQ(*(pause + 1), "Play");
    EXPECT_EQ(commands.back(), "Close");
    ExpectStopped();
}

TEST_F(TransportTest, PauseThenStopEndsThePlayback) {
    // The stop arrives while paused, on the second pass of the pause loop. Only two notes started,
    // and none may be left sounding.
    At(PumpPoint::SoundNote, 1, [&] { PauseCmd_Click(transport); });
    At(PumpPoint::PauseLoop, 1, [&] { StopCmd_Click(transport); });
    PlayCmd_Click(transport);

    EXPECT_EQ(NoteOnCount(), 2);
    EXPECT_TRUE(HangingNotes().empty());
    EXPECT_FALSE(host.PauseLabelVisible);
    EXPECT_EQ(host.StopCmd.Border, 0);
    ExpectStopped();
}

TEST_F(TransportTest, StopWithNothingPlayingStillLetsTheNextPlayStart) {
    // A stop with nothing playing still sends Stop and Close to the recording and leaves stopReq
    // at 1. The Play that follows must still play all four notes, so that request does not hold
    // the next playback back.
    StopCmd_Click(transport);
    EXPECT_EQ(WaveCommands(), (std::vector<std::string>{"Stop", "Close"}));
    EXPECT_EQ(Shown(), "flags 100 play 1/0 pause 0/0 stop 0/1 paused 0 stopReq 1 label 0");
    EXPECT_EQ(NoteOnCount(), 0);

    PlayCmd_Click(transport);
    EXPECT_EQ(NoteOnCount(), 4);
    ExpectStopped();
}

// The notes' waits run at a raised priority where the machine allows one,
// and only for the playback.
TEST_F(TransportTest, APlaybackRunsAtTheTimingPriorityAndGivesItBack) {
    // Policy, priority and process niceness joined as "policy/priority/nice", so one string
    // comparison covers all three.
    const auto scheduling = [] {
        int policy = -1;
        sched_param p{};
        pthread_getschedparam(pthread_self(), &policy, &p);
        return std::to_string(policy) + "/" + std::to_string(p.sched_priority) + "/" +
               std::to_string(getpriority(PRIO_PROCESS, 0));
    };
    const std::string before = scheduling();
    std::string during;
    At(PumpPoint::SoundNote, 0, [&] {
        during = scheduling();
        StopCmd_Click(transport);
    });
    bool allowed = false;
    {
        // The probe lives in its own block, which ends before Play. It only tells whether this
        // machine grants any raised level.
        const TimingPriority probe;
        allowed = probe.Got() != TimingPriority::Level::Unchanged;
    }
    PlayCmd_Click(transport);
    ExpectStopped();
    EXPECT_EQ(scheduling(), before);
    // Where a raise is refused, the state during playback must equal the state before it, so the
    // test holds on either kind of machine.
    if (allowed) {
        EXPECT_NE(during, before);
    } else {
        EXPECT_EQ(during, before);
    }
}

TEST_F(TransportTest, PlayIsRefusedWhileAPlaybackRuns) {
    // Stop enables Play at once; a Play in the same event pass must neither
    // start a second playback nor touch the recording.
    ScoreWithRecording();
    host.PlayWavBorder = 1;
    size_t waveBefore = 0;
    size_t waveAfter = 0;
    // Stop and Play in the same event pass. The wave log's size is taken around the second Play,
    // so any command it sent would show.
    At(PumpPoint::SoundNote, 1, [&] {
        StopCmd_Click(transport);
        waveBefore = wave.Log().size();
        PlayCmd_Click(transport);
        waveAfter = wave.Log().size();
    });
    PlayCmd_Click(transport);

    EXPECT_EQ(waveAfter, waveBefore);
    // The set-up bytes appear once, and there is one Closing pass, so the refused Play began no
    // second playback.
    EXPECT_EQ(CountBytes("B1 21 00"), 1) << "one channel set-up";
    EXPECT_EQ(std::count(pump.Log().begin(), pump.Log().end(), PumpPoint::Closing), 1);
    EXPECT_LE(NoteOnCount(), 2);
    ExpectStopped();
}

TEST_F(TransportTest, TheRecordingPlaysAlongOnlyWhenItCanBeNamed) {
    struct Case {
        const char* name;
        bool chosen;             // "Play Wav" selected
        bool dialogHeldName;     // a file has been chosen in the file dialog
        const char* scoreName;   // the score opened, relative to the temporary folder; empty: none
        const char* fileOnDisk;  // the recording beside the score
        int opens;
        bool open;
    };
    // An Open is tried only when Play Wav is chosen, the dialog holds a name and a score has been
    // opened. The name matches in any letter case. A missing file costs one Open attempt but
    // leaves nothing open.
    const Case cases[] = {
        {"plays along", true, true, "Shur.ZEL", "Shur-T60.Wav", 1, true},
        {"found in any case", true, true, "Shur.ZEL", "shur-t60.WAV", 1, true},
        {"missing file: the score plays alone", true, true, "Shur.ZEL", nullptr, 1, false},
        {"no file chosen in the dialog", true, false, "Shur.ZEL", "Shur-T60.Wav", 0, false},
        {"nothing opened: no name", true, true, "", "Shur-T60.Wav", 0, false},
        {"not chosen", false, true, "Shur.ZEL", "Shur-T60.Wav", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One folder per case, named after the case with spaces turned to underscores and colons
        // removed, so one case's files never meet another's.
        const QString folder = TempPath(QString::fromLatin1(c.name).replace(' ', '_').remove(':'));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The document's own name is another: the score was saved under a new
        // name, or is a new one saved beside the recording.
        scorePath = *c.scoreName ? folder + "/" + c.scoreName : QString();
        score.ScoreFileName = *c.scoreName ? folder + "/Saved As.zel" : folder + "/Shur.ZEL";
        if (c.fileOnDisk) {
            ASSERT_TRUE(WriteSilentWav(folder + "/" + c.fileOnDisk, 10.0));
        }
        state.Tempo.ShownTempo = 60;
        host.PlayWavBorder = c.chosen ? 1 : 0;
        fileChosen = c.dialogHeldName;
        port.ClearMessages();
        const size_t logBefore = wave.Log().size();
        bool openDuringPlayback = false;
        At(PumpPoint::SoundNote, 1, [&] { openDuringPlayback = wave.IsOpen(); });

        PlayCmd_Click(transport);

        int opens = 0;
        // The wave log runs across cases, so only the entries from this case's playback are
        // counted.
        for (size_t i = logBefore; i < wave.Log().size(); ++i) {
            opens += wave.Log()[i].command == "Open";
        }
        EXPECT_EQ(opens, c.opens);
        EXPECT_EQ(openDuringPlayback, c.open);
        EXPECT_EQ(NoteOnCount(), 4);
        EXPECT_FALSE(wave.IsOpen());
    }
}

TEST_F(TransportTest, PlayDuringARenderStartsNeitherThePlayerNorTheRecording) {
    ScoreWithRecording();
    host.PlayWavBorder = 1;
    RenderGate gate;
    player.Gate = &gate;
    {
        // While the render holds the gate, Play must not touch the recording, sound a note or
        // disable itself.
        RenderInProgress rendering(gate);
        PlayCmd_Click(transport);
    }
    EXPECT_TRUE(wave.Log().empty());
    EXPECT_EQ(NoteOnCount(), 0);
    EXPECT_TRUE(host.PlayEnabled);
    EXPECT_FALSE(state.Transport.PlayerActive);
}

TEST_F(TransportTest, PlayWavChosenDuringAPlaybackStartsTheRecordingAtOnce) {
    ScoreWithRecording();
    std::vector<std::string> whenChosen;
    std::vector<std::string> whenReleased;
    // Choosing Play Wav on the second note closes and reopens the recording and plays it from 0 ms
    // straight away.
    At(PumpPoint::SoundNote, 1, [&] {
        const size_t before = wave.Log().size();
        port.ClearMessages();
        PlayWav_Click(transport);
        for (size_t i = before; i < wave.Log().size(); ++i) {
            whenChosen.push_back(wave.Log()[i].command.toStdString());
        }
        EXPECT_EQ(host.PlayWavBorder, 1);
        EXPECT_EQ(wave.Log().back().fromMs, 0);
        // The instrument tail: the program again on channels 1..5.
        EXPECT_EQ(SentBytes().size(), 10u);
        EXPECT_EQ(SentBytes().front(), "B1 21 00");
    });
    // Releasing the choice on the third note only clears the border: no command goes to the
    // recording.
    At(PumpPoint::SoundNote, 2, [&] {
        const size_t before = wave.Log().size();
        PlayWav_Click(transport);
        for (size_t i = before; i < wave.Log().size(); ++i) {
            whenReleased.push_back(wave.Log()[i].command.toStdString());
        }
        EXPECT_EQ(host.PlayWavBorder, 0);
        EXPECT_TRUE(wave.IsPlaying()) << "a recording that plays goes on";
    });
    PlayCmd_Click(transport);

    EXPECT_EQ(whenChosen, (std::vector<std::string>{"Close", "Open", "Play"}));
    EXPECT_TRUE(whenReleased.empty());
}

TEST_F(TransportTest, PlayWavChosenWhileStoppedOnlyMarksTheChoice) {
    ScoreWithRecording();
    // While stopped, the click only toggles the border and sends no command to the recording.
    PlayWav_Click(transport);
    EXPECT_EQ(host.PlayWavBorder, 1);
    EXPECT_TRUE(wave.Log().empty());
    PlayWav_Click(transport);
    EXPECT_EQ(host.PlayWavBorder, 0);
}

TEST_F(TransportTest, ReleasingThePedalSwitchesOffEveryKeyOfTheInstrumentChannels) {
    PedalCh_Click(midi, host);
    EXPECT_EQ(host.PedalBorder, 1);
    EXPECT_TRUE(port.Messages().empty());

    PedalCh_Click(midi, host);
    EXPECT_EQ(host.PedalBorder, 0);
    const auto& messages = port.Messages();
    // 640 is five channels times 128 keys, each switched off exactly once, on channels 1 to 5.
    ASSERT_EQ(messages.size(), 640u);
    std::set<std::pair<int, int>> released;
    for (const auto& m : messages) {
        EXPECT_EQ(m.status & 0xF0, 0x80);
        released.insert({m.status & 0x0F, m.data1});
    }
    EXPECT_EQ(released.size(), 640u);
    EXPECT_EQ(released.begin()->first, 1);
    EXPECT_EQ(released.rbegin()->first, 5);
    EXPECT_GE(view.focusCount, 2);
}

TEST_F(TransportTest, CountInToggleFlipsItsBorder) {
    ZarbAval_Click(host);
    EXPECT_EQ(host.CountInBorder, 1);
    ZarbAval_Click(host);
    EXPECT_EQ(host.CountInBorder, 0);
}

}  // namespace
