#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/midi_out_recording.h"
#include "platform/midi_out_stream.h"
#include "playback/midi_output.h"
#include "support/test_env.h"

using namespace nuvelo;

namespace {

// Notes where each message was applied, and checks that the stretches it is
// asked to render follow each other without a gap.
class FakeSynth final : public StreamSynth {
public:
    struct Applied {
        StreamMessage message;
        std::int64_t frame;
    };

    void Apply(const StreamMessage& m) override { applied.push_back({m, pullStart + rendered}); }
    void Render(int offset, int frames) override {
        EXPECT_EQ(offset, rendered) << "stretches follow each other";
        EXPECT_GT(frames, 0);
        rendered += frames;
    }
    void BeginPull(std::int64_t start) {
        pullStart = start;
        rendered = 0;
    }

    std::vector<Applied> applied;
    std::int64_t pullStart = 0;
    int rendered = 0;
};

const StreamMessage kNoteOn{0x93, 60, 90};
const StreamMessage kNoteOff{0x83, 60, 0};

// A stream of 1000 frames a second (a frame is a millisecond) with a latency
// of 20 ms, pulled 5 frames at a time at exactly the clock's pace.
class SoundStreamTest : public ::testing::Test {
protected:
    static constexpr int kPull = 5;

    // Pulls every period whose time has come by `t`, then sets the clock to `t`.
    void RunUntil(double t) {
        while (nextPull_ * 0.001 <= t + 1e-12) {
            clock.Advance(nextPull_ * 0.001 - clock.Now());
            synth.BeginPull(nextPull_);
            stream.Render(kPull, synth);
            EXPECT_EQ(synth.rendered, kPull);
            nextPull_ += kPull;
        }
        clock.Advance(t - clock.Now());
    }

    std::vector<std::int64_t> AppliedFrames() const {
        std::vector<std::int64_t> frames;
        for (const auto& a : synth.applied) {
            frames.push_back(a.frame);
        }
        return frames;
    }

    FakeClock clock;
    SoundStream stream{clock, 1000.0, 0.020};
    FakeSynth synth;

private:
    std::int64_t nextPull_ = 0;
};

TEST_F(SoundStreamTest, LateByLessThanTheLatencyLandsOnTheIdealTimeElseAtOnceAndCounted) {
    struct Case {
        double sentAt;
        std::int64_t frame;
        int late;
    };
    // Ideal time 10 ms: its frame is 10 + 20 = 30, still to come until the
    // pull at 25 ms has claimed frames 25..29. The pull at 30 ms claims it.
    const Case cases[] = {{0.010, 30, 0}, {0.0185, 30, 0}, {0.025, 30, 0}, {0.0299, 30, 0},
                          {0.030, 35, 1}, {0.0301, 35, 1}, {0.100, 105, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentAt);
        FakeClock caseClock;
        SoundStream caseStream(caseClock, 1000.0, 0.020);
        FakeSynth caseSynth;
        std::int64_t next = 0;
        auto run = [&](double t) {
            while (next * 0.001 <= t + 1e-12) {
                caseClock.Advance(next * 0.001 - caseClock.Now());
                caseSynth.BeginPull(next);
                caseStream.Render(kPull, caseSynth);
                next += kPull;
            }
            caseClock.Advance(t - caseClock.Now());
        };
        run(c.sentAt);
        caseStream.Post(0.010, kNoteOn);
        run(0.2);
        ASSERT_EQ(caseSynth.applied.size(), 1u);
        EXPECT_EQ(caseSynth.applied[0].frame, c.frame);
        EXPECT_EQ(caseStream.LateCount(), c.late);
    }
}

TEST_F(SoundStreamTest, MessagesWithoutIdealTimeGoOutAtOnceAndBringWaitingOnesWithThem) {
    RunUntil(0.050);
    stream.Post(0.050, kNoteOn);  // waits for frame 70
    RunUntil(0.052);
    stream.Post(std::nullopt, kNoteOff);  // a stop: at once, after the note-on
    RunUntil(0.200);
    ASSERT_EQ(synth.applied.size(), 2u);
    EXPECT_EQ(synth.applied[0].message, kNoteOn);
    EXPECT_EQ(synth.applied[1].message, kNoteOff);
    EXPECT_EQ(AppliedFrames(), (std::vector<std::int64_t>{55, 55}));
    EXPECT_EQ(stream.LateCount(), 0);
}

TEST_F(SoundStreamTest, NotesKeepTheirSpacingWhenSentLateAndPullsComeLate) {
    RunUntil(0.001);
    // Four notes 10 ms apart, each sent up to 12 ms after its ideal time.
    const double lateness[] = {0.0, 0.012, 0.003, 0.0099};
    for (int i = 0; i < 4; ++i) {
        RunUntil(0.100 + 0.010 * i + lateness[i]);
        stream.Post(0.100 + 0.010 * i, {0x93, static_cast<std::uint8_t>(60 + i), 90});
    }
    // A pull that comes 3 ms late says nothing new about the stream.
    clock.Advance(0.003);
    RunUntil(0.300);
    EXPECT_EQ(AppliedFrames(), (std::vector<std::int64_t>{120, 130, 140, 150}));
    EXPECT_EQ(stream.LateCount(), 0);
}

TEST_F(SoundStreamTest, NoLatencySendsEverythingAtOnce) {
    FakeClock c;
    SoundStream now(c, 1000.0, 0.0);
    FakeSynth s;
    s.BeginPull(0);
    now.Render(kPull, s);
    c.Advance(0.002);
    now.Post(0.0, kNoteOn);
    s.BeginPull(5);
    now.Render(kPull, s);
    ASSERT_EQ(s.applied.size(), 1u);
    EXPECT_EQ(s.applied[0].frame, 5);
    EXPECT_EQ(now.LateCount(), 0);
}

TEST(RecordingMidiOutTimingTest, TimedMessagesAreLoggedAtTheMomentOfSending) {
    QTemporaryDir dir;
    const QString log = dir.path() + "/midi.log";
    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingMidiOut port(clock, log);
    MidiOutput midi(port, dialogs);
    midi.MidiOpen();
    midi.MidiVoiceEnabled = true;
    clock.Advance(0.5);
    midi.IdealTime = 0.25;
    midi.MidiNoteOn(60, 90, 3);
    midi.IdealTime.reset();
    midi.MidiNoteOff(60, 3);
    EXPECT_EQ(test::ReadFileBytes(log), QByteArray("0.500000 93 3C 5A\n"
                                                   "0.500000 83 3C 00\n"));
    EXPECT_EQ(port.IdealTimes(), (std::vector<std::optional<double>>{0.25, std::nullopt}));
}

// The first frame of a note's sound when it is sent at `sentAt` for `idealTime`
// to a stream with a latency of 20 ms pulled 10 ms at a time from time 0.
std::size_t OnsetFrame(double idealTime, double sentAt) {
    constexpr int kPull = 441;
    FakeClock clock;
    FluidSynthMidiOut port(clock, 0.020, false);
    EXPECT_TRUE(port.Open());
    std::vector<float> left(kPull), right(kPull), sound;
    bool sent = false;
    for (int i = 0; i < 12; ++i) {
        if (!sent && clock.Now() >= sentAt - 1e-9) {
            EXPECT_TRUE(port.SendAt(idealTime, 0x93, 69, 110));
            sent = true;
        }
        port.Pull(kPull, left.data(), right.data());
        sound.insert(sound.end(), left.begin(), left.end());
        clock.Advance(0.010);
    }
    EXPECT_TRUE(port.Close());
    std::size_t onset = 0;
    // The synthesiser's own noise floor lies far below this.
    while (onset < sound.size() && std::abs(sound[onset]) < 1e-4f) {
        ++onset;
    }
    return onset;
}

TEST(FluidSynthStreamTest, ANoteSentLateSoundsFromItsIdealTimePlusTheLatency) {
    const QByteArray soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!QFileInfo::exists(QString::fromUtf8(soundfont))) {
        GTEST_SKIP() << "no soundfont at " << soundfont.constData();
    }
    qputenv("NUVELO_SOUNDFONT", soundfont);
    // Sent before the stream has been pulled: at once, on frame 0. What comes
    // after is the instrument's own attack.
    const std::size_t attack = OnsetFrame(0.0, 0.0);
    // Meant for 5 ms, sent 15 ms late: frame 1103 (25 ms).
    const std::size_t late = OnsetFrame(0.005, 0.020);
    // Meant for 5 ms, sent 25 ms late: at once, at the next pull (30 ms).
    const std::size_t tooLate = OnsetFrame(0.005, 0.030);
    qunsetenv("NUVELO_SOUNDFONT");
    // The synthesiser starts a voice on the first of its 64-frame blocks at or
    // after the frame the message was applied on.
    EXPECT_GE(late - attack, 1103u);
    EXPECT_LT(late - attack, 1103u + 64u);
    EXPECT_GE(tooLate - attack, 1323u);
    EXPECT_LT(tooLate - attack, 1323u + 64u);
}

}  // namespace
