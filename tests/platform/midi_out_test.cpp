/*
 * Tests the MIDI output ports: the short-message check, the recording port that logs to memory and
 * to a text file, backend choice from NUVELO_MIDI, the FluidSynth port with no soundfont, and the
 * WAV renderer. Each port is driven either directly through Open, Send and Close or through
 * MidiOutput. A FakeClock's Advance sets the times written to the log and the length of the
 * rendered sound. ScopedEnv puts back each environment variable a test changes, so a setting never
 * carries over into the next test.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/midi_out_fluidsynth.h"
#include "platform/midi_out_recording.h"
#include "platform/midi_out_wav.h"
#include "support/sound_check.h"
#include "platform/wave_player.h"
#include "playback/midi_output.h"
#include "support/test_env.h"

using namespace nuvelo;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Saves whether the variable was set, and its old value, before overwriting it. qgetenv gives
    // an empty array both for an unset variable and for an empty one, so only had_ tells the two
    // apart.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            // An absent variable is removed, not left set to an empty value, because an empty
            // NUVELO_MIDI is itself a valid setting.
            qunsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object. Every call here passes a
    // string literal.
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(IsValidShortMessageTest, ChannelVoiceStatusAndSevenBitData) {
    struct Case {
        int status, data1, data2;
        bool valid;
    };
    // Status must be a channel-voice byte, 0x80 to 0xEF. 0x7F, system bytes from 0xF0, negatives
    // and 0x193 all fail. data1 must be 0 to 127. data2 is checked for control change (0xB1 with
    // -1 fails) but not for program change (0xC1, 200) or channel pressure (0xD3, 999), which
    // carry one data byte.
    const Case cases[] = {
        {0x80, 0, 0, true},     {0x93, 60, 90, true},   {0xEF, 127, 127, true}, {0x7F, 0, 0, false},
        {0xF0, 0, 0, false},    {0xFC, 0, 0, false},    {0x93, 128, 0, false},  {0x93, 60, 128, false},
        {0x93, -1, 0, false},   {0xB1, 33, -1, false},  {0xC1, 6, 200, true},   {0xD3, 10, 999, true},
        {0xC1, 128, 0, false},  {-0x70, 0, 0, false},   {0x100 + 0x93, 60, 90, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidShortMessage(c.status, c.data1, c.data2), c.valid)
            << std::hex << c.status << " " << std::dec << c.data1 << " " << c.data2;
    }
}

class RecordingMidiOutTest : public test::PlatformTest {};

TEST_F(RecordingMidiOutTest, LogFileHoldsEachMessageAsSoonAsItIsSent) {
    const QString log = TempPath("midi.log");
    RecordingMidiOut port(clock, log);
    MidiOutput midi(port, dialogs);
    midi.MidiOpen();
    midi.MidiVoiceEnabled = true;

    EXPECT_EQ(test::ReadFileBytes(log), QByteArray()) << "the file exists, empty, from the start";
    // One program select gives three messages at time 0: bank MSB (B1 00 00), bank LSB (B1 20 00)
    // and program (C1 06), with channel 1 in the low nibble.
    midi.MidiSelectProgram(6, 1);
    clock.Advance(0.25);
    // Key 60 is 0x3C and velocity 90 is 0x5A; channel 3 makes the status 0x93. The message is
    // stamped 0.250000 after the quarter-second advance.
    midi.MidiNoteOn(60, 90, 3);
    // Read while the port is still open, as an outside check would.
    EXPECT_EQ(test::ReadFileBytes(log), QByteArray("0.000000 B1 00 00\n"
                                                   "0.000000 B1 20 00\n"
                                                   "0.000000 C1 06\n"
                                                   "0.250000 93 3C 5A\n"));
    // The clock now reads 0.25 + 1.5 = 1.75. Pitch bend 48 gives E2 00 30. The note-on with key
    // 128 leaves no line, so the control change B1 21 00 follows the bend directly.
    clock.Advance(1.5);
    midi.MidiNoteOff(60, 3);
    midi.MidiPitchBend(0, 48, 2);
    midi.MidiNoteOn(128, 90, 3);
    midi.MidiControlChange(33, 0, 1);
    EXPECT_TRUE(test::ReadFileBytes(log).endsWith("1.750000 83 3C 00\n"
                                                  "1.750000 E2 00 30\n"
                                                  "1.750000 B1 21 00\n"));

    // Seven messages are kept: three from the program select, the note-on, the note-off, the bend
    // and the control change. The key-128 note is not among them.
    ASSERT_EQ(port.Messages().size(), 7u);
    EXPECT_EQ(port.Messages()[3], (RecordingMidiOut::Message{0.25, 0x93, 0x3C, 0x5A}));
    // Bytes() omits the second data byte of a program change, so it gives two bytes, not three.
    EXPECT_EQ(port.Messages()[2].Bytes(), (std::vector<std::uint8_t>{0xC1, 0x06}));
    midi.MidiClose();
}

// Four sends are dropped and counted: before Open, the system byte 0xF8, data1 of 200, and after
// Close. The program change with data2 99 is kept, but stored with data2 0.
TEST_F(RecordingMidiOutTest, ClosedPortAndInvalidMessagesAreDropped) {
    RecordingMidiOut port(clock);
    EXPECT_FALSE(port.Send(0x90, 60, 90)) << "not open yet";
    EXPECT_FALSE(port.Close()) << "closing a port that never opened fails";
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.Open()) << "opening an open port is a no-op";
    EXPECT_FALSE(port.Send(0xF8, 0, 0));
    EXPECT_FALSE(port.Send(0x90, 200, 0));
    EXPECT_TRUE(port.Send(0xC3, 73, 99));
    ASSERT_EQ(port.Messages().size(), 1u);
    EXPECT_EQ(port.Messages()[0].data2, 0) << "a program change has no second data byte";
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Send(0x90, 60, 90));
    EXPECT_EQ(port.DroppedCount(), 4);
}

TEST_F(RecordingMidiOutTest, UnwritableLogFileFailsTheOpen) {
    // The folder does not exist, so the log file cannot be created and Open fails.
    RecordingMidiOut port(clock, TempPath("no-such-folder/midi.log"));
    EXPECT_FALSE(port.Open());
}

TEST_F(RecordingMidiOutTest, EnvironmentChoosesTheBackend) {
    std::string error;
    {
        // "record:" is followed by the log path. The message sent appears in that file at once,
        // while the port is still open.
        ScopedEnv env("NUVELO_MIDI", ("record:" + TempPath("env.log")).toUtf8());
        auto port = CreateMidiOutFromEnvironment(clock, &error);
        ASSERT_NE(port, nullptr) << error;
        EXPECT_NE(dynamic_cast<RecordingMidiOut*>(port.get()), nullptr);
        ASSERT_TRUE(port->Open());
        port->Send(0x93, 60, 90);
        EXPECT_EQ(test::ReadFileBytes(TempPath("env.log")), QByteArray("0.000000 93 3C 5A\n"));
    }
    {
        ScopedEnv env("NUVELO_MIDI", ("wav:" + TempPath("env.wav")).toUtf8());
        auto port = CreateMidiOutFromEnvironment(clock, &error);
        EXPECT_NE(dynamic_cast<WavRenderMidiOut*>(port.get()), nullptr);
    }
    // Both an empty setting and "fluidsynth" give a port, and it is returned unopened.
    for (const char* name : {"", "fluidsynth"}) {
        ScopedEnv env("NUVELO_MIDI", name);
        auto port = CreateMidiOutFromEnvironment(clock, &error);
        EXPECT_NE(port, nullptr) << "NUVELO_MIDI=" << name;
        EXPECT_FALSE(port->IsOpen());
    }
    struct BadCase {
        const char* setting;
        const char* error;
    };
    // The prefix is case-sensitive, so "Record:x" is unknown. record and wav need a non-empty
    // file; fluidsynth refuses one. Every error starts with the full NUVELO_MIDI=value.
    for (const BadCase c : {BadCase{"alsa", "NUVELO_MIDI=alsa: unknown MIDI output; known: fluidsynth, record:FILE, wav:FILE"},
                            BadCase{"Record:x", "NUVELO_MIDI=Record:x: unknown MIDI output; known: fluidsynth, record:FILE, wav:FILE"},
                            BadCase{"record", "NUVELO_MIDI=record: the record output needs a file, as in record:FILE"},
                            BadCase{"wav:", "NUVELO_MIDI=wav:: the wav output needs a file, as in wav:FILE"},
                            BadCase{"fluidsynth:x", "NUVELO_MIDI=fluidsynth:x: the fluidsynth output takes no file"}}) {
        ScopedEnv env("NUVELO_MIDI", c.setting);
        error.clear();
        EXPECT_EQ(CreateMidiOutFromEnvironment(clock, &error), nullptr) << c.setting;
        EXPECT_EQ(error, c.error);
    }
}

TEST(FluidSynthMidiOutTest, MissingSoundfontFailsTheOpenAtOnce) {
    // Points the soundfont at a file that does not exist. The port can still be created, but Open
    // fails, and Send and Close then fail too.
    ScopedEnv env("NUVELO_SOUNDFONT", "/nonexistent/none.sf2");
    FakeClock clock;
    auto port = CreateFluidSynthMidiOut(clock);
    EXPECT_FALSE(port->Open());
    EXPECT_FALSE(port->IsOpen());
    EXPECT_FALSE(port->Send(0x93, 60, 90));
    EXPECT_FALSE(port->Close());
}

TEST(WavRenderMidiOutTest, RendersInStepWithTheClockAndAddsATail) {
    QTemporaryDir dir;
    FakeClock clock;
    const QString path = dir.path() + "/out.wav";
    WavRenderMidiOut port(clock, path);
    EXPECT_FALSE(port.Close()) << "never opened";
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.Send(0xC3, 73, 0));
    EXPECT_TRUE(port.Send(0x93, 69, 100));
    clock.Advance(0.5);
    EXPECT_TRUE(port.Send(0x83, 69, 0));
    // Sending after the half-second advance renders up to the clock first: 0.5 s gives 22050
    // frames, which is 44100 per second.
    EXPECT_EQ(port.FramesRendered(), 22050);
    EXPECT_FALSE(port.Send(0x93, 128, 100));
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Send(0x93, 69, 100));
    // The file holds the 0.5 s rendered while open plus a 1 s tail added at Close, for 1500 ms.
    EXPECT_EQ(WaveFileLengthMs(path), 1500);
}

TEST(WavRenderMidiOutTest, WritesTheSoundAtANormalLevel) {
    QTemporaryDir dir;
    FakeClock clock;
    const QString path = dir.path() + "/level.wav";
    const test::TestSoundfont& font = test::TestSoundfonts().front();
    WavRenderMidiOut port(clock, path, font.path);
    ASSERT_TRUE(port.Open()) << font.path << " is missing: install " << font.package;
    // A soft note and a loud chord: the loudest moment sets the level.
    port.Send(0xC3, 0, 0);
    port.Send(0x93, 60, 40);
    clock.Advance(0.5);
    for (int key : {48, 55, 60, 64, 67, 72}) {
        port.Send(0x93, static_cast<std::uint8_t>(key), 127);
    }
    clock.Advance(1.0);
    // Finish is used here rather than Close. The scratch ".part" file must be gone afterwards.
    ASSERT_TRUE(port.Finish());
    EXPECT_FALSE(QFileInfo::exists(path + ".part")) << "the scratch file stays behind";

    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The samples are interleaved shorts, so the buffer holds frames times channels.
    std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    int peak = 0;
    for (short s : samples) {
        peak = std::max(peak, std::abs(int(s)));
    }
    // The level is the peak against full scale. For example, a peak of 23197 gives
    // 20·log10(23197/32768) ≈ -3.0 dBFS, within the 0.5 dB allowed.
    const double dbfs = 20.0 * std::log10(peak / 32768.0);
    EXPECT_NEAR(dbfs, -3.0, 0.5);
}

}  // namespace
