/*
 * Exercises the window's playback controls: the speed bar with its label and knob, the Play Wav
 * button that depends on a recording beside the score, the instrument pictures and hidden list
 * that send program changes, the transposition bar that rebuilds the key table, and the speaker
 * and volume bars. Each test drives a handler on the fixture's shared state and host. It then
 * reads back the host's fields, the bytes on the recording MIDI port and the view's counters.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "playback/instrument_table.h"
#include "playback/sound_controls.h"
#include "sound_fixture.h"

using namespace nuvelo;
using Lines = std::vector<std::string>;

namespace {

class SoundControlsTest : public test::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The picture, list and table tests below read the programs this puts into the instrument
        // table.
        FillProgramTable(state.Instruments);
    }
};

TEST_F(SoundControlsTest, SpeedChangeRescalesThePlayingTempo) {
    struct Case {
        double play, shown;
        int value;
        double playAfter;
    };
    // When the shown tempo is positive, the playing tempo is scaled by value over shown tempo: 150
    // × 120 / 100 = 180 and 60 × 240 / 120 = 120. With a shown tempo of 0 or below it simply takes
    // the value.
    const Case cases[] = {
        {150, 100, 120, 180},  // a tempo line had set 150 at speed 100
        {72, 72, 60, 60},
        {60, 120, 240, 120},
        {100, 0, 90, 90},   // Open can leave the shown tempo at 0 ...
        {100, -2, 90, 90},  // ... or at -2: nothing to scale from
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        state.Tempo.PlayTempo = c.play;
        state.Tempo.ShownTempo = c.shown;
        SpeedBarChange(state.Tempo, host, c.value, {});
        EXPECT_DOUBLE_EQ(state.Tempo.PlayTempo, c.playAfter);
        // In every case the shown tempo, the bar and its caption all take the new value.
        EXPECT_DOUBLE_EQ(state.Tempo.ShownTempo, c.value);
        EXPECT_EQ(host.SpeedBar, c.value);
        EXPECT_EQ(host.SpeedCaption, QString::number(c.value));
    }

    // The bar sends Scroll while dragged and Change at the end: the same result.
    state.Tempo.PlayTempo = 150;
    state.Tempo.ShownTempo = 100;
    // Two steps give 150 × 110 / 100 = 165, then 165 × 120 / 110 = 180, the same as one step
    // straight to 120.
    SpeedBarChange(state.Tempo, host, 110, {});
    SpeedBarChange(state.Tempo, host, 120, {});
    EXPECT_DOUBLE_EQ(state.Tempo.PlayTempo, 180);
    // A change also tells the view that the controls changed and hands focus back to the score
    // picture.
    EXPECT_GT(view.changedCount, 0);
    EXPECT_GT(view.focusCount, 0);
}

TEST_F(SoundControlsTest, SpeedLabelResetsToTheFileTempo) {
    struct Case {
        const char* name;
        double fileTempo;
        int button, shift;
        int barAfter;
    };
    // Shift takes half and Ctrl three quarters of the file tempo, rounded half to even (67.5 to
    // 68, 37.5 to 38). A result outside the bar's 20..320, a negative tempo, another button or any
    // other modifier mix leaves the bar and both tempos at 100.
    const Case cases[] = {
        {"no shift", 90, LeftButton, 0, 90},
        {"shift halves", 90, LeftButton, KeyShiftMask, 45},
        {"ctrl three quarters, 67.5 to even", 90, LeftButton, KeyCtrlMask, 68},
        {"37.5 to even", 75, LeftButton, KeyShiftMask, 38},
        {"above the bar's range: unchanged", 500, LeftButton, 0, 100},
        {"below the bar's range: unchanged", 30, LeftButton, KeyShiftMask, 100},
        {"negative file tempo: nothing", -60, LeftButton, 0, 100},
        {"right button: nothing", 90, 2, 0, 100},
        {"shift and ctrl: nothing", 90, LeftButton, KeyShiftMask | KeyCtrlMask, 100},
        {"alt: nothing", 90, LeftButton, 4, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.SpeedBar = 100;
        // The third Tempos value is the file tempo that the label resets to.
        state.Tempo = Tempos{100, 100, c.fileTempo};
        Label4_MouseDown(state.Tempo, host, c.button, c.shift, {});
        EXPECT_EQ(host.SpeedBar, c.barAfter);
        EXPECT_DOUBLE_EQ(state.Tempo.ShownTempo, c.barAfter);
        EXPECT_DOUBLE_EQ(state.Tempo.PlayTempo, c.barAfter);
    }
}

TEST_F(SoundControlsTest, SpeedKnobFollowsTheResetAndReadsBack) {
    // The knob's top runs from 500 at speed 20 to 1831 at speed 320, and the host starts with it
    // at speed 72's position.
    EXPECT_DOUBLE_EQ(SpeedKnobTop(20), 500);
    EXPECT_DOUBLE_EQ(SpeedKnobTop(320), 1831);
    EXPECT_NEAR(host.SpeedKnobTop, SpeedKnobTop(72), 1e-9);
    host.SpeedBar = 100;
    state.Tempo = Tempos{100, 100, 90};
    Label4_MouseDown(state.Tempo, host, LeftButton, 0, {});
    EXPECT_DOUBLE_EQ(host.SpeedKnobTop, SpeedKnobTop(90));
    // Every speed survives the trip to a knob position and back, including both ends of the range.
    for (int speed : {20, 21, 72, 90, 319, 320}) {
        EXPECT_EQ(SpeedFromKnobTop(SpeedKnobTop(speed)), speed);
    }
    // Positions beyond either end read back as the nearest limit speed.
    EXPECT_EQ(SpeedFromKnobTop(0), 20);
    EXPECT_EQ(SpeedFromKnobTop(5000), 320);
}

TEST_F(SoundControlsTest, SettingTheBarToItsValueRunsNoChange) {
    host.SpeedBar = 72;
    host.PlayWavBorder = 1;
    state.Tempo = Tempos{72, 72, 72};
    // Setting the bar to the value it already holds runs no change handler, so the Play Wav
    // border, which a change resets to 0, stays 1.
    SetSpeedBar(state.Tempo, host, 72, {});
    EXPECT_EQ(host.PlayWavBorder, 1);
    // Values outside 20..320 are refused and leave the bar at 72.
    SetSpeedBar(state.Tempo, host, 321, {});
    SetSpeedBar(state.Tempo, host, 19, {});
    EXPECT_EQ(host.SpeedBar, 72);
}

TEST_F(SoundControlsTest, PlayWavIsAvailableAtTheFileTempoWhenItsRecordingExists) {
    QDir().mkpath(TempPath("scores"));
    const QString score = TempPath("scores/Song.zel");
    // Only the names matter here: each recording is the score's base name, -T and a tempo, placed
    // in the score's folder.
    ASSERT_TRUE(test::WriteFileBytes(TempPath("scores/Song-T90.Wav"), "RIFF"));
    ASSERT_TRUE(test::WriteFileBytes(TempPath("scores/Song-T100.Wav"), "RIFF"));
    ASSERT_TRUE(test::WriteFileBytes(TempPath("scores/shur-t80.wav"), "RIFF"));
    struct Case {
        const char* name;
        double fileTempo;
        int value;
        QString path;
        bool enabled;
    };
    // Play Wav is enabled only when the new speed equals the file tempo and a recording for that
    // tempo is found, matched regardless of letter case (shur-t80.wav for Shur.zel). An empty
    // score path disables it.
    const Case cases[] = {
        {"file tempo, recording exists", 90, 90, score, true},
        {"found without regard to case", 80, 80, TempPath("scores/Shur.zel"), true},
        {"another speed", 90, 100, score, false},
        {"no recording for the speed", 120, 120, score, false},
        {"no score opened", 90, 90, QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.PlayWavBorder = 1;
        // Starting each case from the opposite state proves the handler writes the flag either
        // way.
        host.PlayWavEnabled = !c.enabled;
        state.Tempo = Tempos{60, 60, c.fileTempo};
        SpeedBarChange(state.Tempo, host, c.value, c.path);
        EXPECT_EQ(host.PlayWavEnabled, c.enabled);
        // Every change clears the Play Wav border.
        EXPECT_EQ(host.PlayWavBorder, 0);
    }

    // Start-up: speed 72 against the file tempo 60.
    host.SpeedBar = 20;
    state.Tempo = Tempos{72, 72, 60};
    SetSpeedBar(state.Tempo, host, 72, score);
    EXPECT_FALSE(host.PlayWavEnabled);
    EXPECT_EQ(host.SpeedCaption, "72");
}

TEST_F(SoundControlsTest, EachInstrumentPictureSendsItsProgramToChannelsOneToFive) {
    // The program each picture sends, and the table row each picture selects.
    const int programs[8] = {107, 10, 105, 0, 16, 41, 73, 68};
    const int rows[8] = {8, 2, 7, 1, 3, 4, 6, 5};
    for (int picture = 0; picture < 8; ++picture) {
        SCOPED_TRACE(picture);
        port.ClearMessages();
        // Cleared first, so the check below shows that a click turns the MIDI voices back on.
        midi.MidiVoiceEnabled = false;
        InsImage_Click(midi, state.Instruments, host, picture);
        Lines expected;
        // For each of channels 1 to 5, a control change 0x21 with value 0 precedes the program
        // change.
        for (int channel = 1; channel <= 5; ++channel) {
            char line[32];
            std::snprintf(line, sizeof line, "B%d 21 00", channel);
            expected.push_back(line);
            std::snprintf(line, sizeof line, "C%d %02X", channel, programs[picture]);
            expected.push_back(line);
        }
        EXPECT_EQ(SentBytes(), expected);
        EXPECT_EQ(state.Instruments.InstrumentIndex, rows[picture]);
        EXPECT_TRUE(midi.MidiVoiceEnabled);
        for (int i = 0; i < 8; ++i) {
            // Only the clicked picture keeps a border.
            EXPECT_EQ(host.InstrumentBorder[i], i == picture ? 1 : 0);
        }
    }
    // Each of the eight clicks focuses the score picture once.
    EXPECT_EQ(view.focusCount, 8);
}

TEST_F(SoundControlsTest, HiddenListAndPlayWavSendPrograms) {
    // Picture 0 selects row 8, whose program is 107.
    InsImage_Click(midi, state.Instruments, host, 0);
    port.ClearMessages();
    // List row 0 is the piano; the picture and the row stay.
    InsList_Click(midi, state.Instruments, host, 0);
    EXPECT_EQ(SentBytes(), (Lines{"B1 21 00", "C1 00", "B2 21 00", "C2 00", "B3 21 00", "C3 00", "B4 21 00", "C4 00",
                                  "B5 21 00", "C5 00"}));
    // The list click sends program 0 but moves neither the selected row nor the picture border.
    EXPECT_EQ(state.Instruments.InstrumentIndex, 8);
    EXPECT_EQ(host.InstrumentBorder[0], 1);

    // "Play Wav" sends the selected instrument's program again.
    port.ClearMessages();
    InsImage_Click(midi, state.Instruments, host, PlayWavPicture);
    EXPECT_EQ(SentBytes().size(), 10u);
    // Row 8's program 107 is 0x6B, and the Play Wav picture sends it again.
    EXPECT_EQ(SentBytes()[1], "C1 6B");
    EXPECT_EQ(host.InstrumentBorder[0], 1);

    // Indices of no picture do nothing.
    port.ClearMessages();
    // Picture indices 8, 9 and 11, a negative index and list row 500 send nothing and keep the
    // row.
    for (int index : {-1, 8, 9, 11}) {
        InsImage_Click(midi, state.Instruments, host, index);
    }
    InsList_Click(midi, state.Instruments, host, 500);
    EXPECT_TRUE(SentBytes().empty());
    EXPECT_EQ(state.Instruments.InstrumentIndex, 8);
}

TEST_F(SoundControlsTest, InstrumentListMatchesTheProgramTable) {
    const char* names[8] = {"Acoustic Grand Piano", "Music Box", "Draw Organ", "Viola",
                            "Oboe",                 "Flute",     "Banjo",      "Koto"};
    // Rows 1..8 hold the programs in ascending order; row 0 holds 0.
    const int programs[8] = {0, 10, 16, 41, 68, 73, 105, 107};
    for (int row = 1; row <= 8; ++row) {
        EXPECT_STREQ(InstrumentList[row - 1].Name, names[row - 1]);
        EXPECT_EQ(state.Instruments.ProgramTable[row], programs[row - 1]);
    }
    EXPECT_EQ(state.Instruments.ProgramTable[0], 0);
    state.Instruments.InstrumentIndex = 500;
    // A row beyond the table yields program 0.
    EXPECT_EQ(CurrentProgram(state.Instruments), 0);
}

TEST_F(SoundControlsTest, TranspositionRebuildsTheKeyTable) {
    struct Case {
        int value;
        const char* caption;
        int doOfOctave3;
    };
    // The caption is the value minus 24, and the key of note 22 (do of octave 3, 7 × 3 + 1) is 36
    // plus the value: 21 gives -3 and 57, and 36 gives 12 and 72.
    const Case cases[] = {{21, "-3", 57}, {24, "0", 60}, {36, "12", 72}, {12, "-12", 48}, {29, "5", 65}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        HScroll1_Change(midi, host, c.value);
        EXPECT_EQ(host.TransposeCaption, c.caption);
        EXPECT_EQ(host.TransposeBar, c.value);
        EXPECT_EQ(midi.NoteKey(7 * 3 + 1), c.doOfOctave3);
    }
    // The bar cannot take a value outside 12..36.
    SetTransposeBar(midi, host, 40);
    SetTransposeBar(midi, host, 11);
    // Both 40 and 11 are refused, so the bar keeps 29 from the last case.
    EXPECT_EQ(host.TransposeBar, 29);
    SetTransposeBar(midi, host, 27);
    EXPECT_EQ(host.TransposeCaption, "3");
}

TEST_F(SoundControlsTest, TranspositionWhileANoteSoundsStillSwitchesThatNoteOff) {
    // Untransposed, note 22 is key 60 (0x3C). After transposing to 27 it is 63 (0x3F), yet the
    // note-off still goes to 0x3C, the key actually sounding.
    SoundNote(ctx, midi.NoteKey(22), 1.0, "");
    HScroll1_Change(midi, host, 27);
    SoundNote(ctx, midi.NoteKey(22), 1.0, "");
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C", "1000 93 3F 3C", "1000 83 3C 00"}));
}

TEST_F(SoundControlsTest, SpeakersSetTheVolumeBar) {
    ImgSpOn_Click(host);
    // The speaker-on image gives velocity 90 and speaker-off gives 0; bar 30 gives 60.
    EXPECT_EQ(VolumeVelocity(host), 90);
    ImgSpOff_Click(host);
    EXPECT_EQ(VolumeVelocity(host), 0);
    VolScr_Change(host, 30);
    EXPECT_EQ(VolumeVelocity(host), 60);
    VolScr_Change(host, 95);
    // 95 is refused and the bar keeps 30; none of these handlers send MIDI.
    EXPECT_EQ(host.VolumeBar, 30);
    EXPECT_TRUE(SentBytes().empty());
}

TEST_F(SoundControlsTest, SpeedChangeDuringASequenceActsFromTheNextNote) {
    state.Tempo = Tempos{60, 60, 60};
    host.SpeedBar = 60;
    // The user moves the bar to 120 while the second note is being started.
    pump.AtCall(1, [&] { SpeedBarChange(state.Tempo, host, 120, {}); });
    for (int key : {60, 62, 64, 65}) {
        // A quarter note at the playing tempo, computed before the call.
        SoundNote(ctx, key, 8 * 60 / (state.Tempo.PlayTempo * 8), "");
    }
    // Notes 1 and 2 last 1 s each (60 / 60), so notes 2 and 3 start at 1000 and 2000. Note 3 was
    // computed at tempo 120, lasts 0.5 s, and so note 4 starts at 2500.
    EXPECT_EQ(Sent(), (Lines{"0 93 3C 3C", "1000 93 3E 3C", "1000 83 3C 00", "2000 93 40 3C", "2000 83 3E 00",
                             "2500 93 41 3C", "2500 83 40 00"}));
}

}  // namespace
