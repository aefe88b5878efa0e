#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "player_fixture.h"
#include "picture/render_gate.h"
#include "support/sound_check.h"

using namespace nuvelo;
using test::NoteLine;
using Lines = std::vector<std::string>;

namespace {

class ScorePlayerTest : public test::PlayerTest {};

Lines Concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// All notes off at ms: a note-off for every key on channels 1..5.
Lines AllNotesOffAt(const std::string& ms) {
    Lines out;
    char text[32];
    for (int key = 0; key <= 127; ++key) {
        for (int channel = 1; channel <= 5; ++channel) {
            std::snprintf(text, sizeof text, " 8%X %02X 00", channel, key);
            out.push_back(ms + text);
        }
    }
    return out;
}

const Lines kChannelSetUp = {
    "0 B1 21 00", "0 C1 6B", "0 B2 21 00", "0 C2 6B", "0 B3 21 00", "0 C3 6B", "0 B4 21 00", "0 C4 6B",
    "0 B5 21 00", "0 C5 6B", "0 E3 00 40", "0 E2 00 30", "0 E4 00 50", "0 B6 21 00", "0 C6 73",
};

std::vector<QString> WaveCommands(const FileWavePlayer& wave) {
    std::vector<QString> out;
    for (const auto& e : wave.Log()) {
        out.push_back(e.fromMs ? e.command + " " + QString::number(*e.fromMs) : e.command);
    }
    return out;
}

TEST_F(ScorePlayerTest, FourQuartersGoldenTimeline) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8), NoteLine(4, 3, 8)});
    Play();

    const Lines notes = {
        "0 93 3C 3C",    "1000 93 3E 3C", "1000 83 3C 00", "2000 93 40 3C",
        "2000 83 3E 00", "3000 93 41 3C", "3000 83 40 00", "4000 83 41 00",
    };
    EXPECT_EQ(Sent(), Concat({kChannelSetUp, notes, AllNotesOffAt("4000")}));
    EXPECT_EQ(LogText(), QByteArray("0,60,3,60\r\n1,60,3,0\r\n0,62,3,60\r\n1,62,3,0\r\n"
                                    "0,64,3,60\r\n1,64,3,0\r\n0,65,3,60\r\n1,65,3,0\r\n"));
    const std::vector<PumpPoint> pumps = {PumpPoint::AfterCountIn, PumpPoint::SoundNote, PumpPoint::SoundNote,
                                          PumpPoint::SoundNote,    PumpPoint::SoundNote, PumpPoint::Checkpoint,
                                          PumpPoint::SoundNote,    PumpPoint::Closing};
    EXPECT_EQ(pump.Log(), pumps);
    // "Play Wav" is off: the first note stops the recording; the closing
    // steps read its position, stop and close it.
    EXPECT_EQ(WaveCommands(wave), (std::vector<QString>{"Stop", "Stop", "Close"}));
    EXPECT_FALSE(log.PlayLogOn());
    ExpectStopped();
    // The playing border went from label to label and is gone from all of them.
    EXPECT_EQ(view.calls.front(), "border 4=1");
    EXPECT_EQ(Lines(view.calls.end() - 7, view.calls.end()),
              (Lines{"border 1=0", "border 2=0", "border 3=0", "border 4=0", "border 5=0", "border 6=0",
                     "border 7=0"}));
}

struct CountInCase {
    const char* meter;
    Lines clicks;  // note-ons on the count-in channel
    const char* firstNote;
};

TEST_F(ScorePlayerTest, CountInByMeter) {
    const std::vector<CountInCase> cases = {
        {"RHYTM6/8", {"0 69/6", "500 72/6", "1000 72/6", "1500 71/6", "2000 72/6", "2500 72/6"}, "3000 60/3"},
        {"RHYTM6/4", {"0 69/6", "1000 72/6", "2000 72/6", "3000 69/6", "4000 72/6", "5000 72/6"}, "6000 60/3"},
        {"RHYTM6/16", {"0 69/6", "250 72/6", "500 72/6", "750 69/6", "1000 72/6", "1250 72/6"}, "1500 60/3"},
        {"RHYTM3/8", {"0 69/6", "500 72/6", "1000 72/6"}, "1500 60/3"},
        {"RHYTM3/4", {"0 69/6", "1000 72/6", "2000 72/6"}, "3000 60/3"},
        {"RHYTM4/4", {"0 69/6", "1000 69/6", "2000 69/6", "3000 69/6"}, "4000 60/3"},
        {"RHYTM2/4", {"0 69/6", "1000 69/6"}, "2000 60/3"},
        {"RHYTM2/2", {"0 69/6", "1000 84/6", "2000 69/6", "3000 84/6"}, "4000 60/3"},
        // Two clicks, then the silent beat of 0.4 of a 32nd.
        {"RHYTM7/8", {"0 69/6", "1000 72/6"}, "2050 60/3"},
        {"RHYTM5/4", {"0 69/6", "1000 72/6"}, "2050 60/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meter);
        port.ClearMessages();
        clock.Advance(-clock.Now());
        state = PlaybackState{};
        FillProgramTable(state.Instruments);
        host.CountInBorder = 1;
        SetHeader("       ", "TEMPO60", c.meter);
        SetElements({NoteLine(1, 3, 8)});
        ReadyToPlay();
        Play();
        Lines expected = c.clicks;
        expected.push_back(c.firstNote);
        EXPECT_EQ(NoteOns(), expected);
        EXPECT_EQ(HangingNotes(), Lines{});
    }
}

TEST_F(ScorePlayerTest, FirstNoteStrikesBeforeTheLastClickEnds) {
    host.CountInBorder = 1;
    SetHeader("       ", "TEMPO60", "RHYTM2/4");
    SetElements({NoteLine(1, 3, 8)});
    Play();
    const Lines sent = Sent();
    const auto first = std::find(sent.begin(), sent.end(), "2000 93 3C 3C");
    ASSERT_NE(first, sent.end());
    EXPECT_EQ(*(first + 1), "2000 86 45 00");
    // A key struck again on the same channel gets no note-off in between.
    EXPECT_EQ(CountBytes("86 45 00"), 1);
}

TEST_F(ScorePlayerTest, CountInOffStillSetsUpItsChannel) {
    host.CountInBorder = 0;
    SetElements({NoteLine(1, 3, 8)});
    Play();
    EXPECT_EQ(NoteOns(), Lines{"0 60/3"});
    EXPECT_EQ(CountBytes("B6 21 00"), 1);
    EXPECT_EQ(CountBytes("C6 73"), 1);
}

struct EarlyCase {
    const char* name;
    std::function<void(PlaybackState&, PlaybackHost&, ScoreDocument&)> arrange;
};

TEST_F(ScorePlayerTest, NothingToPlayLeavesTheTransportStopped) {
    const std::vector<EarlyCase> cases = {
        {"Stop before the player started",
         [](PlaybackState& s, PlaybackHost&, ScoreDocument&) { s.Transport.StopRequested = true; }},
        {"no score created or opened", [](auto&, auto&, ScoreDocument& d) { d.ScoreFileName = "   "; }},
        {"stop-enabled flag off (Stop during Play's event pass)",
         [](auto&, PlaybackHost& h, auto&) { h.StopEnabled = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.ClearMessages();
        score.ScoreFileName = "Untitled";
        SetElements({NoteLine(1, 3, 8)});
        ReadyToPlay();
        c.arrange(state, host, score);
        Play();
        EXPECT_TRUE(port.Messages().empty());
        EXPECT_FALSE(state.Transport.IsPlaying);
        EXPECT_FALSE(state.Transport.PlayerActive);
        EXPECT_TRUE(host.PlayEnabled);
        EXPECT_TRUE(host.PlayCmd.Enabled);
        EXPECT_FALSE(host.StopEnabled);
        state.Transport.StopRequested = false;
    }
}

TEST_F(ScorePlayerTest, NoPlaybackStartsDuringARender) {
    RenderGate gate;
    player.Gate = &gate;
    SetElements({NoteLine(1, 3, 8)});
    {
        RenderInProgress rendering(gate);
        Play();
    }
    EXPECT_TRUE(port.Messages().empty());
    EXPECT_FALSE(state.Transport.IsPlaying);
    EXPECT_TRUE(host.PlayEnabled);
    ReadyToPlay();
    Play();
    EXPECT_EQ(NoteOns(), Lines{"0 60/3"});
}

TEST_F(ScorePlayerTest, PauseFromTheEventPassHoldsHalfTheNoteThenResumes) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8), NoteLine(4, 3, 8)});
    int soundNotes = 0;
    // Pause is pressed in the event pass of note 2's call, while note 1 sounds.
    pump.At([&](int, PumpPoint p) { return p == PumpPoint::SoundNote && ++soundNotes == 2; },
            [&] { state.Transport.IsPaused = true; });
    int pauseBorder = -1;
    // Play is pressed again three seconds later.
    pump.At([](int, PumpPoint p) { return p == PumpPoint::PauseLoop; },
            [&] {
                pauseBorder = host.PauseCmd.Border;
                clock.Advance(3.0);
                state.Transport.IsPaused = false;
            });
    Play();

    EXPECT_EQ(NoteOns(), (Lines{"0 60/3", "1000 62/3", "4500 64/3", "5500 65/3"}));
    const Lines sent = Sent();
    // Note 2 started, was held for half its length and switched off.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "1500 83 3E 00"), sent.end());
    EXPECT_EQ(pauseBorder, 1);
    // "Play Wav" is off: the first note stopped the recording, and the
    // resume does not start it.
    EXPECT_EQ(WaveCommands(wave), (std::vector<QString>{"Stop", "Pause", "Stop", "Close"}));
    EXPECT_EQ(HangingNotes(), Lines{});
    ExpectStopped();
}

// The pause cuts the sounding note short and the next note follows at once on
// Play: the recording played along goes on from where that next note belongs,
// so that it stays with the notes.
TEST_F(ScorePlayerTest, AResumedRecordingGoesOnWhereTheNextNoteBelongs) {
    ASSERT_TRUE(test::WriteSilentWav(TempPath("Shur-T60.Wav"), 10.0));
    wave.SetFile(TempPath("Shur-T60.Wav"));
    ASSERT_TRUE(wave.Open());
    host.PlayWavBorder = 1;
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8), NoteLine(4, 3, 8)});
    int soundNotes = 0;
    pump.At([&](int, PumpPoint p) { return p == PumpPoint::SoundNote && ++soundNotes == 2; },
            [&] { state.Transport.IsPaused = true; });
    pump.At([](int, PumpPoint p) { return p == PumpPoint::PauseLoop; },
            [&] {
                clock.Advance(3.0);
                state.Transport.IsPaused = false;
            });
    Play();

    EXPECT_EQ(NoteOns(), (Lines{"0 60/3", "1000 62/3", "4500 64/3", "5500 65/3"}));
    // Paused half-way through note 2, 1.5 s into the recording; it goes on
    // from 2 s, where note 3 belongs, as note 3 starts.
    std::vector<std::string> played;
    for (const auto& e : wave.Log()) {
        if (e.command == "Play" || e.command == "Pause") {
            played.push_back(std::to_string(std::lround(e.time * 1000)) + " " + e.command.toStdString() + " " +
                             std::to_string(e.fromMs.value_or(-1)) + " at " + std::to_string(e.positionMs));
        }
    }
    EXPECT_EQ(played, (std::vector<std::string>{"0 Play 0 at 0", "1500 Pause -1 at 1500", "4500 Play 2000 at 2000"}));
}

// However often the playback is paused, each note starts with the recording
// where that note belongs on it: the lengths of the notes before it from the
// recording's start. Neither the pause's length nor the time the event pass
// takes before the first note and before the note after a resume moves it.
// Every note is paused half-way, and the lengths vary (quarters and dotted
// quarters). A recording that takes a while to open and read its first
// moments holds up no note and starts with its note all the same: it is read
// at the pause, or before the first note's moment, never at a note's moment.
struct ResumeCase {
    int pauses;
    double gap;  // seconds the event pass takes before the first note and each resumed one
    int tempo = 60;  // 72: notes of a third of a ms more than whole ms
    bool countIn = false;
    double reading = 0.0;  // seconds the recording takes to open and read its first moments
};

void PrintTo(const ResumeCase& c, std::ostream* os) {
    *os << c.pauses << " pauses, gap " << c.gap << ", tempo " << c.tempo << (c.countIn ? ", count-in" : "")
        << ", reading for " << c.reading << " s";
}

class ResumedRecordingTest : public test::PlayerTest, public ::testing::WithParamInterface<ResumeCase> {
protected:
    // `action` at every pass of the pump at `point`, not only the first.
    void AtEvery(PumpPoint point, std::function<void()> action) {
        pump.At(
            [point, action = std::move(action)](int, PumpPoint p) {
                if (p == point) {
                    action();
                }
                return false;
            },
            [] {});
    }

    // Where the recording stood at `time`, by the commands it was given and
    // the moments they were given for.
    double RecordingAt(double time) const {
        double base = 0.0;
        double since = 0.0;
        bool playing = false;
        for (const auto& e : wave.Log()) {
            if (e.moment > time + 1e-9) {
                break;
            }
            if (e.command == "Play" || e.command == "Pause" || e.command == "Stop") {
                playing = e.command == "Play";
                base = playing && e.fromMs ? *e.fromMs : e.positionMs;
                since = playing ? e.moment : e.time;
            }
        }
        return playing ? base + (time - since) * 1000.0 : base;
    }
};

TEST_P(ResumedRecordingTest, EveryNoteStartsWithItsPlaceOnTheRecording) {
    const ResumeCase c = GetParam();
    ASSERT_TRUE(test::WriteSilentWav(TempPath("Shur-T60.Wav"), 40.0));
    wave.SetFile(TempPath("Shur-T60.Wav"));
    ASSERT_TRUE(wave.Open());
    host.PlayWavBorder = 1;
    const QByteArray tempoLine = "TEMPO" + QByteArray::number(c.tempo).rightJustified(3, ' ');
    SetHeader("       ", tempoLine.constData(), "RHYTM4/4");
    host.SpeedBar = c.tempo;
    host.CountInBorder = c.countIn ? 1 : 0;
    const int lengths[] = {8, 12, 8};
    std::vector<QByteArray> lines;
    std::vector<double> places;
    double place = 0.0;
    for (int k = 0; k < c.pauses + 2; ++k) {
        const int length = lengths[k % 3];
        lines.push_back(NoteLine(1 + k % 7, 3, length));
        places.push_back(place);
        place += length * 7500.0 / c.tempo;
    }
    SetElements(lines);
    if (c.reading > 0.0) {
        wave.SetReading([&] { clock.Advance(c.reading); });
    }
    int calls = 0;
    int paused = 0;
    bool slowPass = true;
    // Each note's call from the second on is paused while the note before
    // it sounds, until the pauses are used up.
    AtEvery(PumpPoint::SoundNote, [&] {
        ++calls;
        if (std::exchange(slowPass, false)) {
            clock.Advance(c.gap);
        }
        if (calls >= 2 && paused < c.pauses) {
            state.Transport.IsPaused = true;
        }
    });
    // After a count-in, the first note's pass is the one that comes slow.
    AtEvery(PumpPoint::AfterCountIn, [&] { slowPass = true; });
    AtEvery(PumpPoint::PauseLoop, [&] {
        ++paused;
        clock.Advance(paused % 2 ? 2.5 : 0.7);
        state.Transport.IsPaused = false;
        slowPass = true;
    });
    Play();

    EXPECT_EQ(paused, c.pauses);
    // Each note's moment, and how long after it it went out.
    std::vector<double> starts;
    std::vector<double> sentAfter;
    for (std::size_t i = 0; i < port.Messages().size(); ++i) {
        const auto& m = port.Messages()[i];
        // The count-in's clicks are on their own channel.
        if ((m.status & 0xF0) == 0x90 && m.data2 > 0 && (m.status & 0x0F) != kCountInChannel) {
            ASSERT_TRUE(port.IdealTimes()[i]);
            starts.push_back(*port.IdealTimes()[i]);
            sentAfter.push_back(m.time - starts.back());
        }
    }
    ASSERT_EQ(starts.size(), places.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        EXPECT_NEAR(RecordingAt(starts[k]), places[k], 1.0) << "note " << k + 1 << " at " << starts[k] << " s";
        EXPECT_NEAR(sentAfter[k], 0.0, 1e-9) << "note " << k + 1 << " held up";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ResumedRecordingTest,
                         ::testing::Values(ResumeCase{0, 0.020}, ResumeCase{1, 0.0}, ResumeCase{1, 0.020},
                                           ResumeCase{3, 0.0},
                                           ResumeCase{3, 0.020}, ResumeCase{10, 0.0}, ResumeCase{10, 0.020},
                                           ResumeCase{10, 0.020, 72}, ResumeCase{3, 0.020, 60, true},
                                           ResumeCase{3, 0.020, 60, false, 0.080},
                                           ResumeCase{10, 0.0, 72, false, 0.080},
                                           ResumeCase{3, 0.0, 60, true, 0.080}),
                         [](const auto& info) {
                             const ResumeCase& c = info.param;
                             return std::to_string(c.pauses) + "Pauses" + (c.gap > 0 ? "AndAGap" : "") + "AtTempo" +
                                    std::to_string(c.tempo) + (c.countIn ? "AfterACountIn" : "") +
                                    (c.reading > 0 ? "Reading" + std::to_string(std::lround(c.reading * 1000)) + "ms"
                                                   : "");
                         });

TEST_F(ScorePlayerTest, PauseAfterARestSendsNoNoteOff) {
    SetElements({NoteLine(1, 3, 8), NoteLine(0, 3, 8), NoteLine(2, 3, 8)});
    int soundNotes = 0;
    pump.At([&](int, PumpPoint p) { return p == PumpPoint::SoundNote && ++soundNotes == 2; },
            [&] { state.Transport.IsPaused = true; });
    pump.At([](int, PumpPoint p) { return p == PumpPoint::PauseLoop; },
            [&] { state.Transport.IsPaused = false; });
    Play();
    // Note 1 is switched off by the rest at 1 s; the pause adds nothing.
    EXPECT_EQ(CountBytes("83 3C 00"), 1 + 1);  // the rest's switch, and all notes off
}

TEST_F(ScorePlayerTest, StopFromTheEventPassEndsWithEveryNoteOff) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8), NoteLine(4, 3, 8)});
    int soundNotes = 0;
    pump.At([&](int, PumpPoint p) { return p == PumpPoint::SoundNote && ++soundNotes == 3; },
            [&] {
                state.Transport.StopRequested = true;
                host.StopEnabled = false;
            });
    Play();
    // Note 3 was struck after the event pass; the closing rest waits it out.
    EXPECT_EQ(NoteOns(), (Lines{"0 60/3", "1000 62/3", "2000 64/3"}));
    const Lines sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "3000 83 40 00"), sent.end());
    EXPECT_EQ(HangingNotes(), Lines{});
    ExpectStopped();
}

TEST_F(ScorePlayerTest, StopInThePauseLoopEndsThePlayback) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8)});
    int soundNotes = 0;
    pump.At([&](int, PumpPoint p) { return p == PumpPoint::SoundNote && ++soundNotes == 2; },
            [&] { state.Transport.IsPaused = true; });
    pump.At([](int, PumpPoint p) { return p == PumpPoint::PauseLoop; },
            [&] { state.Transport.StopRequested = true; });
    Play();
    EXPECT_EQ(NoteOns(), (Lines{"0 60/3", "1000 62/3"}));
    EXPECT_EQ(HangingNotes(), Lines{});
    ExpectStopped();
}

TEST_F(ScorePlayerTest, KeyboardStopSendsAllNotesOffTwice) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8)});
    pump.At([](int, PumpPoint p) { return p == PumpPoint::SoundNote; },
            [&] {
                state.Transport.StopRequested = true;
                state.Transport.IsPlaying = false;
            });
    Play();
    EXPECT_EQ(CountBytes("85 7F 00"), 2);
    ExpectStopped();
}

TEST_F(ScorePlayerTest, LinesThatReadAsNothingPlayOnToTheEnd) {
    SetElements({
        NoteLine(9, 3, 8),                      // step 9: a rest
        NoteLine(1, 9, 8),                      // octave 9: outside the key table
        QByteArray("\xFF\xFE\x01garbage", 10),  // bytes that are no line kind
        QByteArray(),                           // empty
        QByteArray(200, '7'),                   // far too long
        "1",                                    // a step and nothing else
        "13abc",                                // no duration
        "ALL9X",                                // no such step
        "RHYTM/",                               // no meter
        "TEMPO",                                // no tempo
        NoteLine(1, 3, 8),
    });
    Play();
    ASSERT_FALSE(NoteOns().empty());
    EXPECT_EQ(NoteOns().back().substr(NoteOns().back().find(' ')), " 60/3");
    EXPECT_EQ(HangingNotes(), Lines{});
    EXPECT_EQ(CountBytes("85 7F 00"), 1);
    ExpectStopped();
}

// A MIDI port that fails once, at its n-th send.
class FailingPort final : public MidiOutPort {
public:
    FailingPort(MidiOutPort& inner, int failAt) : inner_(inner), failAt_(failAt) {}
    bool Open() override { return inner_.Open(); }
    bool IsOpen() const override { return inner_.IsOpen(); }
    bool Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        if (++sends_ == failAt_) {
            throw std::runtime_error("device gone");
        }
        return inner_.Send(status, data1, data2);
    }
    bool Close() override { return inner_.Close(); }

private:
    MidiOutPort& inner_;
    int failAt_;
    int sends_ = 0;
};

TEST_F(ScorePlayerTest, AFailureMidWalkStillRunsTheClosingSteps) {
    // The 15 set-up messages, note 1, note 2 with note 1's off; note 3 fails.
    FailingPort failing(port, 15 + 1 + 2 + 1);
    MidiOutput failingMidi(failing, dialogs);
    failingMidi.MidiOpen();
    failingMidi.MidiVoiceEnabled = true;
    failingMidi.BuildKeyTable(kUntransposedBaseKey);
    SoundContext failingSound{failingMidi, clock, pump, wave, log, host, state, score};
    PlayerContext failingPlayer{failingSound, edit, drawing, chrome, labels};
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8), NoteLine(4, 3, 8)});
    PlayScore(failingPlayer);

    EXPECT_EQ(NoteOns(), (Lines{"0 60/3", "1000 62/3"}));
    EXPECT_EQ(HangingNotes(), Lines{});
    EXPECT_EQ(CountBytes("85 7F 00"), 1);
    EXPECT_FALSE(log.PlayLogOn());
    EXPECT_EQ(WaveCommands(wave).back(), "Close");
    ExpectStopped();
}

TEST_F(ScorePlayerTest, AFailureDuringTheCountInLeavesNoCountInState) {
    host.CountInBorder = 1;
    FailingPort failing(port, 15 + 2);
    MidiOutput failingMidi(failing, dialogs);
    failingMidi.MidiOpen();
    failingMidi.MidiVoiceEnabled = true;
    failingMidi.BuildKeyTable(kUntransposedBaseKey);
    SoundContext failingSound{failingMidi, clock, pump, wave, log, host, state, score};
    PlayerContext failingPlayer{failingSound, edit, drawing, chrome, labels};
    SetElements({NoteLine(1, 3, 8)});
    PlayScore(failingPlayer);
    EXPECT_FALSE(failingMidi.CountInFlag);
    EXPECT_EQ(HangingNotes(), Lines{});
    ExpectStopped();
}

TEST_F(ScorePlayerTest, PlayDuringAPlaybackIsRefused) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8)});
    bool activeInside = false;
    pump.At([](int, PumpPoint p) { return p == PumpPoint::SoundNote; },
            [&] {
                activeInside = PlayerActive(state);
                Play();
            });
    Play();
    EXPECT_TRUE(activeInside);
    EXPECT_EQ(CountBytes("C6 73"), 1);
    EXPECT_EQ(NoteOns(), (Lines{"0 60/3", "1000 62/3", "2000 64/3"}));
    EXPECT_EQ(CountBytes("85 7F 00"), 1);
    EXPECT_FALSE(PlayerActive(state));
}

TEST_F(ScorePlayerTest, ActionsThatMustWaitRunAfterThePlaybackHasUnwound) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8)});
    Lines order;
    pump.At([](int, PumpPoint p) { return p == PumpPoint::SoundNote; },
            [&] {
                StopPlaybackThen(state, [&] {
                    order.push_back(PlayerActive(state) ? "open while playing" : "open after playing");
                    order.push_back(state.Transport.StopRequested ? "stop pending" : "stopped");
                });
                order.push_back("queued");
            });
    Play();
    EXPECT_EQ(order, (Lines{"queued", "open after playing", "stopped"}));
    EXPECT_EQ(NoteOns(), Lines{"0 60/3"});
    EXPECT_EQ(HangingNotes(), Lines{});

    // With no playback running the action runs at once.
    order.clear();
    StopPlaybackThen(state, [&] { order.push_back("at once"); });
    EXPECT_EQ(order, Lines{"at once"});
}

TEST_F(ScorePlayerTest, StopPlaybackThenEndsAPause) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8)});
    bool ran = false;
    pump.At([](int, PumpPoint p) { return p == PumpPoint::SoundNote; }, [&] { state.Transport.IsPaused = true; });
    pump.At([](int, PumpPoint p) { return p == PumpPoint::PauseLoop; },
            [&] { StopPlaybackThen(state, [&] { ran = true; }); });
    Play();
    EXPECT_TRUE(ran);
    EXPECT_EQ(NoteOns(), Lines{"0 60/3"});
    ExpectStopped();
}

TEST_F(ScorePlayerTest, MovedStartBarStartsTheSetUpAgain) {
    host.CountInBorder = 1;
    SetHeader("       ", "TEMPO60", "RHYTM2/4");
    SetElements({NoteLine(1, 3, 8)});
    pump.At([](int, PumpPoint p) { return p == PumpPoint::AfterCountIn; },
            [&] { chrome.VScrollStartMess.Value = 2; });
    Play();
    // The count-in twice; the play log emptied at the restart.
    EXPECT_EQ(NoteOns(), (Lines{"0 69/6", "1000 69/6", "2000 69/6", "3000 69/6", "4000 60/3"}));
    EXPECT_TRUE(LogText().startsWith("0,69,6,60\r\n1,69,6,0\r\n0,69,6,60\r\n1,69,6,0\r\n0,60,3,60\r\n"));
    EXPECT_EQ(LogText().count("69,6,0"), 2);
}

}  // namespace
