#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "player_fixture.h"

using namespace nuvelo;
using test::NoteLine;
using Score = std::vector<QByteArray>;

namespace {

// Quarter notes of octave 3; in the meter 1/4 each of them is one measure,
// so the order of the notes is the order of the measures.
const QByteArray Do = NoteLine(1, 3, 8);
const QByteArray Re = NoteLine(2, 3, 8);
const QByteArray Mi = NoteLine(3, 3, 8);
const QByteArray Fa = NoteLine(4, 3, 8);
const QByteArray Sol = NoteLine(5, 3, 8);
const QByteArray La = NoteLine(6, 3, 8);

std::string NoteName(int key) {
    static const std::map<int, std::string> names = {{60, "Do"}, {62, "Re"}, {64, "Mi"}, {65, "Fa"},
                                                     {67, "Sol"}, {69, "La"}, {71, "Si"}};
    const auto it = names.find(key);
    return it != names.end() ? it->second : std::to_string(key);
}

// Scores in 1/4 with the range bars, the selection and the loop toggle of
// each case; every timed note is recorded with the measure the walk counted
// it in, and a case can act at the n-th note (from 1), as a user would while
// the playback runs.
class PlayerJumpsTest : public test::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        SetHeader("       ", "TEMPO60", "RHYTM1/4");
        pump.At(
            [this](int, PumpPoint p) {
                // A walk that never ends fails the test instead of hanging it.
                if (PumpCalls() > kMostPumpCalls) {
                    Stop();
                }
                if (p == PumpPoint::SoundNote) {
                    ++notesTimed;
                    measures.push_back(state.Player.PlayMeasureNumber);
                    if (const auto it = atNote.find(notesTimed); it != atNote.end()) {
                        it->second();
                    }
                }
                return false;
            },
            [] {});
    }

    // Plays the lines from a fresh start; the bars, the selection and the
    // toggle as the test left them.
    void PlayLines(const Score& lines) {
        port.ClearMessages();
        measures.clear();
        notesTimed = 0;
        pumpCallsBefore = pump.Log().size();
        SetElements(lines);
        ReadyToPlay();
        Play();
    }

    // The struck notes as "name measure", e.g. "Do1 Re2 Do1".
    std::string Played() const {
        std::string out;
        std::size_t n = 0;
        for (const auto& m : port.Messages()) {
            if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
                out += (out.empty() ? "" : " ") + NoteName(m.data1);
                if (n < measures.size()) {
                    out += std::to_string(measures[n]);
                }
                ++n;
            }
        }
        return out;
    }

    std::vector<std::string> Struck() const {
        std::vector<std::string> out;
        for (const auto& on : NoteOns()) {
            out.push_back(on.substr(on.find(' ') + 1));
        }
        return out;
    }

    void Stop() { state.Transport.StopRequested = true; }

    std::size_t PumpCalls() const { return pump.Log().size() - pumpCallsBefore; }

    void Bars(int start, int end) {
        chrome.VScrollStartMess.Value = start;
        chrome.VScrollEndMess.Value = end;
    }

    std::vector<int> measures;
    int notesTimed = 0;
    std::map<int, std::function<void()>> atNote;
    std::size_t pumpCallsBefore = 0;
    static constexpr std::size_t kMostPumpCalls = 5000;
};

struct OrderCase {
    const char* name;
    Score lines;
    const char* played;
    const char* rhythm = "RHYTM1/4";
};

TEST_F(PlayerJumpsTest, RepeatsEndingsAndBarRepeatsPlayInTheirOrder) {
    const QByteArray eighth3 = NoteLine(2, 3, 4, ' ', "L3");
    const std::vector<OrderCase> cases = {
        {"repeat with first and second ending", {"REP{", Do, "VOL{1", Re, "REP}", "VOL{2", Mi}, "Do1 Re2 Do1 Mi3"},
        {"repeat without endings", {Do, "REP{", Re, Mi, "REP}", Fa}, "Do1 Re2 Mi3 Re2 Mi3 Fa4"},
        {"two repeats one after the other",
         {"REP{", Do, "REP}", "REP{", Re, "REP}"},
         "Do1 Do1 Re2 Re2"},
        {"a closing sign alone repeats from the start once", {Do, Re, "REP}", Mi}, "Do1 Re2 Do1 Re2 Mi3"},
        {"segno", {Do, "REPS{", Re, "REPS}", Mi}, "Do1 Re2 Re2 Mi3"},
        {"a segno close alone goes back to the start once", {Do, "REPS}", Re, "REPS}", Mi}, "Do1 Do1 Re2 Mi3"},
        {"a repeat inside the segno is taken on both passes",
         {"REPS{", "REP{", Do, "REP}", Re, "REPS}"},
         "Do1 Do1 Re2 Do1 Do1 Re2"},
        {"bar repeat", {Do, Re, "REPB1", Mi}, "Do1 Re2 Re3 Mi4"},
        {"two bar repeats play the measure three times", {Do, Re, "REPB1", "REPB1", Mi}, "Do1 Re2 Re3 Re4 Mi5"},
        {"repeat of two measures", {Do, Re, "REPB2", Mi}, "Do1 Re2 Do2 Re3 Mi4"},
        {"bar repeat inside a repeat", {"REP{", Do, "REPB1", "REP}", Re}, "Do1 Do2 Do1 Do2 Re3"},
        {"a replay that opens with a tuplet starts at its first note",
         {Do, eighth3, NoteLine(3, 3, 4), NoteLine(4, 3, 4), "REPB1", Sol},
         "Do1 Re2 Mi2 Fa2 Re3 Mi3 Fa3 Sol4"},
        // Not a full measure before the sign: the score starts again, and
        // the second arrival at the sign goes on after it.
        {"bar repeat in the first measure", {Do, "REPB1", Re}, "Do1 Do1 Re1", "RHYTM4/4"},
        {"a grace note belongs to the replayed measure",
         {Do, NoteLine(2, 3, -1), Mi, "REPB1", Fa},
         "Do1 Re2 Mi2 Re3 Mi3 Fa4"},
        {"sign lines only as written", {Do, "rep}", Re, "Rep{"}, "Do1 Re2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetHeader("       ", "TEMPO60", c.rhythm);
        PlayLines(c.lines);
        EXPECT_EQ(Played(), c.played);
        EXPECT_EQ(HangingNotes(), std::vector<std::string>{});
        ExpectStopped();
    }
}

struct RangeCase {
    const char* name;
    int startBar;
    int endBar;
    int selFirst;
    int selLast;
    Score lines;
    const char* played;
};

TEST_F(PlayerJumpsTest, PlayRangesOfMeasuresAndSelections) {
    const Score five = {Do, Re, Mi, Fa, Sol};
    const Score repeat = {"REP{", Do, Re, "VOL{1", Mi, "REP}", "VOL{2", Fa};
    const std::vector<RangeCase> cases = {
        {"measures 2 to 3", 2, 3, 0, 0, five, "Re2 Mi3"},
        {"from measure 4 to the end", 4, 9, 0, 0, five, "Fa4 Sol5"},
        // Without an end bar every line sounds.
        {"no end bar", 3, 0, 0, 0, five, "Do1 Re2 Mi3 Fa4 Sol5"},
        {"selection", 1, 0, 5, 7, five, "Re2 Mi3 Fa4"},
        {"selection inside the measure range", 2, 3, 6, 8, five, "Mi3"},
        // A repeat that opens before the start bar is passed without its jump.
        {"start bar inside the repeat", 2, 9, 0, 0, repeat, "Re2 Mi3 Fa4"},
        {"start bar in the first ending", 3, 9, 0, 0, repeat, "Mi3 Fa4"},
        {"end bar before the first ending", 1, 2, 0, 0, repeat, "Do1 Re2"},
        {"end mark before the start bar ends nothing", 2, 9, 0, 0, {"FIN", Do, Re, Mi}, "Re2 Mi3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bars(c.startBar, c.endBar);
        edit.SelFirst = c.selFirst;
        edit.SelLast = c.selLast;
        PlayLines(c.lines);
        EXPECT_EQ(Played(), c.played);
        ExpectStopped();
    }
}

struct LoopCase {
    const char* name;
    int startBar;
    int endBar;
    int selFirst;
    int selLast;
    Score lines;
    int stopAtNote;
    const char* played;
};

TEST_F(PlayerJumpsTest, LoopPlaybackRepeatsTheRangeUntilStop) {
    const Score six = {Do, Re, Mi, Fa, Sol, La};
    const std::vector<LoopCase> cases = {
        // Each repetition walks silently through measures 1 and 2.
        {"measures 3 and 4", 3, 4, 0, 0, six, 6, "Mi3 Fa4 Mi3 Fa4 Mi3 Fa4"},
        // The last line of the score sounds in every repetition.
        {"the whole score", 1, 0, 0, 0, {Do, Re, Mi}, 7, "Do1 Re2 Mi3 Do4 Re5 Mi6 Do1"},
        {"a selection", 1, 0, 5, 7, six, 8, "Re2 Mi3 Fa4 Re5 Mi6 Fa7 Re2 Mi3"},
        {"a repeat in the range", 1, 2, 0, 0, {"REP{", Do, "REP}", Re, Mi}, 6, "Do1 Do1 Re2 Do1 Do1 Re2"},
        // A replay cut by the range end starts afresh in the next repetition.
        {"a bar repeat at the end bar", 1, 3, 0, 0, {Do, Re, "REPB1", Mi}, 9, "Do1 Re2 Re3 Do1 Re2 Re3 Do1 Re2 Re3"},
        {"an end mark turns the loop", 1, 0, 0, 0, {Do, Re, "LCFIN", Mi}, 5, "Do1 Re2 Do1 Re2 Do1"},
    };
    host.LoopBorder = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bars(c.startBar, c.endBar);
        edit.SelFirst = c.selFirst;
        edit.SelLast = c.selLast;
        atNote = {{c.stopAtNote, [this] { Stop(); }}};
        PlayLines(c.lines);
        EXPECT_EQ(Played(), c.played);
        EXPECT_EQ(HangingNotes(), std::vector<std::string>{});
        ExpectStopped();
    }
}

TEST_F(PlayerJumpsTest, LoopToggleSwitchedOffEndsAtTheNextRangeEnd) {
    host.LoopBorder = 1;
    atNote = {{4, [this] { host.LoopBorder = 0; }}};
    PlayLines({Do, Re, Mi});
    EXPECT_EQ(Played(), "Do1 Re2 Mi3 Do4 Re5 Mi6");
    ExpectStopped();
}

TEST_F(PlayerJumpsTest, EndBarMovedToAPassedMeasureEndsOrTurnsAtTheNextLine) {
    atNote = {{3, [this] { chrome.VScrollEndMess.Value = 2; }}};
    PlayLines({Do, Re, Mi, Fa, Sol});
    EXPECT_EQ(Played(), "Do1 Re2 Mi3");
    ExpectStopped();

    host.LoopBorder = 1;
    chrome.VScrollEndMess.Value = 0;
    atNote = {{3, [this] { chrome.VScrollEndMess.Value = 2; }}, {7, [this] { Stop(); }}};
    PlayLines({Do, Re, Mi, Fa, Sol});
    EXPECT_EQ(Played(), "Do1 Re2 Mi3 Do1 Re2 Do1 Re2");
    ExpectStopped();
}

TEST_F(PlayerJumpsTest, StartBarMovedWhilePlayingStartsAgainFromTheNewBar) {
    Bars(1, 9);
    atNote = {{3, [this] { chrome.VScrollStartMess.Value = 2; }}};
    PlayLines({Do, Re, Mi, Fa, Sol});
    EXPECT_EQ(Played(), "Do1 Re2 Mi3 Re2 Mi3 Fa4 Sol5");
    EXPECT_EQ(HangingNotes(), std::vector<std::string>{});
    ExpectStopped();
}

TEST_F(PlayerJumpsTest, RestartPlaysWithTheScoresOwnKeyAndOctave) {
    SetHeader("K      ", "TEMPO60", "RHYTM1/4");
    Bars(1, 9);
    atNote = {{4, [this] { chrome.VScrollStartMess.Value = 2; }}};
    PlayLines({Do, Do, "ALL1N", "ALL8U", Do, Re, Mi});
    // Do koron, twice; then natural an octave up. After the restart the
    // second Do is koron and in its octave again.
    EXPECT_EQ(Struck(), (std::vector<std::string>{"60/2", "60/2", "72/3", "74/3", "60/2", "72/3", "74/3", "76/3"}));
}

TEST_F(PlayerJumpsTest, SegnoLandingOnTheFirstElementRestoresTheKeySignature) {
    SetHeader("K      ", "TEMPO60", "RHYTM1/4");
    PlayLines({"REPS{", Do, "ALL1N", Do, "REPS}", Re});
    EXPECT_EQ(Struck(), (std::vector<std::string>{"60/2", "60/3", "60/2", "60/3", "62/3"}));

    PlayLines({"text", "REPS{", Do, "ALL1N", Do, "REPS}", Re});
    EXPECT_EQ(Struck(), (std::vector<std::string>{"60/2", "60/3", "60/3", "60/3", "62/3"}));
}

struct EndMarkCase {
    const char* name;
    Score lines;
    const char* played;
};

TEST_F(PlayerJumpsTest, EndMarkEndsThePlayback) {
    const std::vector<EndMarkCase> cases = {
        {"in the middle", {Do, Re, "LCFIN", Mi, Fa}, "Do1 Re2"},
        {"in any case, trailing blanks", {Do, "fin  ", Mi}, "Do1"},
        {"at the end", {Do, Re, "FIN"}, "Do1 Re2"},
        {"passed after the segno's jump", {Do, "REPS}", "LCFIN", Re}, "Do1 Do1 Re2"},
        {"only as a whole line", {Do, "FINE", Re}, "Do1 Re2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayLines(c.lines);
        EXPECT_EQ(Played(), c.played);
        // It ends the playback at once: no waiting on the mark until Stop.
        EXPECT_LT(PumpCalls(), 12u);
        ExpectStopped();
    }
}

struct EndlessCase {
    const char* name;
    int startBar;
    int endBar;
    Score lines;
};

// Without Stop, each of these would repeat until the user stops it.
TEST_F(PlayerJumpsTest, RepetitionsThatWouldNeverEndDoEnd) {
    const std::vector<EndlessCase> cases = {
        {"two bar-repeat runs that send each other back", 1, 0, {"REPB1", "REPB2", Do}},
        {"a bar repeat that replays its repeat's opening", 1, 0, {Do, "REP{", "REPB1", "REP}", Re}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bars(c.startBar, c.endBar);
        PlayLines(c.lines);
        EXPECT_LT(PumpCalls(), 200u);
        EXPECT_EQ(HangingNotes(), std::vector<std::string>{});
        ExpectStopped();
    }
    EXPECT_EQ(Struck().back(), "62/3");
}

TEST_F(PlayerJumpsTest, ALoopThatSoundsNothingEnds) {
    host.LoopBorder = 1;
    const std::vector<EndlessCase> cases = {
        {"range after the last measure", 5, 6, {Do, Re, Mi}},
        {"end bar before the start bar", 3, 2, {Do, Re, Mi, Fa}},
        {"only text in the score", 1, 0, {"one", "two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bars(c.startBar, c.endBar);
        PlayLines(c.lines);
        EXPECT_EQ(Played(), "");
        EXPECT_LT(PumpCalls(), 12u);
        ExpectStopped();
    }
}

}  // namespace
