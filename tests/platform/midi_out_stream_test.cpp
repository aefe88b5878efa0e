#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
#include <cmath>
#include <string>
#include <map>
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

TEST_F(SoundStreamTest, MessagesWithoutIdealTimeGoOutAtOnceButNeverBeforeWaitingOnes) {
    RunUntil(0.050);
    stream.Post(0.050, kNoteOn);  // waits for frame 70
    RunUntil(0.052);
    // A stop, a pause or the end of a playback: after the note-on, which keeps
    // its own frame instead of being brought forward with everything queued.
    stream.Post(std::nullopt, kNoteOff);
    RunUntil(0.080);
    stream.Post(std::nullopt, kNoteOn);  // nothing waits: the next pull
    RunUntil(0.200);
    ASSERT_EQ(synth.applied.size(), 3u);
    EXPECT_EQ(synth.applied[0].message, kNoteOn);
    EXPECT_EQ(synth.applied[1].message, kNoteOff);
    EXPECT_EQ(AppliedFrames(), (std::vector<std::int64_t>{70, 70, 85}));
    EXPECT_EQ(stream.LateCount(), 0);
}

TEST_F(SoundStreamTest, TheEndOfAPlaybackLeavesQueuedNotesOnTheirOwnFrames) {
    RunUntil(0.100);
    // Three notes sent at their moments, the last one just before the end.
    for (int i = 0; i < 3; ++i) {
        RunUntil(0.100 + 0.005 * i);
        stream.Post(0.100 + 0.005 * i, {0x93, static_cast<std::uint8_t>(60 + i), 90});
    }
    // All notes off at once, 640 messages.
    for (int i = 0; i < 640; ++i) {
        stream.Post(std::nullopt, kNoteOff);
    }
    RunUntil(0.300);
    ASSERT_EQ(synth.applied.size(), 643u);
    EXPECT_EQ(synth.applied[0].frame, 120);
    EXPECT_EQ(synth.applied[1].frame, 125);
    EXPECT_EQ(synth.applied[2].frame, 130);
    EXPECT_EQ(synth.applied.back().frame, 130);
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

// A sound device as the stream meets it: it plays its buffer at its own pace
// and pulls the next block whenever the buffer has room for one. It can fill a
// larger buffer first and start playing later, stop playing and pulling for a
// while (a server held up, an underrun) and then go on where it stopped, run
// slower than the clock, or have its pulling thread wake late once while the
// buffer plays on. It keeps when each frame really played.
struct DeviceShape {
    const char* name;
    double pace = 1.0;            // frames played per frame of the clock
    int block = 5;                // frames a pull asks for
    int buffer = 10;              // frames the device keeps
    int firstFill = 10;           // frames pulled before it starts playing
    double startsAt = 0.0;        // when it starts playing
    double stallAt = -1.0;        // when it stops, for stallFor seconds
    double stallFor = 0.0;
    double lateWakeAt = -1.0;     // when its thread wakes late once, by lateWakeFor
    double lateWakeFor = 0.0;
    friend void PrintTo(const DeviceShape& shape, std::ostream* os) { *os << shape.name; }
};

class DeviceDouble {
public:
    static constexpr double kRate = 1000.0;
    static constexpr double kStep = 0.0005;

    DeviceDouble(const DeviceShape& shape, FakeClock& clock, SoundStream& stream, FakeSynth& synth)
        : shape_(shape), clock_(clock), stream_(stream), synth_(synth) {}

    // Runs the device for one step of the clock.
    void Step() {
        const double t = clock_.Now();
        const bool stalled = t >= shape_.stallAt && t < shape_.stallAt + shape_.stallFor;
        const bool wakingLate = t >= shape_.lateWakeAt && t < shape_.lateWakeAt + shape_.lateWakeFor;
        if (!stalled && t >= shape_.startsAt) {
            played_ = std::min(played_ + shape_.pace * kRate * kStep, static_cast<double>(pulled_));
        }
        playedAt_.push_back({t, played_});
        const int limit = pulled_ < shape_.firstFill ? shape_.firstFill : shape_.buffer;
        while (!stalled && !wakingLate && pulled_ - played_ <= limit - shape_.block + 1e-9) {
            synth_.BeginPull(pulled_);
            stream_.Render(shape_.block, synth_);
            pulled_ += shape_.block;
        }
        clock_.Advance(kStep);
    }

    // When the device really played `frame`.
    double PlayedAt(std::int64_t frame) const {
        for (const auto& [t, played] : playedAt_) {
            if (played >= static_cast<double>(frame)) {
                return t;
            }
        }
        return 1e9;
    }

private:
    DeviceShape shape_;
    FakeClock& clock_;
    SoundStream& stream_;
    FakeSynth& synth_;
    std::int64_t pulled_ = 0;
    double played_ = 0.0;
    std::vector<std::pair<double, double>> playedAt_;
};

class SoundStreamDeviceTest : public ::testing::TestWithParam<DeviceShape> {};

// A note every 50 ms for 4 s, each sent at its moment: every note sounds at its
// moment plus the latency and the device's own buffer, later by at most a short
// bound after a stall or a start the stream has not seen yet, and exactly so
// again within a second. A note meant for a moment when the device was stopped
// or had not started was swallowed with its sound: it is not struck late.
TEST_P(SoundStreamDeviceTest, NotesSoundAtTheirMomentsAsTheDeviceReallyPlays) {
    const DeviceShape shape = GetParam();
    constexpr double kLatency = 0.020;
    constexpr double kBound = 0.15;
    FakeClock clock;
    SoundStream stream(clock, DeviceDouble::kRate, kLatency);
    FakeSynth synth;
    DeviceDouble device(shape, clock, stream, synth);
    std::vector<double> moments;
    for (double t = 0.05; t < 4.0; t += 0.05) {
        moments.push_back(t);
    }
    std::size_t next = 0;
    while (clock.Now() < 4.5) {
        while (next < moments.size() && clock.Now() >= moments[next] - 1e-9) {
            stream.Post(moments[next], {0x93, static_cast<std::uint8_t>(next % 100), 90});
            ++next;
        }
        device.Step();
    }
    // Each note by its key.
    std::map<int, std::int64_t> landed;
    for (const auto& a : synth.applied) {
        EXPECT_EQ(landed.count(a.message.data1), 0u) << "struck twice";
        landed[a.message.data1] = a.frame;
    }
    // What the device adds of its own: the blocks it keeps ahead, and a pull's
    // worth of rounding.
    const double ownDelay = (shape.buffer - shape.block) / DeviceDouble::kRate;
    const double tolerance = (shape.block + 1) / DeviceDouble::kRate;
    const double settledFrom = std::max(shape.startsAt, shape.stallAt + shape.stallFor) + 1.0;
    for (std::size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE(testing::Message() << shape.name << ": note at " << moments[i]);
        const auto key = static_cast<int>(i % 100);
        const double swallowedFrom = shape.stallAt - kLatency - ownDelay;
        if ((moments[i] >= swallowedFrom && moments[i] < shape.stallAt + shape.stallFor) ||
            moments[i] < shape.startsAt) {
            // Well inside the stall the note is lost with the sound, not
            // struck late with the others of that time.
            if (moments[i] > shape.stallAt && moments[i] < shape.stallAt + shape.stallFor - SoundStream::kSwallowed) {
                EXPECT_EQ(landed.count(key), 0u);
            }
            continue;
        }
        ASSERT_EQ(landed.count(key), 1u);
        const double heard = device.PlayedAt(landed[key]) - moments[i] - kLatency - ownDelay;
        EXPECT_GT(heard, -tolerance);
        EXPECT_LT(heard, kBound);
        if (moments[i] >= settledFrom) {
            EXPECT_LT(std::abs(heard), tolerance + (1.0 - shape.pace) * SoundStream::kPaceWindow);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SoundStreamDeviceTest,
    ::testing::Values(DeviceShape{"steady"},
                      DeviceShape{.name = "stops for half a second", .stallAt = 1.0, .stallFor = 0.5},
                      DeviceShape{.name = "fills a larger buffer first", .firstFill = 120},
                      DeviceShape{.name = "fills a larger buffer, then starts late", .firstFill = 120,
                                  .startsAt = 0.2},
                      DeviceShape{.name = "5 % slower than the clock", .pace = 0.95}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST(SoundStreamLateWakeTest, ASingleLateWakeUpOfTheAudioThreadMovesNoNote) {
    // The device keeps 60 ms and its thread wakes 40 ms late once: the buffer
    // plays on, so every note stays on its own frame to the frame.
    FakeClock clock;
    SoundStream stream(clock, DeviceDouble::kRate, 0.020);
    FakeSynth synth;
    DeviceDouble device({.name = "late", .buffer = 60, .firstFill = 60, .lateWakeAt = 1.0, .lateWakeFor = 0.040},
                        clock, stream, synth);
    std::vector<double> moments;
    std::size_t next = 0;
    for (double t = 0.5; t < 2.0; t += 0.0125) {
        moments.push_back(t);
    }
    while (clock.Now() < 2.5) {
        while (next < moments.size() && clock.Now() >= moments[next] - 1e-9) {
            stream.Post(moments[next], kNoteOn);
            ++next;
        }
        device.Step();
    }
    ASSERT_EQ(synth.applied.size(), moments.size());
    const double offset = device.PlayedAt(synth.applied[0].frame) - moments[0];
    for (std::size_t i = 0; i < moments.size(); ++i) {
        SCOPED_TRACE(moments[i]);
        EXPECT_NEAR(device.PlayedAt(synth.applied[i].frame) - moments[i], offset, 0.0011);
    }
    EXPECT_EQ(stream.LateCount(), 0);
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
// (none: at once) to a stream with a latency of 20 ms pulled 10 ms at a time
// from time 0.
std::size_t OnsetFrame(std::optional<double> idealTime, double sentAt) {
    constexpr int kPull = 441;
    FakeClock clock;
    FluidSynthMidiOut port(clock, 0.020, false);
    EXPECT_TRUE(port.Open());
    std::vector<float> left(kPull), right(kPull), sound;
    bool sent = false;
    for (int i = 0; i < 12; ++i) {
        if (!sent && clock.Now() >= sentAt - 1e-9) {
            EXPECT_TRUE(idealTime ? port.SendAt(*idealTime, 0x93, 69, 110) : port.Send(0x93, 69, 110));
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
    // Sent at once before the stream has been pulled: on frame 0. What comes
    // after is the instrument's own attack.
    const std::size_t attack = OnsetFrame(std::nullopt, 0.0);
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
