/*
 * Tests PlanNote, which turns one score line (step, octave, duration, accidental text and a
 * two-character code) into a NotePlan of timed pieces, and PlayNote, which plays such a line
 * through the recording port. Table tests compare the planned key, seconds, channel, mode and
 * velocity. The other tests compare sent messages written as milliseconds followed by hex bytes,
 * covering ties across score lines, count-in clicks, tempo changes and the play log. Each case
 * resets tempo, player state, volume bar and key table first, because PlanNote reads them all and
 * a previous case's setup would otherwise carry over.
 */
#include <gtest/gtest.h>

#include "playback/play_note.h"
#include "sound_fixture.h"

using namespace nuvelo;
using Lines = std::vector<std::string>;

namespace {

// A piece as "key seconds 'mode' channel/neighbour".
std::string Describe(const NotePiece& p) {
    // %.6g keeps short values short (0.14, 1) and prints tiny ones in exponent form (1e-07).
    // snprintf cuts any longer text to the 96-byte buffer.
    char text[96];
    std::snprintf(text, sizeof text, "%d %.6g '%s' %d/%d", p.Key, p.Seconds, p.Mode.constData(), p.NoteChannel,
                  p.NeighbourChannel);
    return text;
}

// One string per piece, in plan order, so a whole plan compares as a list.
Lines Describe(const NotePlan& plan) {
    Lines out;
    for (const auto& p : plan.Pieces) {
        out.push_back(Describe(p));
    }
    return out;
}

// Default table, no key signature, volume bar at 30, tempo 60: a quarter lasts 1 s.
class PlayNoteTest : public test::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        state.Tempo = Tempos{60, 60, 60};
        // With a measure length of 32, accidentals written earlier in the measure count; the "no
        // meter" case swaps in UnmeteredMeasureLength to turn them off.
        state.Player.MeasureLength = 32;
    }
    // The score line defaults to 0, which ties and the other line lookups need only in the
    // PlayNote tests.
    NotePlan Plan(int step, int octave, int duration, const char* text, const char* code, int line = 0) {
        return PlanNote(ctx, step, octave, duration, QByteArrayView(text), QByteArrayView(code), line);
    }
};

struct PitchCase {
    const char* name;
    int step, octave, duration;
    const char* text;
    const char* code;
    std::function<void(PlaybackState&, PlaybackHost&, MidiOutput&)> setup;
    int key;
    double seconds;
    int channel;
    int velocity;
};

// Base case: step 1, octave 3 in the default table is key 60. Naturals go on channel 3, koron on 2
// and sori on 4. Volume bar 30 gives velocity 60, and an accent turns bars 30, 0 and 60 into 90,
// 127 and 45, while bar 90 is silent. Length is duration / 8 quarters at the playing tempo:
// duration 12 at 60 gives 1.5 s, and 8 at 120 gives 0.5 s. A zero playing tempo falls back to the
// second field (60 / 90 s), and both zero give length 0.
TEST_F(PlayNoteTest, PitchChannelVelocityAndLength) {
    using S = PlaybackState;
    using H = PlaybackHost;
    using Mi = MidiOutput;
    auto none = [](S&, H&, Mi&) {};
    const std::vector<PitchCase> cases = {
        {"Do 3, a quarter at 60", 1, 3, 8, " ", "  ", none, 60, 1.0, 3, 60},
        {"sharp", 1, 3, 8, "D", "  ", none, 61, 1.0, 3, 60},
        {"flat", 1, 3, 8, "B", "  ", none, 59, 1.0, 3, 60},
        {"natural", 1, 3, 8, "N", "  ", none, 60, 1.0, 3, 60},
        {"koron", 1, 3, 8, "K", "  ", none, 60, 1.0, 2, 60},
        {"sori", 1, 3, 8, "S", "  ", none, 60, 1.0, 4, 60},
        {"letters in any case", 1, 3, 8, "k", "  ", none, 60, 1.0, 2, 60},
        {"key signature Si koron", 7, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Player.KeySig[7] = 'K'; }, 71, 1.0, 2, 60},
        {"key signature Fa sharp", 4, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Player.KeySig[4] = 'D'; }, 66, 1.0, 3, 60},
        {"key signature Mi sori", 3, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Player.KeySig[3] = 'S'; }, 64, 1.0, 4, 60},
        {"key signature Si flat", 7, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Player.KeySig[7] = 'B'; }, 70, 1.0, 3, 60},
        {"a natural against the key signature", 7, 3, 8, "N", "  ",
         [](S& s, H&, Mi&) { s.Player.KeySig[7] = 'K'; }, 71, 1.0, 3, 60},
        {"koron earlier in the measure", 1, 3, 8, " ", "  ",
         [](S& s, H&, Mi&) { s.Player.MeasureAccidentals[1] = 'K'; }, 60, 1.0, 2, 60},
        {"no meter: the key signature instead", 1, 3, 8, " ", "  ",
         [](S& s, H&, Mi&) {
             // Both a measure koron and a key-signature sori are set, so the sori channel result
             // shows which of the two is used without a meter.
             s.Player.MeasureAccidentals[1] = 'K';
             s.Player.KeySig[1] = 'S';
             s.Player.MeasureLength = UnmeteredMeasureLength;
         },
         60, 1.0, 4, 60},
        {"a written accidental beats the measure's", 1, 3, 8, "B", "  ",
         [](S& s, H&, Mi&) { s.Player.MeasureAccidentals[1] = 'D'; }, 59, 1.0, 3, 60},
        {"accent at bar 30", 1, 3, 8, " ", "AC", none, 60, 1.0, 3, 90},
        {"accent at bar 0", 1, 3, 8, " ", "AC", [](S&, H& h, Mi&) { h.VolumeBar = 0; }, 60, 1.0, 3, 127},
        {"accent at bar 60", 1, 3, 8, " ", "AC", [](S&, H& h, Mi&) { h.VolumeBar = 60; }, 60, 1.0, 3, 45},
        {"silent bar", 1, 3, 8, " ", "  ", [](S&, H& h, Mi&) { h.VolumeBar = 90; }, 60, 1.0, 3, 0},
        {"8U", 1, 3, 8, " ", "8U", none, 72, 1.0, 3, 60},
        {"8D", 1, 3, 8, " ", "8D", none, 48, 1.0, 3, 60},
        {"octave-up state", 1, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Player.OctaveShiftState = 64; }, 72, 1.0, 3, 60},
        {"octave-up state with 8D", 1, 3, 8, " ", "8D", [](S& s, H&, Mi&) { s.Player.OctaveShiftState = 64; }, 60,
         1.0, 3, 60},
        {"octave-down state", 1, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Player.OctaveShiftState = 16; }, 48, 1.0, 3,
         60},
        {"octave-down state with 8U", 1, 3, 8, " ", "8U", [](S& s, H&, Mi&) { s.Player.OctaveShiftState = 16; }, 60,
         1.0, 3, 60},
        {"two octaves up shift nothing", 1, 3, 8, " ", "  ",
         [](S& s, H&, Mi&) { s.Player.OctaveShiftState = 128; }, 60, 1.0, 3, 60},
        {"transposed down 3", 1, 3, 8, " ", "  ", [](S&, H&, Mi& m) { m.BuildKeyTable(21); }, 57, 1.0, 3, 60},
        {"top of the table", 1, 7, 8, " ", "  ", none, 108, 1.0, 3, 60},
        {"unfilled entry: a rest", 2, 7, 8, "D", "  ", none, 0, 1.0, 3, 60},
        {"octave 8 step 3: a rest", 3, 8, 8, " ", "  ", none, 0, 1.0, 3, 60},
        {"octave 9: a rest", 1, 9, 8, " ", "  ", none, 0, 1.0, 3, 60},
        {"octave 0 with 8D: a rest", 1, 0, 8, " ", "8D", none, 0, 1.0, 3, 60},
        {"step 8: a rest", 8, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Player.MeasureAccidentals.fill('K'); }, 0, 1.0,
         3, 60},
        {"step 9: a rest", 9, 3, 8, " ", "TR", none, 0, 1.0, 3, 60},
        {"rest line", 0, 3, 8, " ", "  ", none, 0, 1.0, 3, 60},
        {"dotted quarter", 1, 3, 12, " ", "  ", none, 60, 1.5, 3, 60},
        {"at 120", 1, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Tempo.PlayTempo = 120; }, 60, 0.5, 3, 60},
        {"no playing tempo yet: the shown one", 1, 3, 8, " ", "  ",
         [](S& s, H&, Mi&) { s.Tempo = Tempos{0, 90, 60}; }, 60, 60.0 / 90, 3, 60},
        {"no tempo at all: no length", 1, 3, 8, " ", "  ", [](S& s, H&, Mi&) { s.Tempo = Tempos{0, 0, 60}; }, 60,
         0.0, 3, 60},
    };
    // Every field the setups touch is restored here, so a case sees only its own setup on top of
    // the defaults.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.Player = PlayerState{};
        state.Player.MeasureLength = 32;
        state.Tempo = Tempos{60, 60, 60};
        host.VolumeBar = 30;
        midi.BuildKeyTable(kUntransposedBaseKey);
        c.setup(state, host, midi);
        const NotePlan plan = Plan(c.step, c.octave, c.duration, c.text, c.code);
        // A plain or unplayable line is expected to plan exactly one piece.
        ASSERT_EQ(plan.Pieces.size(), 1u);
        EXPECT_EQ(plan.Pieces[0].Key, c.key);
        EXPECT_NEAR(plan.Pieces[0].Seconds, c.seconds, 1e-12);
        EXPECT_EQ(plan.Pieces[0].NoteChannel, c.channel);
        EXPECT_EQ(plan.Pieces[0].Mode, QByteArray(c.code));
        EXPECT_EQ(plan.NoteVelocity, c.velocity);
    }
}

struct OrnamentCase {
    const char* name;
    int step, octave, duration;
    const char* text;
    const char* code;
    double tempo;
    std::function<void(PlaybackState&)> setup;
    Lines pieces;
};

// Pieces read "key seconds 'mode' channel/neighbour". Each sounding piece is followed by a
// zero-length piece for the same key, and key -1 marks a silent tail. A TR quarter at 60
// alternates 60 and 62 in eight 0.1 s pieces (0.8 s), then stops both keys. At 120 a 32nd lasts
// 0.0625 s and gets one turn of 0.025 s pieces. AT counts ten scale steps down from Do 4 (72) to
// Sol (55).
TEST_F(PlayNoteTest, OrnamentsCutTheNoteIntoPieces) {
    auto none = [](PlaybackState&) {};
    const std::vector<OrnamentCase> cases = {
        {"dorrab", 1, 3, 8, " ", "D ", 60, none,
         {"60 0.14 'D ' 3/0", "60 0 'D ' 3/0", "60 0.14 'D ' 3/0", "60 0 'D ' 3/0", "60 0.78 'D ' 3/0",
          "60 0 'D ' 3/0"}},
        {"mordent", 1, 3, 8, " ", "M ", 60, none,
         {"60 0.14 'M ' 3/0", "60 0 'M ' 3/0", "62 0.14 'M ' 3/0", "62 0 'M ' 3/0", "60 0.78 'M ' 3/0",
          "60 0 'M ' 3/0"}},
        {"mordent's upper note from the key signature", 7, 3, 8, " ", "M ", 60,
         [](PlaybackState& s) { s.Player.KeySig[1] = 'K'; },
         {"71 0.14 'M ' 3/0", "71 0 'M ' 3/0", "72 0.14 'M ' 2/0", "72 0 'M ' 2/0", "71 0.78 'M ' 3/0",
          "71 0 'M ' 3/0"}},
        {"staccato", 1, 3, 8, " ", ". ", 60, none, {"60 0.5 '. ' 3/0", "60 0 '. ' 3/0", "-1 0.5 '. ' 3/0"}},
        {"staccato ST", 1, 3, 8, " ", "ST", 60, none, {"60 0.5 'ST' 3/3", "60 0 'ST' 3/3", "-1 0.5 'ST' 3/3"}},
        {"detached", 1, 3, 8, " ", "DA", 60, none, {"60 0.9 'DA' 3/0", "60 0 'DA' 3/0", "-1 0.1 'DA' 3/0"}},
        {"tekye on Si: Si then Do of the next octave", 7, 3, 8, " ", "O ", 60, none,
         {"71 0.5 'O ' 3/0", "71 0 'O ' 3/0", "72 0.5 'O ' 3/0", "72 0 'O ' 3/0"}},
        {"lower mordent 5M on Re sharp", 2, 3, 8, "D", "5M", 60, none,
         {"53 0.1 '5M' 3/0", "53 0 '5M' 3/0", "63 0.1 '5M' 3/0", "63 0 '5M' 3/0", "53 0.78 '5M' 3/0",
          "53 0 '5M' 3/0"}},
        {"lower mordent with a blank count: nothing", 2, 3, 8, " ", " M", 60, none, {}},
        {"lower mordent past K: nothing", 2, 3, 8, " ", "LM", 60, none, {}},
        {"double note 2T on Mi", 3, 3, 8, " ", "2T", 60, none,
         {"60 1 ' ' 3/3", "64 0 '  ' 3/3", "64 1 'Dual' 3/3", "64 0 ' ' 3/3", "60 1 'Stop' 3/3", "64 1 'Stop' 3/3",
          "64 0 '  ' 3/3"}},
        {"double note keeps each note's bend", 2, 3, 8, " ", "2T", 60,
         [](PlaybackState& s) { s.Player.KeySig[7] = 'K'; },
         {"59 1 ' ' 2/2", "62 0 '  ' 2/2", "62 1 'Dual' 3/3", "62 0 ' ' 3/3", "59 1 'Stop' 2/3", "62 1 'Stop' 3/3",
          "62 0 '  ' 3/3"}},
        {"koron main note over a natural second note", 3, 3, 8, "K", "2T", 60, none,
         {"60 1 ' ' 3/3", "64 0 '  ' 3/3", "64 1 'Dual' 2/2", "64 0 ' ' 2/2", "60 1 'Stop' 3/2", "64 1 'Stop' 2/2",
          "64 0 '  ' 2/2"}},
        {"unison 0T takes the main note's accidental", 1, 3, 8, "S", "0T", 60, none,
         {"60 1 ' ' 4/4", "60 0 '  ' 4/4", "60 1 'Dual' 4/4", "60 0 ' ' 4/4", "60 1 'Stop' 4/4", "60 1 'Stop' 4/4",
          "60 0 '  ' 4/4"}},
        {"octave AT: ten steps below", 1, 4, 8, " ", "AT", 60, none,
         {"55 1 ' ' 3/3", "72 0 '  ' 3/3", "72 1 'Dual' 3/3", "72 0 ' ' 3/3", "55 1 'Stop' 3/3", "72 1 'Stop' 3/3",
          "72 0 '  ' 3/3"}},
        {"double note with a blank count: nothing", 3, 3, 8, " ", " T", 60, none, {}},
        {"double note below the table: the main note alone", 1, 0, 8, " ", "2T", 60, none, {"24 1 '2T' 3/3"}},
        {"trill TR, a quarter at 60", 1, 3, 8, " ", "TR", 60, none,
         {"60 0.1 'TR' 3/0", "60 0 'TR' 3/0", "62 0.1 'TR' 3/0", "62 0 'TR' 3/0", "60 0.1 'TR' 3/0",
          "60 0 'TR' 3/0", "62 0.1 'TR' 3/0", "62 0 'TR' 3/0", "60 0.1 'TR' 3/0", "60 0 'TR' 3/0",
          "62 0.1 'TR' 3/0", "62 0 'TR' 3/0", "60 0.1 'TR' 3/0", "60 0 'TR' 3/0", "62 0.1 'TR' 3/0",
          "62 0 'TR' 3/0", "60 1 'Stop' 3/0", "62 1 'Stop' 3/0"}},
        {"trill TR, a 32nd at 120: one turn", 1, 3, 1, " ", "TR", 120, none,
         {"60 0.025 'TR' 3/0", "60 0 'TR' 3/0", "62 0.025 'TR' 3/0", "62 0 'TR' 3/0", "60 0.0625 'Stop' 3/0",
          "62 0.0625 'Stop' 3/0"}},
        {"trill TR, short pieces: half as many turns", 1, 3, 4, " ", "TR", 240, none,
         {"60 0.05 'TR' 3/0", "60 0 'TR' 3/0", "62 0.05 'TR' 3/0", "62 0 'TR' 3/0", "60 0.125 'Stop' 3/0",
          "62 0.125 'Stop' 3/0"}},
        {"riz T , a dotted 16th: one turn", 1, 3, 3, " ", "T ", 60, none,
         {"60 0.1 'T ' 3/0", "60 0 'T ' 3/0", "60 0.1 'T ' 3/0", "60 0 'T ' 3/0", "60 0.375 'Stop' 3/0",
          "62 0.375 'Stop' 3/0"}},
        {"trill TB: the upper note a semitone below its natural", 1, 3, 2, " ", "TB", 60,
         [](PlaybackState& s) { s.Player.KeySig[2] = 'S'; },
         {"60 0.1 'TB' 3/0", "60 0 'TB' 3/0", "61 0.1 'TB' 3/0", "61 0 'TB' 3/0", "60 0.25 'Stop' 3/0",
          "61 0.25 'Stop' 3/0"}},
        {"trill on the sounding key starts with a log call", 1, 3, 2, " ", "TR", 60,
         [](PlaybackState& s) { s.Sounding.SoundingNote = 60; },
         {"60 0 'TR' 3/0", "60 0.1 'TR' 3/0", "60 0 'TR' 3/0", "62 0.1 'TR' 3/0", "62 0 'TR' 3/0",
          "60 0.25 'Stop' 3/0", "62 0.25 'Stop' 3/0"}},
        {"trill at the top of the table: no stop for a missing neighbour", 1, 7, 2, " ", "TR", 60, none,
         {"108 0.1 'TR' 3/0", "108 0 'TR' 3/0", "0 0.1 'TR' 3/0", "0 0 'TR' 3/0", "108 0.25 'Stop' 3/0"}},
        {"trill on a rest: one rest", 0, 3, 8, " ", "TR", 60, none, {"0 1 'TR' 3/0"}},
        {"double note on a rest: one rest", 0, 3, 8, " ", "2T", 60, none, {"0 1 '2T' 3/0"}},
        {"tie and fingering codes play plain", 1, 3, 8, " ", "TI", 60, none, {"60 1 'TI' 3/0"}},
        {"grace note", 1, 3, -1, " ", "TR", 60, none, {"60 0.05 'TR' 3/0", "60 0 'TR' 3/0"}},
        {"placeholder rest", 0, 3, -1, " ", "  ", 60, none, {"0 1e-07 '  ' 3/0", "0 0 '  ' 3/0"}},
    };
    // Each case starts from a fresh PlaybackState, with the case's tempo as both the playing and
    // the shown tempo.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state = PlaybackState{};
        state.Tempo = Tempos{c.tempo, c.tempo, 60};
        state.Player.MeasureLength = 32;
        c.setup(state);
        EXPECT_EQ(Describe(Plan(c.step, c.octave, c.duration, c.text, c.code)), c.pieces);
    }
}

TEST_F(PlayNoteTest, CountInBeatsAndClicks) {
    // With the count-in flag set, a step-6 line is a click on channel 6, and a duration-0 line is
    // the silent beat that ends the count-in.
    midi.CountInFlag = true;
    // A click goes to the count-in channel.
    const NotePlan click = Plan(6, 3, 8, " ", " ");
    EXPECT_EQ(Describe(click), (Lines{"69 1 ' ' 6/0"}));
    EXPECT_FALSE(click.ClearsCountIn);
    // The silent beat: 0.4 of a 32nd, and the count-in ends.
    const NotePlan beat = Plan(1, 4, 0, " ", " ");
    EXPECT_EQ(Describe(beat), (Lines{"0 0.05 ' ' 3/0", "0 0 ' ' 3/0"}));
    EXPECT_TRUE(beat.ClearsCountIn);

    SoundNote(ctx, 0, 1.0, "");  // silence before
    port.ClearMessages();
    const double t0 = clock.Now();
    // Expected bytes: a click of key 69 (0x45) on channel 6 at velocity 60 (0x3C), its note-off 1
    // s later, and then, 50 ms after that, the ordinary line on channel 3, once the count-in flag
    // is cleared.
    PlayNote(ctx, 6, 3, 8, " ", " ", 0);
    PlayNote(ctx, 1, 4, 0, " ", " ", 0);
    EXPECT_FALSE(midi.CountInFlag);
    PlayNote(ctx, 1, 3, 8, " ", "  ", 0);
    EXPECT_EQ(Sent(t0), (Lines{"1000 96 45 3C", "2000 86 45 00", "2050 93 3C 3C"}));
}

// A trill quarter at 60 is expected to sound for 0.8 s, so the next line's Mi (0x40) starts at 800
// ms. Key 64 is left out of the on/off count because that next note is still sounding when the
// test ends.
TEST_F(PlayNoteTest, TrillOccupiesFourFifthsOfItsLength) {
    PlayNote(ctx, 1, 3, 8, " ", "TR", 0);
    PlayNote(ctx, 3, 3, 8, " ", "  ", 0);
    const Lines sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "0 93 3C 3C");
    // The next line starts as soon as the last piece has ended.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "800 93 40 3C"), sent.end());
    // Every key struck is switched off.
    int ons = 0, offs = 0;
    for (const auto& m : port.Messages()) {
        ons += (m.status & 0xF0) == 0x90 && m.data1 != 64;
        offs += (m.status & 0xF0) == 0x80 && m.data1 != 64;
    }
    EXPECT_GE(offs, ons);
}

TEST_F(PlayNoteTest, DoubleNoteSoundsBothKeysEachWithItsOwnBend) {
    // Re with Si koron in the key signature: Si sounds on the koron channel, Re
    // on the natural one.
    state.Player.KeySig[7] = 'K';
    // Opening the log is what separates this test from the next one; without it the same double
    // note is expected to send different messages. Expected: Si koron 59 (0x3B) on channel 2 and
    // Re 62 (0x3E) on channel 3, both struck at 0 and switched off at 1 s.
    log.Open();
    PlayNote(ctx, 2, 3, 8, " ", "2T", 0);
    PlayNote(ctx, 3, 3, 8, " ", "  ", 0);
    log.Close();
    EXPECT_EQ(Sent(), (Lines{"0 92 3B 3C", "0 93 3E 3C", "1000 83 3B 00", "1000 82 3B 00", "1000 83 3E 00",
                             "1000 83 3E 00", "1000 93 40 3C", "1000 82 3B 00"}));
}

TEST_F(PlayNoteTest, DoubleNoteOutsideAPlaybackPlaysTheMainKeyAsAClick) {
    // With no log open, key 60 sounds at 0 and Mi (0x40) only at 1 s; both get note-offs on
    // channel 3.
    PlayNote(ctx, 3, 3, 8, " ", "2T", 0);
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C", "1000 93 40 3C", "1000 83 3C 00", "1000 83 3C 00", "1000 83 40 00",
                             "1000 83 40 00"}));
}

TEST_F(PlayNoteTest, TiesToTheNextLine) {
    score.ScoreLines[4] = "13  8     TI";
    score.ScoreLines[5] = "13  8";
    score.ScoreLines[6] = "14  8";
    score.ScoreLineCount = 6;
    PlayNote(ctx, 1, 3, 8, " ", "TI", 4);
    EXPECT_TRUE(state.Sounding.TieNext);
    PlayNote(ctx, 1, 3, 8, " ", "  ", 5);
    PlayNote(ctx, 2, 3, 8, " ", "  ", 6);
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C", "2000 93 3E 3C", "2000 83 3C 00"}));

    // Another octave on the next line: struck again.
    port.ClearMessages();
    const double t0 = clock.Now();
    PlayNote(ctx, 1, 4, 8, " ", "TI", 4);
    EXPECT_FALSE(state.Sounding.TieNext);
    PlayNote(ctx, 1, 3, 8, " ", "  ", 5);
    EXPECT_EQ(Sent(t0), (Lines{"1000 93 48 3C", "1000 83 3E 00", "2000 93 3C 3C", "2000 83 48 00"}));
}

TEST_F(PlayNoteTest, SharpTiedAcrossABarLineLeavesNoHungNote) {
    score.ScoreLines[4] = "13  8D    TI";
    score.ScoreLines[5] = "13  8";
    PlayNote(ctx, 1, 3, 8, "D", "TI", 4);
    // The measure accidentals were reset at the bar: the continuation is natural.
    PlayNote(ctx, 1, 3, 8, " ", "  ", 5);
    PlayNote(ctx, 2, 3, 8, " ", "  ", 6);
    EXPECT_EQ(Sent(), (Lines{"0 93 3D 3C", "2000 93 3E 3C", "2000 83 3D 00"}));
}

TEST_F(PlayNoteTest, TieOnTheLastLineIsNoTie) {
    // A tie on the last line that can exist, or on a line index past it, has no next line to tie
    // to, so TieNext stays false.
    score.ScoreLines[ScoreLineCapacity] = "13  8     TI";
    PlayNote(ctx, 0, 0, 8, " ", "TI", ScoreLineCapacity);
    EXPECT_FALSE(state.Sounding.TieNext);
    PlayNote(ctx, 0, 0, 8, " ", "TI", 100000);
    EXPECT_FALSE(state.Sounding.TieNext);
}

TEST_F(PlayNoteTest, UnplayableLinesNeverFail) {
    // With every tempo zero the first three lines take no time. Once tempo 60 is restored, the
    // step-8 mordent line becomes a 1 s rest, so the one note that sounds starts at 1000 ms.
    state.Tempo = Tempos{0, 0, 0};
    PlayNote(ctx, 1, 9, 8, " ", "TR", 0);
    PlayNote(ctx, 9, 3, 8, "K", "2T", 0);
    PlayNote(ctx, 8, 3, -1, " ", "  ", 0);
    state.Tempo = Tempos{60, 60, 60};
    PlayNote(ctx, 8, 3, 8, " ", "M ", 0);
    PlayNote(ctx, 1, 3, 8, " ", "  ", 0);
    // The unplayable lines are rests; the last note starts after the one timed rest.
    EXPECT_EQ(Sent(), (Lines{"1000 93 3C 3C"}));
}

TEST_F(PlayNoteTest, SpeedChangeActsFromTheNextLine) {
    // The tempo is changed during a wait in the pump: the first two notes still last 1 s each, and
    // only the third lasts 0.5 s, so its successor starts at 2500 ms.
    pump.AtCall(1, [&] { state.Tempo.PlayTempo = 120; });
    for (int step : {1, 2, 3, 4}) {
        PlayNote(ctx, step, 3, 8, " ", "  ", 0);
    }
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C", "1000 93 3E 3C", "1000 83 3C 00", "2000 93 40 3C", "2000 83 3E 00",
                             "2500 93 41 3C", "2500 83 40 00"}));
}

TEST_F(PlayNoteTest, PlayLogOfALineWithItsZeroLengthCalls) {
    // The log gets one CRLF-terminated row per call, including zero-length calls. Staccato writes
    // rows for the sounding half, its end, and the key -1 silent half.
    log.Open();
    PlayNote(ctx, 1, 3, 8, " ", ". ", 0);
    log.Close();
    EXPECT_EQ(LogText(), QByteArray("0,60,3,60\r\n0.5,60,3,0\r\n0,60,3,60\r\n0,60,3,0\r\n0,-1,3,60\r\n"
                                    "0.5,-1,3,0\r\n"));
}

}  // namespace
