// The playback of the found notes: which key and channel each record sounds,
// its timing by the wave's bytes, the stop button, the files it reads, and
// the road from the analysis button to the notes in the running window.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/fmeter_load.h"
#include "forms/fmeter.h"
#include "forms/wave_picture.h"
#include "platform/midi_out_recording.h"
#include "playback/midi_output.h"
#include "playback/playback_state.h"
#include "startup/startup_fixture.h"
#include "support/test_env.h"
#include "transcribe/analysis_files.h"
#include "transcribe/found_notes_player.h"
#include "transcribe/wave_maker.h"
#include "transcribe/transcription_settings.h"

namespace nuvelo {
namespace {

struct Note {
    double time;
    int channel;
    int key;
    int velocity;
};

class FoundNotesTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // TempPath with an empty name gives the folder where Write puts tmp2 and tmp3 and where
        // Play reads them.
        folder = TempPath(QString());
        midi.MidiOpen();
        midi.MidiVoiceEnabled = true;
        player.Midi = &midi;
        player.clock = &clock;
        player.Pump = &pump;
        player.Playback = &playback;
        player.OctaveOption = &octave;
        player.LastNote = &lastNote;
        // Each surface callback only records its call in a fixture field, so the tests can check
        // what the player asked the window to show.
        FoundNotesSurface& s = player.Surface;
        s.EnablePlay = [this](bool on) { playEnabled = on; };
        s.StopRecordingTimer = [this] { ++timerStops; };
        // Clearing the print starts the list with seven empty lines; the lines for the records are
        // added after them.
        s.ClearPrinted = [this] { printed.assign(7, QString()); };
        s.PrintLine = [this](const QString& line) { printed.push_back(line); };
        s.ShowMarker = [this](double a, double b, double y) { marker = Marker{a, b, y}; markers.push_back(*marker); };
        s.HideMarker = [this] { marker.reset(); };
        s.ShowSori = [this](bool on) { soriShown.push_back(on); };
        s.SelectOctave = [this](int o) { octaveButtons.push_back(o); };
        s.FocusKey = [this](int i) { focused.push_back(i); };
    }

    void Write(const char* name, const std::string& text) {
        ASSERT_TRUE(test::WriteFileBytes(folder + "/" + name, QByteArray::fromStdString(text)));
    }
    void Play() { player.Play(settings, bitRate, folder); }

    std::vector<Note> NoteOns() const { return Kind(0x90); }
    std::vector<Note> NoteOffs() const { return Kind(0x80); }
    std::vector<Note> Kind(int status) const {
        std::vector<Note> out;
        for (const auto& m : port.Messages()) {
            if ((m.status & 0xF0) == status) {
                out.push_back({m.time, m.status & 0x0F, m.data1, m.data2});
            }
        }
        return out;
    }

    struct Marker {
        double a, b, y;
    };

    QString folder;
    RecordingMidiOut port{clock};
    MidiOutput midi{port, dialogs};
    PlaybackState playback;
    FoundNotesPlayer player;
    TranscriptionSettings settings;
    int bitRate = 11025;
    int octave = 3;
    int lastNote = 0;
    bool playEnabled = true;
    int timerStops = 0;
    std::vector<QString> printed;
    std::optional<Marker> marker;
    std::vector<Marker> markers;
    std::vector<bool> soriShown;
    std::vector<int> octaveButtons;
    std::vector<int> focused;
};

struct KeyCase {
    double n;
    int key;
    // When the channel is -1, no note-on is expected at all; the key column does not matter in
    // that case.
    int channel;  // -1: no note-on
    bool sori;
    std::optional<int> octaveButton;
    std::optional<int> focus;
};

TEST_F(FoundNotesTest, EachNoteSoundsItsKeyOnItsChannel) {
    // The octave button and the focused key follow KeyOfFoundNote, which splits n - 24 into octave
    // × 12 + index; for example 70 gives 46 = 3 × 12 + 10, so button 3 and key 10. A half such as
    // 60.5 sounds key 60 on channel 4 and shows the sori button. Key 121 sounds nothing, yet key 1
    // still gets the focus.
    const KeyCase cases[] = {
        {60.5, 60, 4, true, 3, std::nullopt},
        {60, 60, 3, false, 3, std::nullopt},
        {72, 72, 3, false, 4, std::nullopt},
        {70, 70, 3, false, 3, 10},
        {10, 10, 3, false, std::nullopt, std::nullopt},
        {119, 119, 3, false, 7, 11},
        {121, 0, -1, false, std::nullopt, 1},
    };
    // tmp2 only needs to hold one segment, because with no segments nothing is played (see
    // NoSegmentsMeansAllNotesOffAndThePlayButtonBack).
    Write("tmp2", "1,2,3,4\r\n");
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.n);
        port.ClearMessages();
        soriShown.clear();
        octaveButtons.clear();
        focused.clear();
        Write("tmp3", "100,200,440," + FormatRecordNumber(c.n, 7) + "\r\n");
        Play();
        const std::vector<Note> ons = NoteOns();
        if (c.channel < 0) {
            EXPECT_TRUE(ons.empty());
        } else {
            ASSERT_EQ(ons.size(), 1u);
            EXPECT_EQ(ons[0].key, c.key);
            EXPECT_EQ(ons[0].channel, c.channel);
            EXPECT_EQ(ons[0].velocity, 127);
        }
        ASSERT_FALSE(soriShown.empty());
        EXPECT_EQ(soriShown.front(), c.sori);
        // The sori button is always hidden again by the end of the playback, whatever it showed at
        // first.
        EXPECT_FALSE(soriShown.back());
        EXPECT_EQ(octaveButtons.empty() ? std::nullopt : std::optional<int>(octaveButtons.front()), c.octaveButton);
        EXPECT_EQ(focused.empty() ? std::nullopt : std::optional<int>(focused.front()), c.focus);
        EXPECT_EQ(lastNote, 0);
        EXPECT_TRUE(playEnabled);
    }
}

TEST_F(FoundNotesTest, NotesAndGapsLastTheirBytesOverTheByteRate) {
    Write("tmp2", "1,2,3,4\r\n");
    // One second of A, half a second of silence, a rest, a quarter second of C.
    Write("tmp3",
          "0,11025,440,69\r\n"
          "16537,16537,0,0\r\n"
          "16538,19294,262,60\r\n");
    Play();
    const std::vector<Note> ons = NoteOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_DOUBLE_EQ(ons[0].time, 0);
    EXPECT_EQ(ons[0].key, 69);
    // Each time is a byte position divided by the rate: the C starts at 16538 / 11025 s, and the
    // clock ends at the C's end, 19294 / 11025 s.
    EXPECT_NEAR(ons[1].time, 16538.0 / 11025, 1e-9);
    EXPECT_EQ(ons[1].key, 60);
    // The A's own release comes when its bytes have run out.
    bool releasedAt1 = false;
    for (const Note& off : NoteOffs()) {
        releasedAt1 |= off.key == 69 && off.channel == 3 && std::abs(off.time - 1.0) < 1e-9;
    }
    EXPECT_TRUE(releasedAt1);
    EXPECT_NEAR(clock.Now(), 19294.0 / 11025, 1e-9);
    // Every record's marker came and went.
    ASSERT_EQ(markers.size(), 3u);
    // A marker's height is 116 minus the key, so the C, key 60, is drawn at 56.
    EXPECT_DOUBLE_EQ(markers[2].y, 116 - 60);
    EXPECT_FALSE(marker.has_value());
    // The printed lines follow seven empty ones.
    ASSERT_EQ(printed.size(), 10u);
    EXPECT_EQ(printed[6], "");
    // Each line puts together the print forms of the frequency, the length in bytes and the key:
    // 11025 - 0 gives 11025, and the rest record, 16537 - 16537, gives 0.
    EXPECT_EQ(printed[7], " 440  11025  69 ");
    EXPECT_EQ(printed[8], " 0  0  0 ");
    EXPECT_EQ(timerStops, 1);
    // The playback ends with every note off on channels 1..5 and the key cleared.
    const std::vector<Note> offs = NoteOffs();
    // Every note is switched off at the end, key by key from 1 to 127, and each key on channels 1
    // to 5, so the last off message is key 127 on channel 5.
    ASSERT_GE(offs.size(), 127u * 5);
    EXPECT_EQ(offs.back().key, 127);
    EXPECT_EQ(offs.back().channel, 5);
    EXPECT_EQ(lastNote, 0);
}

TEST_F(FoundNotesTest, WithoutTimingOrByteRateNothingWaits) {
    Write("tmp2", "1,2,3,4\r\n");
    Write("tmp3", "0,11025,440,69\r\n20000,30000,262,60\r\n");
    // Timing can be turned off by ChPlay or by a zero rate; either one plays every note without
    // advancing the clock.
    settings.ChPlay = false;
    Play();
    EXPECT_EQ(NoteOns().size(), 2u);
    EXPECT_EQ(clock.Now(), 0);
    settings.ChPlay = true;
    bitRate = 0;
    Play();
    EXPECT_EQ(NoteOns().size(), 4u);
    EXPECT_EQ(clock.Now(), 0);
}

TEST_F(FoundNotesTest, TheStopButtonEndsAfterTheNextNoteOn) {
    Write("tmp2", "1,2,3,4\r\n");
    Write("tmp3", "0,11025,440,69\r\n11025,22050,262,60\r\n22050,33075,294,62\r\n");
    // An old stop request is cleared when a playback starts, so it stops nothing.
    playback.Transport.StopRequested = true;  // an old request does not stop the next playback
    // Pump passes: before the first record, after its gap, after its note-on.
    int call = 0;
    // The request comes at the fourth pump pass, before the second record; the second note still
    // sounds, and the playback ends right after its note-on.
    pump.At([&call](int, PumpPoint) { return ++call == 4; }, [this] { player.RequestStop(); });
    Play();
    const std::vector<Note> ons = NoteOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[1].key, 60);
    // The stopped note's marker stays.
    ASSERT_TRUE(marker.has_value());
    EXPECT_DOUBLE_EQ(marker->a, 11025);
    EXPECT_EQ(lastNote, 0);
    EXPECT_TRUE(playEnabled);
    EXPECT_FALSE(player.Playing);
    EXPECT_FALSE(playback.Transport.PlayerActive);
}

TEST_F(FoundNotesTest, TheFileFollowsTheQuantumAndTheSelection) {
    Write("tmp2", "0,100,440,69\r\n");
    Write("tmp3", "0,100,262,60\r\n");
    // With quantum option 4 and a selection, the notes come from tmp2 instead of tmp3: key 69
    // rather than 60. The markers are shifted by the selection's left edge, 0..100 becoming
    // 1000..1100.
    settings.OptQuan = 4;
    settings.ChSel = true;
    settings.ImgSel.Left = 1000;
    Play();
    ASSERT_EQ(NoteOns().size(), 1u);
    EXPECT_EQ(NoteOns()[0].key, 69);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_DOUBLE_EQ(markers[0].a, 1000);
    EXPECT_DOUBLE_EQ(markers[0].b, 1100);
}

TEST_F(FoundNotesTest, NoSegmentsMeansAllNotesOffAndThePlayButtonBack) {
    Write("tmp3", "0,100,262,60\r\n");
    // With no tmp2 the player only sends the 635 note-offs (127 keys on 5 channels) and gives back
    // the play button.
    Play();  // no "tmp2"
    EXPECT_TRUE(NoteOns().empty());
    EXPECT_EQ(NoteOffs().size(), 127u * 5);
    EXPECT_TRUE(playEnabled);
    port.ClearMessages();
    Write("tmp2", "");
    Play();
    EXPECT_TRUE(NoteOns().empty());
    EXPECT_TRUE(playEnabled);
    // "tmp2" holds segments but there is no "tmp3": nothing sounds either.
    QFile::remove(folder + "/tmp3");
    Write("tmp2", "0,100,440,69\r\n");
    port.ClearMessages();
    Play();
    EXPECT_TRUE(NoteOns().empty());
    EXPECT_TRUE(playEnabled);
}

TEST_F(FoundNotesTest, AScorePlaybackAndAFoundNotesPlaybackNeverOverlap) {
    Write("tmp2", "0,100,440,69\r\n");
    Write("tmp3", "0,100,262,60\r\n");
    // While a score playback is running, Play sends no MIDI message at all.
    playback.Transport.PlayerActive = true;
    Play();
    EXPECT_TRUE(port.Messages().empty());
    playback.Transport.PlayerActive = false;
    // While the notes play, the score player counts as running; what waited
    // for it runs at the end.
    bool sawActive = false;
    bool ranAfter = false;
    // The first pump pass checks that the player counts as running, queues a callback to run after
    // playback, and tries to start a second playback, which sounds nothing more.
    pump.AtCall(0, [&] {
        sawActive = playback.Transport.PlayerActive;
        playback.Transport.AfterPlayback.push_back([&] { ranAfter = true; });
        // A second start from inside the playback does nothing.
        Play();
    });
    Play();
    EXPECT_TRUE(sawActive);
    EXPECT_TRUE(ranAfter);
    EXPECT_EQ(NoteOns().size(), 1u);
    // The callback queued during the playback ran when it ended, and the player no longer counts
    // as running.
    EXPECT_FALSE(playback.Transport.PlayerActive);
}

TEST_F(FoundNotesTest, PianoKeysAndStopNotes) {
    octave = 4;
    // Octave 4, key 2 gives 4 × 12 + 2 + 24 = 74, struck on channel 3 at velocity 127; with
    // SoriShown set, its release goes out on channel 4.
    player.KlavDown(2);
    player.SoriShown = true;
    player.KlavUp(2);
    octave = 8;
    // Octave 8, key 0 is 120: no note-on is sent, but the release still is. Octave 9 gives 132,
    // for which nothing is sent.
    player.KlavDown(0);  // key 120: not struck
    player.KlavUp(0);    // but released
    octave = 9;
    player.KlavUp(0);    // key 132: nothing
    const auto& m = port.Messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].Bytes(), (std::vector<std::uint8_t>{0x93, 74, 127}));
    EXPECT_EQ(m[1].status, 0x84);
    EXPECT_EQ(m[1].data1, 74);
    EXPECT_EQ(m[2].status & 0xF0, 0x80);
    EXPECT_EQ(m[2].data1, 120);
    lastNote = 50;
    port.ClearMessages();
    player.StopNotes();
    EXPECT_EQ(lastNote, 0);
    ASSERT_EQ(port.Messages().size(), 127u * 5);
    // StopNotes walks the keys from 1 up and, for each key, the channels 1 to 5, so the first two
    // messages are key 1 on channels 1 and 2.
    EXPECT_EQ(port.Messages()[0].status, 0x81);
    EXPECT_EQ(port.Messages()[0].data1, 1);
    EXPECT_EQ(port.Messages()[1].status, 0x82);
    EXPECT_EQ(port.Messages()[1].data1, 1);
}

TEST(FoundNotesPrint, NumbersInThePrintForm) {
    // Numbers that are not negative get a leading space, every number gets a trailing space, and a
    // fraction below 1 loses its leading zero: 0.5 prints as " .5 ".
    EXPECT_EQ(PrintForm(440), " 440 ");
    EXPECT_EQ(PrintForm(-3), "-3 ");
    EXPECT_EQ(PrintForm(60.5), " 60.5 ");
    EXPECT_EQ(PrintForm(0.5), " .5 ");
    EXPECT_EQ(PrintForm(0), " 0 ");
    const FoundKey k = KeyOfFoundNote(10);
    EXPECT_EQ(k.Octave, -1);
    EXPECT_EQ(k.Index, -2);
    // Key 10 is below 24, so it gives octave -1 with index -2, and the split still adds back up:
    // -12 - 2 + 24 = 10.
    EXPECT_EQ(k.Octave * 12 + k.Index + 24, 10);
}

class FoundNotesWindowTest : public test::WiredAppTest {};

TEST_F(FoundNotesWindowTest, TheAnalysisEndsByPlayingWhatItFound) {
    Application& a = Started();
    ShowTranscriptionWindow(a);
    FMeter& m = a.FMeterWindow();
    const QString wave = TempPath("la.wav");
    ASSERT_TRUE(test::WriteU8Wave(wave, test::Samples({{0, 0.2}, {440, 1.0}, {0, 0.2}})));
    m.TextWaveFile->setText(wave);
    port.ClearMessages();
    // The analysis ends by playing what it found: the first key struck is 69, the 440 Hz tone, and
    // the buttons, the printed list and the last key are left in their idle state.
    m.CmTranslate->click();
    ASSERT_EQ(m.State.BitRate, 11025);
    std::vector<int> keys;
    for (const auto& msg : port.Messages()) {
        if ((msg.status & 0xF0) == 0x90 && msg.data2 > 0) {
            keys.push_back(msg.data1);
        }
    }
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), 69);
    EXPECT_TRUE(m.PlayNoteCmd->isEnabled());
    EXPECT_TRUE(m.CmTranslate->isEnabled());
    EXPECT_GE(m.PrintedLines.size(), 8);
    EXPECT_EQ(m.LastNote, 0);
    EXPECT_FALSE(m.CmdSori->isVisibleTo(&m));

    // The play button plays them again; its stop button ends it after a note.
    port.ClearMessages();
    // The condition holds at every pump pass, so Stop is clicked at the first pass and only one
    // note-on sounds before the playback ends.
    pump.At([](int, PumpPoint) { return true; }, [&m] { m.StopNoteCmd->click(); });
    m.PlayNoteCmd->click();
    int ons = 0;
    for (const auto& msg : port.Messages()) {
        ons += (msg.status & 0xF0) == 0x90 && msg.data2 > 0 ? 1 : 0;
    }
    EXPECT_EQ(ons, 1);
    EXPECT_TRUE(m.PlayNoteCmd->isEnabled());
}

}  // namespace
}  // namespace nuvelo
