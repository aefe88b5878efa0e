/*
 * Tests how the player walks a score's element lines: tempo, key, octave, instrument and
 * transposition lines, tuplets, measure counting, accidentals, selections, edit mode, the wave
 * recording's start, the cursor bar and scrolling, and the layout cursor. Each test sets header
 * and element lines through the fixture, calls ReadyToPlay and Play, then reads the note-ons the
 * port received, the player state or the window's recorded scroll values. Table-driven tests run
 * every case on one fixture, so a case that reads port messages clears them first, and one that
 * changes the instrument or transposition sets them back.
 */
#include <gtest/gtest.h>

#include "player_fixture.h"

using namespace nuvelo;
using test::NoteLine;
using Lines = std::vector<std::string>;
using Score = std::vector<QByteArray>;

namespace {

class PlayerWalkTest : public test::PlayerTest {
protected:
    // Note-ons as "key/channel", without their times.
    Lines Struck() const {
        Lines out;
        for (const auto& on : NoteOns()) {
            // Drops the time and its space, so "1000 60/3" becomes "60/3".
            out.push_back(on.substr(on.find(' ') + 1));
        }
        return out;
    }
    // The times of the note-ons in ms from the first.
    std::vector<long long> Onsets() const {
        std::vector<double> times;
        for (const auto& m : port.Messages()) {
            if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
                times.push_back(m.time);
            }
        }
        // With no note-on the loop below never runs, so front() is never called on an empty
        // vector; note-ons at 2.0 s and 3.5 s give 0 and 1500.
        std::vector<long long> out;
        for (double t : times) {
            out.push_back(std::llround((t - times.front()) * 1000.0));
        }
        return out;
    }
    // The measure the walk counted for each line when it sounded it.
    std::map<int, int>& RecordMeasures() {
        // The hook stays registered for the rest of the test; callers clear the returned map
        // between plays instead of registering again.
        pump.At(
            [this](int, PumpPoint p) {
                // Not the closing rest, which stands past the last line.
                if (p == PumpPoint::SoundNote && state.Player.ActiveLine <= score.ScoreLineCount) {
                    // emplace does not overwrite, so a line that sounds twice keeps the measure of
                    // its first sounding.
                    measures.emplace(state.Player.ActiveLine, state.Player.PlayMeasureNumber);
                }
                return false;
            },
            [] {});
        return measures;
    }
    std::map<int, int> measures;
};

const QByteArray Do = NoteLine(1, 3, 8);

struct TempoCase {
    const char* name;
    const char* tempoLine;
    int speed;
    const char* line;
    double playTempo;
};

TEST_F(PlayerWalkTest, TempoLinesAreRelativeToTheScoresTempo) {
    // The expected values are the written tempo times the speed bar over the file's tempo, e.g.
    // 120 × 90 / 60 = 180; a line that is not taken leaves the speed bar's tempo.
    const std::vector<TempoCase> cases = {
        {"as written at the file's speed", "TEMPO60", 60, "TEMPO120", 120},
        {"faster with the speed bar", "TEMPO60", 90, "TEMPO120", 180},
        {"a negative value counts as positive", "TEMPO60", 90, "TEMPO-120", 180},
        {"19 is no tempo", "TEMPO60", 90, "TEMPO19", 90},
        {"320 is no tempo", "TEMPO60", 90, "TEMPO320", 90},
        {"-19 is no tempo", "TEMPO60", 90, "TEMPO-19", 90},
        {"a negative file tempo switches tempo lines off", "TEMPO-60", 90, "TEMPO120", 90},
        {"only as written", "TEMPO60", 90, "tempo120", 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetHeader("       ", c.tempoLine, "RHYTM4/4");
        host.SpeedBar = c.speed;
        SetElements({c.line, Do});
        ReadyToPlay();
        Play();
        // Only the tempo is checked, so the port's messages need no clearing between cases.
        EXPECT_DOUBLE_EQ(state.Tempo.PlayTempo, c.playTempo);
    }
}

TEST_F(PlayerWalkTest, ATempoLineTimesTheNotesAfterIt) {
    SetElements({Do, "TEMPO120", Do, Do});
    Play();
    // At tempo 60 a quarter lasts 1000 ms; after TEMPO120 it lasts 500 ms, so the third note
    // starts at 1000 + 500 = 1500.
    EXPECT_EQ(Onsets(), (std::vector<long long>{0, 1000, 1500}));
}

struct StruckCase {
    const char* name;
    Score lines;
    Lines struck;
};

TEST_F(PlayerWalkTest, KeySignatureAndOctaveShiftLines) {
    const QByteArray Si = NoteLine(7, 3, 8);
    // In these expectations a plain note sounds on channel 3 and a koron note on channel 2; a key
    // change may instead move the key itself, as Fa sharp gives 66.
    const std::vector<StruckCase> cases = {
        {"key change to Si koron", {"ALL7K", Si}, {"71/2"}},
        {"key change to Fa sharp", {"ALL4D", NoteLine(4, 3, 8)}, {"66/3"}},
        {"octave up", {"ALL8U", Do}, {"72/3"}},
        {"octave down", {"ALL8D", Do}, {"48/3"}},
        {"two octaves up shift nothing", {"ALL8U", "ALL8U", Do}, {"60/3"}},
        {"up then down", {"ALL8U", Do, "ALL8D", Do}, {"72/3", "60/3"}},
        {"back to no shift", {"ALL8U", "ALL8N", Do}, {"60/3"}},
        {"no such step", {"ALL9K", Si}, {"71/3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Struck reads every message since the last clear, so each case starts from an empty port.
        port.ClearMessages();
        SetElements(c.lines);
        ReadyToPlay();
        Play();
        EXPECT_EQ(Struck(), c.struck);
    }
}

TEST_F(PlayerWalkTest, KeySignatureLineIsReadAtEveryPlayback) {
    SetHeader("      K", "TEMPO60", "RHYTM4/4");
    SetElements({NoteLine(7, 3, 8), "ALL7N", NoteLine(7, 3, 8)});
    Play();
    // The header marks Si koron; ALL7N makes the second Si natural, and the second playback
    // repeating this shows the line's change does not outlast its playback.
    EXPECT_EQ(Struck(), (Lines{"71/2", "71/3"}));
    port.ClearMessages();
    ReadyToPlay();
    Play();
    EXPECT_EQ(Struck(), (Lines{"71/2", "71/3"}));
    EXPECT_EQ(state.Player.OctaveShiftState, 32);
}

struct CommandCase {
    const char* line;
    int programsSent;  // program changes to channel 1 after the set-up
    int transposeBar;
    const char* struck;
};

TEST_F(PlayerWalkTest, InstrumentAndTranspositionCommandLines) {
    const std::vector<CommandCase> cases = {
        {"LCINS=4", 1, 24, "60/3"},   // picture 3: the piano
        {"lcins=4", 1, 24, "60/3"},   // in any case
        {"LCINS=0", 0, 24, "60/3"},   // no such instrument
        {"LCINS=9", 0, 24, "60/3"},
        {"LCTRP=-3", 0, 21, "57/3"},  // three semitones down
        {"LCTRP=13", 0, 24, "60/3"},  // beyond an octave
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        port.ClearMessages();
        // The key table, transpose bar and instrument are reset for each case because an LCTRP or
        // LCINS case changes them.
        midi.BuildKeyTable(kUntransposedBaseKey);
        host.TransposeBar = 24;
        state.Instruments.InstrumentIndex = InstrumentPictureRow[0];
        SetElements({c.line, Do});
        ReadyToPlay();
        Play();
        // Counts program-change messages with status C1 and program 00.
        EXPECT_EQ(CountBytes("C1 00"), c.programsSent);
        EXPECT_EQ(host.TransposeBar, c.transposeBar);
        // LCTRP=-3 lowers both the bar (24 to 21) and the struck key (60 to 57).
        EXPECT_EQ(Struck(), Lines{c.struck});
    }
}

struct TupletCase {
    const char* name;
    Score lines;
    std::vector<long long> onsets;
    double tempoAfter;
};

TEST_F(PlayerWalkTest, TupletsRaiseTheTempoForTheirLineSteps) {
    const QByteArray eighth = NoteLine(1, 3, 4);
    const QByteArray triplet = NoteLine(1, 3, 4, ' ', "L3");
    // At tempo 60 an eighth lasts 500 ms; inside a triplet each lasts 333, so the note after three
    // of them starts at 1000. A quintuplet of sixteenths takes 200 ms each instead of 250.
    const std::vector<TupletCase> cases = {
        {"three eighths in the time of two", {triplet, eighth, eighth, eighth}, {0, 333, 667, 1000}, 60},
        {"five sixteenths in the time of four",
         {NoteLine(1, 3, 2, ' ', "L5"), NoteLine(1, 3, 2), NoteLine(1, 3, 2), NoteLine(1, 3, 2), NoteLine(1, 3, 2),
          eighth},
         {0, 200, 400, 600, 800, 1000},
         60},
        // Every line step counts, a text line too: the tempo falls back
        // before the second of the two notes after it.
        {"a text line inside the group", {triplet, "L^text", eighth, eighth}, {0, 333, 667}, 60},
        // A mark while a group of its kind runs starts a new group; the tempo
        // does not stay raised after it.
        {"two marks in a row", {triplet, triplet, eighth, eighth, eighth}, {0, 333, 667, 1000, 1333}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.ClearMessages();
        SetElements(c.lines);
        ReadyToPlay();
        Play();
        EXPECT_EQ(Onsets(), c.onsets);
        // Checks that the raised tempo has fallen back to the file's 60 once the group is over.
        EXPECT_NEAR(state.Tempo.PlayTempo, c.tempoAfter, 1e-9);
    }
}

struct MeasureCase {
    const char* name;
    const char* rhythm;
    Score lines;
    std::map<int, int> measures;  // line index → measure it sounded in
};

TEST_F(PlayerWalkTest, MeasuresAreCountedInTheNoteStep) {
    const QByteArray q = NoteLine(1, 3, 8);
    const std::vector<MeasureCase> cases = {
        {"2/4 quarters", "RHYTM2/4", {q, q, q, q, q}, {{4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 3}}},
        // The surplus of an overfull measure is not carried into the next.
        {"overfull measure", "RHYTM2/4", {NoteLine(1, 3, 24), q, q, q}, {{4, 1}, {5, 2}, {6, 2}, {7, 3}}},
        {"a grace note takes no time", "RHYTM1/4", {q, NoteLine(1, 3, -1), q}, {{4, 1}, {5, 2}, {6, 2}}},
        // The first note of a tuplet adds nothing: three eighths fill a quarter.
        {"a triplet", "RHYTM1/4",
         {NoteLine(1, 3, 4, ' ', "L3"), NoteLine(1, 3, 4), NoteLine(1, 3, 4), q},
         {{4, 1}, {5, 1}, {6, 1}, {7, 2}}},
        {"a rhythm change", "RHYTM1/4", {q, "RHYTM2/4", q, q, q}, {{4, 1}, {6, 2}, {7, 2}, {8, 3}}},
        {"the six-letter spelling is free rhythm", "RHYTHM2/4", {q, q, q}, {{4, 1}, {5, 1}, {6, 1}}},
        {"no meter", "RHYTM", {q, q, q}, {{4, 1}, {5, 1}, {6, 1}}},
    };
    // Registered once before the loop; each case clears the shared map instead.
    RecordMeasures();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        measures.clear();
        SetHeader("       ", "TEMPO60", c.rhythm);
        SetElements(c.lines);
        ReadyToPlay();
        Play();
        EXPECT_EQ(measures, c.measures);
    }
}

TEST_F(PlayerWalkTest, AccidentalsHoldForTheirMeasure) {
    const std::vector<StruckCase> cases = {
        {"koron, then the same step in the measure",
         {NoteLine(1, 3, 8, 'K'), NoteLine(1, 3, 8), NoteLine(1, 3, 16), NoteLine(1, 3, 8)},
         {"60/2", "60/2", "60/2", "60/3"}},
        {"sori in one measure only", {NoteLine(2, 3, 32, 'S'), NoteLine(2, 3, 8)}, {"62/4", "62/3"}},
        // A grace note at the start of a measure leaves it empty, so its
        // accidental is cleared again by the next line.
        {"a grace note's accidental does not carry on", {NoteLine(1, 3, -1, 'K'), NoteLine(1, 3, 8)}, {"60/2", "60/3"}},
        {"a step 9 touches nothing", {NoteLine(9, 3, 8, 'K'), NoteLine(1, 3, 8)}, {"60/3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.ClearMessages();
        SetElements(c.lines);
        ReadyToPlay();
        Play();
        EXPECT_EQ(Struck(), c.struck);
    }
}

TEST_F(PlayerWalkTest, ASelectionStartsWithTheTempoAndKeyInForceButNoCommands) {
    // Indices 4 to 6 hold the tempo, key and instrument lines, so the selection 7 to 8 covers Do
    // and Re only.
    SetElements({"TEMPO120", "ALL1K", "LCINS=4", NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8)});
    edit.SelFirst = 7;
    edit.SelLast = 8;
    Play();
    // Do sounds koron from ALL1K and Re starts 500 ms later from TEMPO120, although neither line
    // is in the selection.
    EXPECT_EQ(NoteOns(), (Lines{"0 60/2", "500 62/3"}));
    // The instrument line before the selection sends no program change.
    EXPECT_EQ(CountBytes("C1 00"), 0);
}

TEST_F(PlayerWalkTest, ASelectionOfOneLineIsNoSelection) {
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8)});
    edit.SelFirst = 5;
    edit.SelLast = 5;
    Play();
    // First and last equal, so both notes play as in a full playback.
    EXPECT_EQ(Struck(), (Lines{"60/3", "62/3"}));
}

TEST_F(PlayerWalkTest, InEditModeTheCursorLinePlaysAsTheRawTextBoxShowsIt) {
    test::PlayerView window;
    host.View = &window;
    window.rawText = NoteLine(5, 3, 8);
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8)});
    edit.EditorMode = 1;
    // Index 5 is the Re line; the raw text box's Sol (67) sounds in its place.
    edit.CursorIndex = 5;
    Play();
    EXPECT_EQ(Struck(), (Lines{"60/3", "67/3"}));
    EXPECT_EQ(window.shownCount, 1);
}

TEST_F(PlayerWalkTest, WavePositionMarkSetsWhereTheRecordingStarts) {
    host.PlayWavBorder = 1;
    SetElements({"LvT=8", NoteLine(1, 3, 8)});
    Play();
    ASSERT_FALSE(wave.Log().empty());
    EXPECT_EQ(wave.Log().front().command, "Play");
    // The recording's start comes from the LvT mark, not from the elapsed time of 0.
    EXPECT_EQ(wave.Log().front().fromMs, std::optional<int>(100));
}

TEST_F(PlayerWalkTest, WithoutAMarkTheRecordingStartsAtTheElapsedTime) {
    host.PlayWavBorder = 1;
    SetElements({NoteLine(1, 3, 8)});
    Play();
    ASSERT_FALSE(wave.Log().empty());
    EXPECT_EQ(wave.Log().front().fromMs, std::optional<int>(0));
}

TEST_F(PlayerWalkTest, CursorBarFollowsTheDrawnLinesAndThePictureScrolls) {
    test::PlayerView window;
    host.View = &window;
    chrome.FormHeight = 4000;  // the bar's lower end stays above 3000 twips
    // 150 twips a unit at the default view scale.
    drawing.LineX[4] = 10;
    // X 10 gives 1500 twips at 150 a unit, which is the first bar position expected below.
    drawing.LineY[4] = 20;  // bar from 3450 up to 1950: scrolls down to 500
    drawing.LineX[5] = 12;
    drawing.LineY[5] = 9;  // bar from 1800 up to 300: scrolls up to 300
    drawing.LineX[6] = -1;  // not drawn: the bar stays
    std::vector<double> barX;
    bool barShown = false;
    pump.At(
        [&](int, PumpPoint p) {
            if (p == PumpPoint::SoundNote) {
                barX.push_back(labels.FollowLine().x1);
                barShown = barShown || labels.FollowLine().visible;
            }
            return false;
        },
        [] {});
    SetElements({NoteLine(1, 3, 8), NoteLine(2, 3, 8), NoteLine(3, 3, 8)});
    Play();
    EXPECT_EQ(barX, (std::vector<double>{1500, 1800, 1800, 1800}));
    // Moved, never shown.
    EXPECT_FALSE(barShown);
    EXPECT_FALSE(labels.FollowLine().visible);
    EXPECT_DOUBLE_EQ(labels.FollowLine().y1, 1800);
    EXPECT_DOUBLE_EQ(labels.FollowLine().y2, 300);
    EXPECT_EQ(window.scrollValues, (std::vector<int>{100, 200, 300, 400, 500, 400, 300}));
}

TEST_F(PlayerWalkTest, ScrollingStopsAtTheEndOfTheScrollBar) {
    test::PlayerView window;
    host.View = &window;
    // Maximum 250, so the scroll that would go on to 500 stops at 250.
    window.scroll = {0, 250, 0, 100};
    chrome.FormHeight = 4000;
    drawing.LineX[4] = 10;
    drawing.LineY[4] = 20;
    SetElements({NoteLine(1, 3, 8)});
    Play();
    EXPECT_EQ(window.scrollValues, (std::vector<int>{100, 200, 250}));
}

TEST_F(PlayerWalkTest, EachPlaybackMovesTheLayoutCursorOn) {
    drawing.DrawX = 10;
    drawing.NoteSpacing = 2;
    chrome.PicWidth = 9000;
    SetElements({NoteLine(1, 3, 8)});
    Play();
    // One playback moves DrawX from 10 to 11.6 and sets the line width from the picture width of
    // 9000.
    EXPECT_DOUBLE_EQ(drawing.DrawX, 11.6);
    EXPECT_DOUBLE_EQ(drawing.LineWidth, 9000 / 0.6 / 250 - 4);
}

}  // namespace
