/*
 * Checks MidiOutput against a RecordingMidiOut port that keeps every message sent: the raw bytes
 * of each send call, the gate that holds back note messages, the key table, and how open and close
 * failures are reported through ScriptedDialogs. The fixture opens the output and turns voice on
 * in SetUp, so every fixture test starts with a live handle and notes passing. Table tests run
 * each case under SCOPED_TRACE and clear the port first, so an expectation covers only that case's
 * call. Sent() drops timing and compares bytes alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/midi_out_recording.h"
#include "playback/midi_output.h"
#include "support/test_env.h"

using namespace nuvelo;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The clock and dialogs used below come from the PlatformTest base; port is declared before midi,
// so it is built first and already exists when midi takes it.
class MidiOutputTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Opening must yield a nonzero MidiOutHandle, or every later expectation of sent bytes
        // would fail for a different reason; ASSERT stops the test here instead.
        midi.MidiOpen();
        ASSERT_NE(midi.MidiOutHandle, 0u);
        // Voice on lets note-on and note-off through the gate checked in
        // NotesPassOnlyWhileVoiceOrCountInIsOn.
        midi.MidiVoiceEnabled = true;
    }

    // Returns the bytes of every message recorded since the last ClearMessages, in send order,
    // without their times.
    std::vector<Bytes> Sent() const {
        std::vector<Bytes> out;
        for (const auto& m : port.Messages()) {
            out.push_back(m.Bytes());
        }
        return out;
    }

    RecordingMidiOut port{clock};
    MidiOutput midi{port, dialogs};
};

struct EncodingCase {
    const char* name;
    std::function<void(MidiOutput&)> call;
    std::vector<Bytes> bytes;
};

// Status bytes are the kind ORed with the channel: note on 60, velocity 90, channel 3 gives 0x93,
// 0x3C, 0x5A. Note off sends velocity 0. A pitch bend sends the LSB before the MSB, and a program
// change has only two bytes. Selecting a program sends bank select controllers 0 and 32 with value
// 0 first.
TEST_F(MidiOutputTest, EachCallSendsItsBytes) {
    const std::vector<EncodingCase> cases = {
        {"note on", [](MidiOutput& m) { m.MidiNoteOn(60, 90, 3); }, {{0x93, 0x3C, 0x5A}}},
        {"note on at the top", [](MidiOutput& m) { m.MidiNoteOn(127, 127, 3); }, {{0x93, 0x7F, 0x7F}}},
        {"note off", [](MidiOutput& m) { m.MidiNoteOff(60, 3); }, {{0x83, 0x3C, 0x00}}},
        {"koron bend", [](MidiOutput& m) { m.MidiPitchBend(0, 48, 2); }, {{0xE2, 0x00, 0x30}}},
        {"sori bend", [](MidiOutput& m) { m.MidiPitchBend(0, 80, 4); }, {{0xE4, 0x00, 0x50}}},
        {"centre bend", [](MidiOutput& m) { m.MidiPitchBend(0, 64, 3); }, {{0xE3, 0x00, 0x40}}},
        {"controller", [](MidiOutput& m) { m.MidiControlChange(33, 0, 1); }, {{0xB1, 0x21, 0x00}}},
        {"program, two bytes", [](MidiOutput& m) { m.MidiProgramChange(107, 5); }, {{0xC5, 0x6B}}},
        {"count-in click", [](MidiOutput& m) { m.MidiProgramChange(115, 6); }, {{0xC6, 0x73}}},
        {"select program",
         [](MidiOutput& m) { m.MidiSelectProgram(6, 1); },
         {{0xB1, 0x00, 0x00}, {0xB1, 0x20, 0x00}, {0xC1, 0x06}}},
        {"channel 0 and 15", [](MidiOutput& m) {
             m.MidiNoteOn(0, 1, 0);
             m.MidiNoteOff(0, 15);
         },
         {{0x90, 0x00, 0x01}, {0x8F, 0x00, 0x00}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each case keeps earlier cases' bytes out of the comparison.
        port.ClearMessages();
        c.call(midi);
        EXPECT_EQ(Sent(), c.bytes);
    }
}

// For each channel from 1 to 5, controller 33 is set to 0 and then the program (107 = 0x6B) is
// sent. Then three bends follow: channel 3 at the centre MSB 64, channel 2 at 48 and channel 4 at
// 80, each 16 away from the centre.
TEST_F(MidiOutputTest, ChannelSetupGivesProgramsThenTheThreeBends) {
    midi.SendChannelSetup(107);
    std::vector<Bytes> expected;
    for (std::uint8_t c = 1; c <= 5; ++c) {
        expected.push_back({static_cast<std::uint8_t>(0xB0 | c), 0x21, 0x00});
        expected.push_back({static_cast<std::uint8_t>(0xC0 | c), 0x6B});
    }
    expected.push_back({0xE3, 0x00, 0x40});
    expected.push_back({0xE2, 0x00, 0x30});
    expected.push_back({0xE4, 0x00, 0x50});
    EXPECT_EQ(Sent(), expected);
}

// Only note on and note off depend on the two flags; controller, program and bend messages are
// expected in every row.
TEST_F(MidiOutputTest, NotesPassOnlyWhileVoiceOrCountInIsOn) {
    struct GateCase {
        bool voice;
        bool countIn;
        bool notesPass;
    };
    // All four combinations: notes are held back only when both voice and count-in are off.
    for (const GateCase g : {GateCase{false, false, false}, GateCase{true, false, true}, GateCase{false, true, true},
                             GateCase{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "voice " << g.voice << " count-in " << g.countIn);
        midi.MidiVoiceEnabled = g.voice;
        midi.CountInFlag = g.countIn;
        port.ClearMessages();
        midi.MidiNoteOn(60, 90, 3);
        midi.MidiNoteOff(60, 3);
        midi.MidiControlChange(7, 100, 3);
        midi.MidiProgramChange(73, 3);
        midi.MidiPitchBend(0, 64, 3);
        std::vector<Bytes> expected;
        if (g.notesPass) {
            expected = {{0x93, 0x3C, 0x5A}, {0x83, 0x3C, 0x00}};
        }
        expected.push_back({0xB3, 0x07, 0x64});
        expected.push_back({0xC3, 0x49});
        expected.push_back({0xE3, 0x00, 0x40});
        EXPECT_EQ(Sent(), expected);
    }
}

// 128 keys times 5 channels gives 640 note-offs, key in the outer loop, so message i is key i / 5
// on channel i % 5 + 1.
TEST_F(MidiOutputTest, AllNotesOffSilencesChannelsOneToFiveKeyByKey) {
    midi.AllNotesOff();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 640u);
    std::size_t i = 0;
    for (int key = 0; key <= 127; ++key) {
        for (int channel = 1; channel <= 5; ++channel) {
            EXPECT_EQ(sent[i], (Bytes{static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0}))
                << "message " << i;
            ++i;
        }
    }

    port.ClearMessages();
    // With voice off, AllNotesOff is expected to send nothing, just as a single note-off would.
    midi.MidiVoiceEnabled = false;
    midi.AllNotesOff();
    EXPECT_TRUE(port.Messages().empty()) << "gated like a note-off";
}

// Out-of-range channels, keys, velocities and data bytes must neither throw nor send. The port is
// never cleared here, so each check also shows that no earlier bad call sent anything.
TEST_F(MidiOutputTest, InvalidCallsSendNothingAndRaiseNothing) {
    struct BadCase {
        const char* name;
        std::function<void(MidiOutput&)> call;
    };
    const std::vector<BadCase> cases = {
        {"channel 16", [](MidiOutput& m) { m.MidiNoteOn(60, 90, 16); }},
        {"channel 40", [](MidiOutput& m) { m.MidiSelectProgram(72, 40); }},
        {"channel 60", [](MidiOutput& m) { m.MidiSelectProgram(72, 60); }},
        {"channel -1", [](MidiOutput& m) { m.MidiNoteOff(60, -1); }},
        {"key 128", [](MidiOutput& m) { m.MidiNoteOn(128, 90, 3); }},
        {"key -1", [](MidiOutput& m) { m.MidiNoteOff(-1, 3); }},
        {"velocity 200", [](MidiOutput& m) { m.MidiNoteOn(60, 200, 3); }},
        {"controller 128", [](MidiOutput& m) { m.MidiControlChange(128, 0, 1); }},
        {"controller value 128", [](MidiOutput& m) { m.MidiControlChange(7, 128, 1); }},
        {"program 128", [](MidiOutput& m) { m.MidiProgramChange(128, 1); }},
        {"selected program 128", [](MidiOutput& m) { m.MidiSelectProgram(128, 1); }},
        {"bend lsb 128", [](MidiOutput& m) { m.MidiPitchBend(128, 64, 3); }},
        {"bend msb 128", [](MidiOutput& m) { m.MidiPitchBend(0, 128, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(c.call(midi));
        EXPECT_TRUE(port.Messages().empty());
    }
}

// Sends after a close are dropped while the handle keeps its nonzero value, and no dialog is
// shown.
TEST_F(MidiOutputTest, SendsAfterCloseAreDropped) {
    midi.MidiClose();
    midi.MidiNoteOn(60, 90, 3);
    midi.MidiPitchBend(0, 64, 3);
    EXPECT_TRUE(port.Messages().empty());
    EXPECT_NE(midi.MidiOutHandle, 0u) << "a close leaves the handle as it is";
    EXPECT_TRUE(dialogs.History().empty());
}

TEST(MidiOutputOpenClose, FailedOpenShowsItsMessageAndCloseThenFailsToo) {
    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingMidiOut port(clock);
    port.FailOpen(true);
    MidiOutput midi(port, dialogs);
    // One OK answer is queued for each of the three expected dialogs: two failed opens and one
    // failed close.
    dialogs.QueueMessage(MsgResult::Ok);
    dialogs.QueueMessage(MsgResult::Ok);
    dialogs.QueueMessage(MsgResult::Ok);

    midi.MidiOpen();
    EXPECT_EQ(midi.MidiOutHandle, 0u);
    midi.MidiOpen();
    EXPECT_EQ(midi.MidiOutHandle, 0u);
    midi.MidiVoiceEnabled = true;
    // Voice is on, but with no open handle the note still sends nothing.
    midi.MidiNoteOn(60, 90, 3);
    EXPECT_TRUE(port.Messages().empty());
    midi.MidiClose();

    ASSERT_EQ(dialogs.History().size(), 3u);
    EXPECT_EQ(dialogs.History()[0].text, "Open MIDI Out failed");
    EXPECT_EQ(dialogs.History()[1].text, "Open MIDI Out failed");
    EXPECT_EQ(dialogs.History()[2].text, "Close MIDI Out failed");
    for (const auto& shown : dialogs.History()) {
        EXPECT_EQ(shown.buttons, MsgButtons::Ok);
        EXPECT_EQ(shown.title, "Nuvelo6");
    }
    EXPECT_TRUE(dialogs.Unexpected().empty());
    // The failed close is still passed to the port exactly once.
    EXPECT_EQ(port.CloseCount(), 1) << "the close is still attempted";
}

TEST(MidiOutputOpenClose, OpenAndCloseSucceedQuietly) {
    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingMidiOut port(clock);
    MidiOutput midi(port, dialogs);
    midi.MidiOpen();
    EXPECT_NE(midi.MidiOutHandle, 0u);
    EXPECT_TRUE(port.IsOpen());
    midi.MidiClose();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(dialogs.History().empty());
}

// For a base key, BuildKeyTable fills entries 1 to 50 with major-scale steps, seven per octave:
// entry 7 * octave + s holds base + 12 * octave + steps[s - 1]. With base 24, entry 22 = 7*3+1
// gives 24+36 = 60, and entry 50 = 7*7+1 gives 24+84 = 108.
TEST(MidiNoteTableTest, BuildKeyTableForSeveralBases) {
    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingMidiOut port(clock);
    MidiOutput midi(port, dialogs);

    midi.BuildKeyTable(24);
    const std::vector<int> firstOctave = {24, 26, 28, 29, 31, 33, 35, 36};
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(midi.MidiNoteTable[i], firstOctave[i - 1]) << "entry " << i;
    }
    for (int octave = 0; octave <= 6; ++octave) {
        const int steps[] = {0, 2, 4, 5, 7, 9, 11};
        for (int s = 1; s <= 7; ++s) {
            EXPECT_EQ(midi.MidiNoteTable[7 * octave + s], 24 + 12 * octave + steps[s - 1]);
        }
    }
    EXPECT_EQ(midi.MidiNoteTable[50], 108);
    // Entries past 50 are expected to stay 0.
    for (int i = 51; i <= 58; ++i) {
        EXPECT_EQ(midi.MidiNoteTable[i], 0) << "entry " << i;
    }

    struct BaseCase {
        int base;
        int index;
        int key;
    };
    // With base 21, entry 22 gives 21+36 = 57. With base 36, entry 50 gives 36+84 = 120, and with
    // base 12 it gives 96. Each check also confirms that NoteKey agrees with the table.
    for (const BaseCase c : {BaseCase{24, 22, 60}, BaseCase{36, 22, 72}, BaseCase{12, 1, 12}, BaseCase{21, 22, 57},
                             BaseCase{36, 50, 120}, BaseCase{12, 50, 96}}) {
        midi.BuildKeyTable(c.base);
        EXPECT_EQ(midi.MidiNoteTable[c.index], c.key) << "base " << c.base << " entry " << c.index;
        EXPECT_EQ(midi.NoteKey(c.index), c.key);
        EXPECT_EQ(midi.MidiNoteTable[51], 0);
    }
}

// NoteKey returns 0, a rest, for any index outside 1 to 50, including negatives and indices past
// the table's filled part.
TEST(MidiNoteTableTest, IndexOutsideTheTableIsARest) {
    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingMidiOut port(clock);
    MidiOutput midi(port, dialogs);
    midi.BuildKeyTable(24);
    for (int index : {-1, 0, 51, 58, 59, 1000}) {
        EXPECT_EQ(midi.NoteKey(index), 0) << "index " << index;
    }
    EXPECT_EQ(midi.NoteKey(1), 24);
    EXPECT_EQ(midi.NoteKey(50), 108);
}

}  // namespace
