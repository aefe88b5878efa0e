/*
 * Checks the palette relight. LitOverlays maps a pen line to the overlay indices it lights, and
 * ShowElementProperties applies that set to a PaletteState. It also sets the sound preview
 * switches and the undo and redo overlays, and plays a sample preview through NoteSamplePlayers.
 * The fixture fills slots 1..7 of the players with recording devices, so a test can read which
 * device got which commands. The tests treat 58..60 as switches, 68..70 as clipboard overlays and
 * 71 and 72 as undo and redo.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/palette_indicators.h"
#include "platform/wave_player.h"
#include "score/palette_state.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

using SampleDevice = test::NotedWavePlayer;

struct LitCase {
    const char* pen;
    std::vector<int> lit;
};

class LitTable : public ::testing::TestWithParam<LitCase> {};

TEST_P(LitTable, LightsExactlyThePensProperties) {
    EXPECT_EQ(LitOverlays(GetParam().pen), GetParam().lit) << GetParam().pen;
}

// Each case lists exactly the overlays lit, in ascending order; lowercase rhytm4/4 and an empty
// line light none, and the RHYTM and RHITHM spellings light the same overlay.
INSTANTIATE_TEST_SUITE_P(
    Cases, LitTable,
    ::testing::Values(LitCase{"33  4   ", {5, 63}}, LitCase{"0x  8", {0, 7}}, LitCase{"14  8K", {7, 15, 61}},
                      LitCase{"71 -1", {1, 67}}, LitCase{"42 32D", {11, 12, 64}},
                      LitCase{"ALL4K", {15, 17}}, LitCase{"ALL8U", {27}}, LitCase{"ALL0K", {}},
                      LitCase{"ALL2B", {13, 17}},
                      LitCase{"33  4  2T", {5, 30, 63}}, LitCase{"33  4  2 ", {5, 50, 63}},
                      LitCase{"33  4  2Z", {5, 50, 63}}, LitCase{"33  4  2B", {5, 50, 63}},
                      LitCase{"33  4  AT", {5, 30, 63}}, LitCase{"33  4  3M", {5, 31, 63}},
                      LitCase{"33  4  :T", {5, 30, 63}}, LitCase{"33  4  TR", {5, 35, 63}},
                      LitCase{"33  4  . ", {5, 40, 63}}, LitCase{"33  4  ST", {5, 40, 63}},
                      LitCase{"33  4  DA", {5, 63}}, LitCase{"33  4  TI", {5, 46, 63}},
                      LitCase{"33  4  + ", {5, 47, 63}}, LitCase{"33  4  0 ", {5, 48, 63}},
                      LitCase{"33  4  5 ", {5, 53, 63}}, LitCase{"33  4  7 ", {5, 56, 63}},
                      LitCase{"33  4  8 ", {5, 57, 63}}, LitCase{"33  4  L3", {5, 42, 63}},
                      LitCase{"33  4  M ", {5, 32, 63}}, LitCase{"33  4  8U", {5, 33, 63}},
                      // Eight bytes: no annotation is read, even a fingering digit.
                      LitCase{"33  4  2", {5, 63}},
                      LitCase{"L    D", {12, 18}}, LitCase{"L", {}}, LitCase{"REP{", {19}},
                      LitCase{"REPS}", {26}}, LitCase{"VOL{2", {22}}, LitCase{"ALL8N", {29}},
                      LitCase{"RHYTM4/4", {54}}, LitCase{"RHITHM6/8", {54}}, LitCase{"rhytm4/4", {}},
                      LitCase{"TEMPO60", {55}}, LitCase{"", {}}));

class PaletteTest : public ::testing::Test {
protected:
    void Relight(const char* pen, qint64 undoPos = 0, qint64 redoLimit = 0) {
        ShowElementProperties(palette, pen, undoPos, redoLimit, players);
    }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int i = 0; i < PaletteState::OverlayCount; ++i) {
            if (palette.Overlay(i)) {
                out.push_back(i);
            }
        }
        return out;
    }

    PaletteState palette;
    std::array<SampleDevice, 8> devices;
    // devices is declared before players, so it already exists when this initializer stores its
    // addresses; slot 0 stays null.
    NoteSamplePlayers players = [this] {
        NoteSamplePlayers p{};
        for (std::size_t i = 1; i < 8; ++i) {
            p[i] = &devices[i];
        }
        return p;
    }();
};

TEST_F(PaletteTest, TheWindowStartsWithOnlyTheSwitchesShown) {
    EXPECT_EQ(Shown(), (std::vector<int>{58, 59, 60}));
}

TEST_F(PaletteTest, ARelightSetsTheSwitchesAndThePensOverlays) {
    Relight("33  4   ");
    EXPECT_EQ(Shown(), (std::vector<int>{5, 59, 60, 63}));
    // SoundPreviewOn starts at a value other than -1, which shows 59; setting it to -1 shows 58
    // and hides 59 instead, while 60 stays shown.
    palette.SoundPreviewOn = -1;
    Relight("0x  8");
    EXPECT_EQ(Shown(), (std::vector<int>{0, 7, 58, 60}));
}

TEST_F(PaletteTest, UndoAndRedoOverlaysFollowTheSnapshots) {
    struct Case {
        qint64 undoPos, redoLimit;
        bool undo, redo;
    };
    // Undo overlay 71 lights when undoPos is above 0, and redo overlay 72 when redoLimit exceeds
    // undoPos: 2 and 5 light both, while 1 and 1 light only undo.
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 1, true, false}, Case{0, 1, false, true},
                          Case{2, 5, true, true}}) {
        Relight("TEMPO60", c.undoPos, c.redoLimit);
        EXPECT_EQ(palette.Overlay(71), c.undo) << c.undoPos << "/" << c.redoLimit;
        EXPECT_EQ(palette.Overlay(72), c.redo) << c.undoPos << "/" << c.redoLimit;
    }
}

TEST_F(PaletteTest, TheClipboardOverlaysAreLeftToTheirOwners) {
    for (const bool state : {true, false}) {
        palette.SetOverlay(68, state);
        palette.SetOverlay(69, !state);
        palette.SetOverlay(70, state);
        // The relight must leave 68..70 as they were set, in both states.
        Relight("14  8");
        EXPECT_EQ(palette.Overlay(68), state);
        EXPECT_EQ(palette.Overlay(69), !state);
        EXPECT_EQ(palette.Overlay(70), state);
    }
}

TEST_F(PaletteTest, TheResultDoesNotDependOnWhatWasShownBefore) {
    Relight("33  4  2T");
    const auto first = Shown();
    for (int i = 0; i <= 67; ++i) {
        // Every third overlay up to 67 is turned on before the second relight, so any overlay the
        // relight fails to clear would show.
        palette.SetOverlay(i, i % 3 == 0);
    }
    Relight("33  4  2T");
    EXPECT_EQ(Shown(), first);
}

TEST_F(PaletteTest, ThePreviewPlaysTheStepsSampleFromItsStart) {
    palette.SoundPreviewOn = -1;
    Relight("33  4");
    // With the preview on, each relight of a note whose first character is 3 opens, rewinds and
    // plays device 3 once, so two relights give the sequence twice.
    Relight("32 16D");
    EXPECT_EQ(devices[3].commands, (std::vector<std::string>{"Open", "Rewind", "Play", "Open", "Rewind", "Play"}));
    for (std::size_t i : {1u, 2u, 4u, 5u, 6u, 7u}) {
        EXPECT_TRUE(devices[i].commands.empty()) << i;
    }
}

TEST_F(PaletteTest, NoSampleWithThePreviewOffOrOnARestOrAnotherLine) {
    // The first relight comes before the preview is on; after that, first character 0, a tempo
    // line and first character 8 play nothing.
    Relight("33  4");
    palette.SoundPreviewOn = -1;
    Relight("03  8");
    Relight("TEMPO60");
    Relight("83  8");
    for (const SampleDevice& d : devices) {
        EXPECT_TRUE(d.commands.empty());
    }
}

TEST_F(PaletteTest, TheSwitchTurnsThePreviewOnAndTheRelightPlaysAtOnce) {
    Relight("53  8");
    // Switch 59 turns the preview on (-1) but plays nothing until the next relight, which plays
    // device 5 for note 53 and swaps 59 for 58.
    SoundPreviewSwitchDown(palette, 59);
    EXPECT_EQ(palette.SoundPreviewOn, -1);
    Relight("53  8");
    EXPECT_TRUE(palette.Overlay(58));
    EXPECT_FALSE(palette.Overlay(59));
    EXPECT_EQ(devices[5].commands, (std::vector<std::string>{"Open", "Rewind", "Play"}));

    // Switch 58 turns the preview off again, and 60 leaves the state as it is.
    SoundPreviewSwitchDown(palette, 58);
    EXPECT_EQ(palette.SoundPreviewOn, 0);
    SoundPreviewSwitchDown(palette, 60);
    EXPECT_EQ(palette.SoundPreviewOn, 0);
}

}  // namespace
}  // namespace nuvelo
