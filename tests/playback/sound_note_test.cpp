/*
 * Checks SoundNote, which plays one note per call a step behind. Each call first runs the event
 * pump and waits out the previous note's length. It then starts its own key and switches the
 * previous one off. Calls also write the play log, start the wave recording at the first sounding
 * note and move the border to the playing score line. Timing is kept on the previous deadline, so
 * waits that wake late do not add up. The tests read the port's timed bytes, the log file, the
 * wave player's commands and the view's calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sound_fixture.h"

using namespace nuvelo;
using Lines = std::vector<std::string>;

namespace {

class SoundNoteTest : public test::SoundTest {};

TEST_F(SoundNoteTest, NotesSwitchOneAheadAndEventsRunBeforeEachWait) {
    auto& pumps = RecordPumpTimes();
    SoundNote(ctx, 60, 1.0, "");
    SoundNote(ctx, 62, 0.5, "");
    SoundNote(ctx, 0, 0.25, "");
    SoundNote(ctx, 64, 1.0, "");
    // Each key starts once the previous call's length has run out: 62 at 1000 after 60's 1 s. The
    // rest (key 0) at 1500 only switches 62 off, and 64 starts at 1750 after the rest's 0.25 s. A
    // new note-on goes out before the old note-off.
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C", "1000 93 3E 3C", "1000 83 3C 00", "1500 83 3E 00", "1750 93 40 3C"}));
    // The pump runs at the start of each call, before its wait, so the first two passes both fall
    // at 0.
    EXPECT_EQ(pumps, (std::vector<long long>{0, 0, 1000, 1500}));
    EXPECT_EQ(pump.Log(), std::vector<PumpPoint>(4, PumpPoint::SoundNote));
    // The last note sounds on; the next call waits it out.
    EXPECT_EQ(state.Sounding.SoundingNote, 64);
    // Its start time and length stay stored for the next call to wait on.
    EXPECT_DOUBLE_EQ(state.Sounding.NoteStartTime, 1.75);
    EXPECT_DOUBLE_EQ(state.Sounding.NoteSeconds, 1.0);
}

// One switch case: the key and channel sounding before, the call's key, channel and mode, the
// pedal and tie, the bytes expected and what should be left sounding.
struct SwitchCase {
    const char* name;
    int prevKey, prevChannel;
    int key, channel;
    const char* mode;
    bool pedal, tie;
    Lines sent;
    int soundingKey, soundingChannel;
    bool tieAfter;
};

TEST_F(SoundNoteTest, SwitchRules) {
    // Channel 3 carries natural notes (status 0x93) and velocity 60 is 0x3C. Stop sends the call's
    // key off on both the neighbour and note channels while the old note keeps sounding. Dual
    // strikes the key on the neighbour channel beside it.
    const std::vector<SwitchCase> cases = {
        {"same key, same channel: struck again", 60, 3, 60, 3, "", false, false, {"93 3C 3C"}, 60, 3, false},
        {"same key, koron channel: the natural one goes off", 60, 3, 60, 2, "", false, false,
         {"92 3C 3C", "83 3C 00"}, 60, 2, false},
        {"another key", 60, 3, 62, 3, "", false, false, {"93 3E 3C", "83 3C 00"}, 62, 3, false},
        {"pedal held: no note-off", 60, 3, 62, 3, "", true, false, {"93 3E 3C"}, 62, 3, false},
        {"rest ends the note", 60, 3, 0, 3, "", false, false, {"83 3C 00"}, 0, 3, false},
        {"silence ends the note", 60, 3, -1, 3, "", false, false, {"83 3C 00"}, -1, 3, false},
        {"after a rest nothing to switch off", 0, 3, 62, 3, "", false, false, {"93 3E 3C"}, 62, 3, false},
        {"stop ends a second voice on both channels", 60, 3, 64, 3, "Stop", false, false,
         {"84 40 00", "83 40 00"}, 60, 3, false},
        {"stop with the pedal held sends nothing", 60, 3, 64, 3, "Stop", true, false, {}, 60, 3, false},
        {"stop of a rest is a plain rest", 60, 3, 0, 3, "Stop", false, false, {"83 3C 00"}, 0, 3, false},
        {"dual beside the sounding note", 60, 3, 64, 3, "Dual", false, false, {"94 40 3C"}, 60, 3, false},
        {"dual of a rest is a plain rest", 60, 3, 0, 3, "Dual", false, false, {"83 3C 00"}, 0, 3, false},
        {"tie, same key: silent", 60, 3, 60, 3, "", false, true, {}, 60, 3, false},
        {"tie, other key: the tied note sounds on", 61, 3, 60, 3, "", false, true, {}, 61, 3, false},
        {"tie with dual: second voice, tie kept", 60, 3, 64, 3, "Dual", false, true, {"94 40 3C"}, 60, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.ClearMessages();
        // Each case starts from a fresh sounding state, so earlier cases leave no note or tie
        // behind.
        state.Sounding = SoundingState{};
        state.Sounding.SoundingNote = c.prevKey;
        state.Sounding.SoundingChannel = c.prevChannel;
        state.Sounding.NoteChannel = c.channel;
        state.Sounding.NeighbourChannel = kSoriChannel;
        state.Sounding.NoteVelocity = 60;
        state.Sounding.TieNext = c.tie;
        // The pedal is read from the host's pedal border, where 1 means held.
        host.PedalBorder = c.pedal ? 1 : 0;
        SoundNote(ctx, c.key, 1.0, QByteArrayView(c.mode));
        EXPECT_EQ(SentBytes(), c.sent);
        EXPECT_EQ(state.Sounding.SoundingNote, c.soundingKey);
        EXPECT_EQ(state.Sounding.SoundingChannel, c.soundingChannel);
        // Only a tie combined with Dual keeps TieNext set; every other case ends with it clear.
        EXPECT_EQ(state.Sounding.TieNext, c.tieAfter);
    }
}

TEST_F(SoundNoteTest, TiedContinuationWithAnotherKeyIsSwitchedOffByTheNextNote) {
    // A sharp tied across a bar line: the continuation is computed natural.
    SoundNote(ctx, 61, 1.0, "");
    state.Sounding.TieNext = true;
    SoundNote(ctx, 60, 1.0, "");
    SoundNote(ctx, 62, 1.0, "");
    // With TieNext set, the call for 60 sends nothing and leaves 61 sounding for its second. At
    // 2000 the next note switches off 61 (0x3D), not 60.
    EXPECT_EQ(Sent(), (Lines{"0 93 3D 3C", "2000 93 3E 3C", "2000 83 3D 00"}));
}

TEST_F(SoundNoteTest, SecondVoiceDependsOnWhetherThePlayLogIsOpen) {
    // During a playback the second key sounds at once and the call returns
    // when the first key's time is up.
    log.Open();
    SoundNote(ctx, 60, 1.0, "");
    state.Sounding.NeighbourChannel = kNaturalChannel;
    // With the log open, the Dual key 64 sounds at once beside 60 and the call waits until 60's
    // second is over, so 67 comes at 1000 without a further wait.
    SoundNote(ctx, 64, 1.0, "Dual");
    EXPECT_DOUBLE_EQ(clock.Now(), 1.0);
    SoundNote(ctx, 67, 1.0, "");
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C", "0 93 40 3C", "1000 93 43 3C", "1000 83 3C 00"}));
    log.Close();

    // Outside a playback it waits the first key out, then strikes the second,
    // and the next call follows at once.
    port.ClearMessages();
    // Resetting the sounding state keeps notes from the first part out of what the next calls
    // switch or wait on.
    state.Sounding = SoundingState{};
    state.Sounding.NoteChannel = kNaturalChannel;
    state.Sounding.NeighbourChannel = kNaturalChannel;
    state.Sounding.NoteVelocity = 60;
    const double t0 = clock.Now();
    SoundNote(ctx, 60, 1.0, "");
    // With the log closed, the Dual call waits out 60's second before striking 64 at 1000, and 67
    // follows at 1000 with nothing left to wait.
    SoundNote(ctx, 64, 1.0, "Dual");
    SoundNote(ctx, 67, 1.0, "");
    EXPECT_EQ(Sent(t0), (Lines{"0 93 3C 3C", "1000 93 40 3C", "1000 93 43 3C", "1000 83 3C 00"}));
}

TEST_F(SoundNoteTest, PedalHeldKeepsEveryNoteSounding) {
    host.PedalBorder = 1;
    SoundNote(ctx, 60, 0.5, "");
    SoundNote(ctx, 62, 0.5, "");
    SoundNote(ctx, 64, 0.5, "");
    SoundNote(ctx, 0, 0.5, "");
    // With the pedal held no note-off is sent, not even for the rest at 1500, which only takes up
    // time.
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C", "500 93 3E 3C", "1000 93 40 3C"}));
    // The release of the pedal switches everything off (the transport's job).
    host.PedalBorder = 0;
    SoundNote(ctx, 65, 0.5, "");
    // 65 starts at 2000 after the rest's 0.5 s; releasing the pedal sends no note-offs here.
    EXPECT_EQ(Sent().back(), "2000 93 41 3C");
}

// A log case: the (key, seconds) calls made with the log open, the exact log text and the timed
// messages.
struct LogCase {
    const char* name;
    std::vector<std::pair<int, double>> calls;  // key, seconds
    QByteArray log;
    Lines sent;
};

TEST_F(SoundNoteTest, PlayLogRecords) {
    // Each sounding key writes two CRLF records of the form seconds,key,channel,velocity. The
    // start record's seconds are the rest time gathered since the last record (three rests of 0.5
    // give 1.5). The end record carries the note's own length and velocity 0. A 0-s call writes
    // both records but sounds nothing, and key -1 is logged like a note, though it only ends the
    // sounding one.
    const std::vector<LogCase> cases = {
        {"rest then note", {{0, 2.0}, {60, 1.0}}, "2,60,3,60\r\n1,60,3,0\r\n", {"2000 93 3C 3C"}},
        {"log-only call: two records, no sound", {{60, 0.0}}, "0,60,3,60\r\n0,60,3,0\r\n", {}},
        {"three rests then a note",
         {{0, 0.5}, {0, 0.5}, {0, 0.5}, {60, 1.0}},
         "1.5,60,3,60\r\n1,60,3,0\r\n",
         {"1500 93 3C 3C"}},
        {"silence with key -1 ends the note",
         {{60, 1.0}, {-1, 0.5}},
         "0,60,3,60\r\n1,60,3,0\r\n0,-1,3,60\r\n0.5,-1,3,0\r\n",
         {"0 93 3C 3C", "1000 83 3C 00"}},
        {"short values keep a leading zero", {{60, 0.125}}, "0,60,3,60\r\n0.125,60,3,0\r\n", {"0 93 3C 3C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.ClearMessages();
        state.Sounding = SoundingState{};
        state.Sounding.NoteChannel = kNaturalChannel;
        state.Sounding.NoteVelocity = 60;
        // Times are measured from this case's start, since the fake clock keeps running across
        // cases.
        const double t0 = clock.Now();
        log.Open();
        for (const auto& [key, seconds] : c.calls) {
            SoundNote(ctx, key, seconds, "");
        }
        log.Close();
        EXPECT_EQ(LogText(), c.log);
        EXPECT_EQ(Sent(t0), c.sent);
    }
}

TEST_F(SoundNoteTest, TiedContinuationAndCountInClickInTheLog) {
    log.Open();
    SoundNote(ctx, 60, 1.0, "");
    state.Sounding.TieNext = true;
    SoundNote(ctx, 60, 1.0, "");
    state.Sounding.NoteChannel = kCountInChannel;
    SoundNote(ctx, 69, 0.5, "");
    log.Close();
    // The tied continuation of 60 writes no records and adds nothing to the next start time, which
    // stays 0. The count-in click is logged on its own channel, 6.
    EXPECT_EQ(LogText(), QByteArray("0,60,3,60\r\n1,60,3,0\r\n0,69,6,60\r\n0.5,69,6,0\r\n"));
}

TEST_F(SoundNoteTest, PlayLogLivesInTheWorkFolderAndAFailedFileDoesNotStopTheSound) {
    log.Open();
    // Opening without a path puts tmpmid.txt in the work folder.
    EXPECT_TRUE(QFile::exists(WorkPath("tmpmid.txt")));
    log.Close();
    // A folder in the way of the file: the log stays on and writes nothing.
    log.Open(TempPath(""));
    EXPECT_TRUE(log.PlayLogOn());
    SoundNote(ctx, 60, 1.0, "");
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C"}));
}

// A recording case: whether a seek already set the position, the call's channel, key and length,
// the Play Wav border, the player's elapsed time, the wave commands expected and whether the start
// stays armed.
struct RecordingCase {
    const char* name;
    bool seekDone;
    int channel;
    int key;
    double seconds;
    bool playWav;
    double elapsed;
    std::vector<std::pair<QString, std::optional<int>>> commands;
    bool pendingAfter;
};

TEST_F(SoundNoteTest, RecordingStartsAtTheFirstSoundingNote) {
    // The Play position is the elapsed time in ms rounded half to even (62.5 to 62, 187.5 to 188),
    // or WaveFromMs once a seek is done. A 0.02-s rest starts it, while a 0.01-s rest, the
    // count-in channel 6 and silence (-1) leave it armed. A 0-s call for a key starts it, and with
    // Play Wav off the call sends Stop and disarms.
    const std::vector<RecordingCase> cases = {
        {"note, position rounded", false, 3, 60, 1.0, true, 0.0625, {{"Play", 62}}, false},
        {"halves to even", false, 3, 60, 1.0, true, 0.1875, {{"Play", 188}}, false},
        {"rest of 0.02 s starts it", false, 3, 0, 0.02, true, 0.0, {{"Play", 0}}, false},
        {"rest of 0.01 s does not", false, 3, 0, 0.01, true, 0.0, {}, true},
        {"count-in click does not", false, 6, 69, 1.0, true, 0.0, {}, true},
        {"silence does not", false, 3, -1, 1.0, true, 0.0, {}, true},
        {"log-only call for a key does", false, 3, 60, 0.0, true, 1.0, {{"Play", 1000}}, false},
        {"Play Wav off: stop", false, 3, 60, 1.0, false, 0.0, {{"Stop", std::nullopt}}, false},
        {"an LvT= mark has positioned it", true, 3, 60, 1.0, true, 5.0, {{"Play", 250}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player per case keeps each case's command log apart.
        FileWavePlayer player(clock);
        SoundContext local{midi, clock, pump, player, log, host, state, score};
        state.Sounding = SoundingState{};
        state.Sounding.NoteChannel = c.channel;
        state.Sounding.WaveStartPending = true;
        state.Sounding.WaveSeekDone = c.seekDone;
        if (c.seekDone) {
            state.Sounding.WaveFromMs = 250;
        }
        state.Player.ElapsedSeconds = c.elapsed;
        host.PlayWavBorder = c.playWav ? 1 : 0;
        SoundNote(local, c.key, c.seconds, "");
        std::vector<std::pair<QString, std::optional<int>>> got;
        for (const auto& e : player.Log()) {
            got.emplace_back(e.command, e.fromMs);
        }
        EXPECT_EQ(got, c.commands);
        EXPECT_EQ(state.Sounding.WaveStartPending, c.pendingAfter);
        // Every call clears the seek flag, whether or not the recording started.
        EXPECT_FALSE(state.Sounding.WaveSeekDone);
    }
}

TEST_F(SoundNoteTest, RecordingStartFiresOncePerArming) {
    host.PlayWavBorder = 1;
    state.Sounding.WaveStartPending = true;
    SoundNote(ctx, 60, 1.0, "");
    SoundNote(ctx, 62, 1.0, "");
    // The first note clears the pending flag, so the second sends no further Play.
    ASSERT_EQ(wave.Log().size(), 1u);
    EXPECT_EQ(wave.Log()[0].command, "Play");
}

TEST_F(SoundNoteTest, PlayingLineCarriesTheBorder) {
    // The score has ten lines; a line number beyond them gets no border.
    score.ScoreLineCount = 10;
    state.Transport.IsPlaying = true;
    state.Sounding.HighlightedLine = 7;
    state.Player.ActiveLine = 3;
    SoundNote(ctx, 60, 1.0, "");
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(state.Sounding.HighlightedLine, 7);

    state.Sounding.HighlightedLine = 0;
    for (int line : {5, 6, 6, 12}) {
        state.Player.ActiveLine = line;
        SoundNote(ctx, 60, 1.0, "");
    }
    EXPECT_EQ(view.calls, (Lines{"border 5=1", "show 5", "border 5=0", "border 6=1", "show 6", "border 6=1",
                                 "show 6", "border 6=0"}));
    EXPECT_EQ(state.Sounding.HighlightedLine, 12);

    // While not playing the old border stays (the player's closing clears them).
    view.calls.clear();
    state.Transport.IsPlaying = false;
    state.Sounding.HighlightedLine = 5;
    state.Player.ActiveLine = 6;
    SoundNote(ctx, 60, 1.0, "");
    EXPECT_EQ(view.calls, (Lines{"border 6=1", "show 6"}));
}

TEST_F(SoundNoteTest, LengthsThatAreNotNumbersNeverWait) {
    SoundNote(ctx, 60, 1.0, "");
    SoundNote(ctx, 62, std::numeric_limits<double>::infinity(), "");
    SoundNote(ctx, 64, std::numeric_limits<double>::quiet_NaN(), "");
    SoundNote(ctx, 65, -1.0, "");
    // The calls with an infinite, NaN or negative length send nothing and do not even wait out
    // 60's second, so the clock stays at 0.
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C"}));
    EXPECT_DOUBLE_EQ(clock.Now(), 0.0);
}

// The start-up melody: nine notes at tempo 72, koron notes on channel 2.
TEST_F(SoundNoteTest, StartupMelodyPlaysThroughSoundNote) {
    struct MelodyNote {
        int channel, key;
        double d;
    };
    // Each length is 72 × d / 90 seconds: 0.15 gives 0.12 s and 0.8 gives 0.64 s, hence the 120-ms
    // and 1360 − 720 ms steps below.
    const MelodyNote melody[] = {{3, 67, 0.15}, {3, 69, 0.1}, {3, 67, 0.15}, {3, 69, 0.1}, {3, 66, 0.2},
                                 {3, 67, 0.2},  {2, 71, 0.8}, {3, 67, 0.15}, {2, 71, 3}};
    const double playTempo = 72;
    for (const auto& n : melody) {
        state.Sounding.NoteChannel = n.channel;
        SoundNote(ctx, n.key, playTempo * n.d / 90, "");
        // The zero-length call with the same key sends nothing; the key is not struck again.
        SoundNote(ctx, n.key, 0, "");
    }
    // Koron notes go out as 0x92 and 0x82 (channel 2); the last 3-s note is left sounding.
    EXPECT_EQ(Sent(), (Lines{"0 93 43 3C", "120 93 45 3C", "120 83 43 00", "200 93 43 3C", "200 83 45 00",
                             "320 93 45 3C", "320 83 43 00", "400 93 42 3C", "400 83 45 00", "560 93 43 3C",
                             "560 83 42 00", "720 92 47 3C", "720 83 43 00", "1360 93 43 3C", "1360 82 47 00",
                             "1480 92 47 3C", "1480 83 43 00"}));
    // One pump per melody note; the zero-length calls run none.
    EXPECT_EQ(pump.Log().size(), 9u);
}

// A clock whose waits end a little late, as a real one does.
class LateClock final : public Clock {
public:
    double Now() const override { return now; }
    // Every wait wakes overshoot seconds past its target, and never before the current time.
    void WaitUntil(double t) override { now = std::max(now, t + overshoot); }
    QTime TimeOfDay() const override { return {}; }
    double now = 0.0;
    double overshoot = 0.005;
};

TEST_F(SoundNoteTest, NotesAreTimedFromThePreviousDeadlineSoPlaybackDoesNotDrift) {
    LateClock late;
    RecordingMidiOut latePort(late);
    MidiOutput lateMidi(latePort, dialogs);
    lateMidi.MidiOpen();
    lateMidi.MidiVoiceEnabled = true;
    SoundContext c{lateMidi, late, pump, wave, log, host, state, score};
    for (int i = 0; i < 200; ++i) {
        SoundNote(c, 60 + i % 2, 0.1, "");
    }
    // Each note-on is late by one wait's overshoot (a sleep that wakes up
    // late), never by the sum of them.
    double worst = 0.0;
    int i = 0;
    for (const auto& m : latePort.Messages()) {
        if ((m.status & 0xF0) == 0x90) {
            // The i-th note-on's target is 0.1 × i from the start at 0, and its distance from that
            // target stays under one 5-ms overshoot.
            worst = std::max(worst, std::abs(m.time - 0.1 * i));
            ++i;
        }
    }
    EXPECT_EQ(i, 200);
    EXPECT_LT(worst, 0.0051);

    // The same when each note is ended by a "Stop" call, after which the next
    // note has nothing left to wait for.
    latePort.ClearMessages();
    state.Sounding = SoundingState{};
    state.Sounding.NoteChannel = kNaturalChannel;
    state.Sounding.NeighbourChannel = kNaturalChannel;
    const double stopStart = late.now;
    for (int k = 0; k < 50; ++k) {
        SoundNote(c, 60, 0.1, "");
        SoundNote(c, 60, 0.1, "Stop");
    }
    double worstAfterStops = 0.0;
    int n = 0;
    for (const auto& m : latePort.Messages()) {
        if ((m.status & 0xF0) == 0x90) {
            worstAfterStops = std::max(worstAfterStops, std::abs(m.time - stopStart - 0.1 * n));
            ++n;
        }
    }
    EXPECT_EQ(n, 50);
    EXPECT_LT(worstAfterStops, 0.0051);
    // This rest's 0.1 s is the wait that the next part's first note starts after.
    SoundNote(c, 0, 0.1, "");

    // A handler that holds the player up makes the next note late; the notes
    // after it are timed from that late start.
    const int nextPump = static_cast<int>(pump.Log().size());
    // The handler moves the clock on by 0.3 s at the pump of the second of the next four calls,
    // before that call's wait.
    pump.AtCall(nextPump + 1, [&] { late.now += 0.3; });
    const double start = late.now;
    for (int k = 0; k < 4; ++k) {
        SoundNote(c, 62 + k % 2, 0.1, "");
    }
    std::vector<double> ons;
    for (const auto& m : latePort.Messages()) {
        if ((m.status & 0xF0) == 0x90 && m.time > start) {
            ons.push_back(m.time);
        }
    }
    ASSERT_EQ(ons.size(), 4u);
    // The held-up note starts 0.3 s after the first: the clock is already past its deadline, so
    // the wait returns at once with no overshoot.
    EXPECT_NEAR(ons[1] - ons[0], 0.3, 1e-9);
    // The next wait is measured from that late start and wakes one overshoot after its 0.1 s.
    EXPECT_NEAR(ons[2] - ons[1], 0.1 + late.overshoot, 1e-9);
    // The note after that builds on the previous deadline, not on the late wake-up, so its gap is
    // exactly 0.1 s.
    EXPECT_NEAR(ons[3] - ons[2], 0.1, 1e-9);
}

}  // namespace
