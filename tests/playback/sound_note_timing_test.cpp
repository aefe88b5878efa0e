#include <gtest/gtest.h>

#include <optional>

#include "player_fixture.h"

using namespace nuvelo;
using test::NoteLine;

namespace {

class TimedSendTest : public test::PlayerTest {
protected:
    // Each message as "ms bytes" with " @ms" when it carried an ideal time.
    std::vector<std::string> Timed() const {
        const auto lines = Sent();
        std::vector<std::string> out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& ideal = port.IdealTimes()[i];
            out.push_back(ideal ? lines[i] + " @" + std::to_string(std::llround(*ideal * 1000.0)) : lines[i]);
        }
        return out;
    }
    int CountTimed() const {
        int n = 0;
        for (const auto& t : port.IdealTimes()) {
            n += t.has_value();
        }
        return n;
    }
    bool Has(const std::string& line) const {
        const auto all = Timed();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
};

TEST_F(TimedSendTest, NotesOfAPlaybackCarryTheirTimeWhileStopsAndSetUpGoAtOnce) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8)});
    int soundNotes = 0;
    // Pause in note 2's event pass; the pedal's all notes off from a handler
    // at the same point; Play again after a second.
    pump.At([&](int, PumpPoint p) { return p == PumpPoint::SoundNote && ++soundNotes == 2; },
            [&] {
                midi.AllNotesOff();
                state.Transport.IsPaused = true;
            });
    pump.At([](int, PumpPoint p) { return p == PumpPoint::PauseLoop; },
            [&] {
                clock.Advance(1.0);
                state.Transport.IsPaused = false;
            });
    Play();

    // Set-up at once; each note's on and the previous note's off at the note's time.
    EXPECT_TRUE(Has("0 B1 21 00"));
    EXPECT_TRUE(Has("0 93 3C 3C @0"));
    EXPECT_TRUE(Has("1000 93 3E 3C @1000"));
    EXPECT_TRUE(Has("1000 83 3C 00 @1000"));
    // The pause switches note 2 off at once; the resumed note is timed from
    // when it could start.
    EXPECT_TRUE(Has("1500 83 3E 00"));
    EXPECT_TRUE(Has("2500 93 40 3C @2500"));
    // The closing rest switches the last note off at the end of its time.
    EXPECT_TRUE(Has("3500 83 40 00 @3500"));
    // Three notes on and three switches; the pedal's and the closing all
    // notes off went at once.
    EXPECT_EQ(CountTimed(), 6);
    EXPECT_EQ(HangingNotes(), std::vector<std::string>{});
}

TEST_F(TimedSendTest, OutsideAPlaybackNotesGoOutAtOnce) {
    // The pen's note and the start-up tune.
    SoundNote(ctx, 60, 0.1, "");
    SoundNote(ctx, 62, 0.1, "");
    WaitOutSoundingNote(ctx);
    EXPECT_EQ(port.Messages().size(), 3u);
    EXPECT_EQ(CountTimed(), 0);
}

// Wakes every wait a few milliseconds late, as a busy machine does.
class LateClock final : public Clock {
public:
    explicit LateClock(FakeClock& inner) : inner_(inner) {}
    double Now() const override { return inner_.Now(); }
    void WaitUntil(double t) override { inner_.WaitUntil(t + 0.004); }
    QTime TimeOfDay() const override { return inner_.TimeOfDay(); }

private:
    FakeClock& inner_;
};

TEST_F(TimedSendTest, ANoteThatWokeLateCarriesTheTimeItWasMeantFor) {
    LateClock late(clock);
    SoundContext c{midi, late, pump, wave, log, host, state, score};
    state.Transport.PlayerActive = true;
    SoundNote(c, 60, 0.5, "");
    SoundNote(c, 62, 0.5, "");
    SoundNote(c, 64, 0.5, "");
    state.Transport.PlayerActive = false;
    EXPECT_EQ(Timed(), (std::vector<std::string>{"0 93 3C 3C @0", "504 93 3E 3C @500", "504 83 3C 00 @500",
                                                 "1004 93 40 3C @1000", "1004 83 3E 00 @1000"}));
}

TEST_F(TimedSendTest, ASecondVoiceJoinsTheSoundingNoteAtItsTime) {
    state.Transport.PlayerActive = true;
    log.Open();
    SoundNote(ctx, 60, 0.5, "");
    clock.Advance(0.003);
    state.Sounding.NeighbourChannel = kSoriChannel;
    SoundNote(ctx, 64, 0.5, "Dual");
    state.Transport.PlayerActive = false;
    EXPECT_TRUE(Has("3 94 40 3C @0"));
}

}  // namespace
