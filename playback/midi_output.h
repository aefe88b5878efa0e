#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace nuvelo {

class MidiOutPort;
class DialogService;

// The channel plan: instruments on channels 1..5; notes on the natural channel
// (also sharps and flats), koron notes a quarter tone down and sori notes a
// quarter tone up on their own bent channels; the count-in clicks on channel 6.
constexpr int kFirstInstrumentChannel = 1;
constexpr int kLastInstrumentChannel = 5;
constexpr int kKoronChannel = 2;
constexpr int kNaturalChannel = 3;
constexpr int kSoriChannel = 4;
constexpr int kCountInChannel = 6;

// Bend MSBs with LSB 0. With the synth's two-semitone bend range, 2048 steps
// (16 in the MSB) away from the centre 8192 is exactly a quarter tone.
constexpr int kBendCentreMsb = 64;
constexpr int kKoronBendMsb = 48;
constexpr int kSoriBendMsb = 80;

// Entries 1..58 of MidiNoteTable; index = 7 × octave digit + scale step.
constexpr int kMidiNoteTableLast = 58;
// BuildKeyTable's base for no transposition: octave digit 3, step 1 is key 60.
constexpr int kUntransposedBaseKey = 24;

// The one place that talks to the MIDI output: opens and closes it, sends the
// short messages and keeps the key table. Messages with a channel outside
// 0..15 or a data byte outside 0..127 are not sent; nothing is raised.
struct MidiOutput {
    MidiOutput(MidiOutPort& port, DialogService& dialogs);  // both not owned

    void MidiOpen();
    void MidiClose();

    void MidiNoteOn(int key, int velocity, int channel);
    void MidiNoteOff(int key, int channel);
    void MidiControlChange(int controller, int value, int channel);
    void MidiProgramChange(int program, int channel);
    // Bank 0/0, then the program.
    void MidiSelectProgram(int program, int channel);
    void MidiPitchBend(int lsb, int msb, int channel);
    // Note-off for every key on the instrument channels 1..5 (640 messages).
    void AllNotesOff();

    // The set-up sent at start-up, at every layout pass and at every playback
    // start: controller 33 = 0 and the program on each instrument channel, then
    // the natural, koron and sori bends. Without a program none is sent.
    void SendChannelSetup(std::optional<int> program);

    void BuildKeyTable(int baseKey);
    // MidiNoteTable[index], or 0 (a rest) for an index outside 1..58.
    int NoteKey(int index) const;

    // How much later than its ideal time a timed message sounds on the port.
    double OutputLatency() const;

    // While set, every message goes to the port with this ideal time, to be
    // placed on the sound at that time plus the output latency. Unset, messages
    // go out at once.
    std::optional<double> IdealTime;

    // Non-zero once an open succeeded; a close leaves it as it is.
    std::uint32_t MidiOutHandle = 0;
    // Note-on and note-off go out only while one of these is set.
    bool MidiVoiceEnabled = false;
    bool CountInFlag = false;
    // Index 0 is unused; entries 51..58 are never filled and stay 0.
    std::array<int, kMidiNoteTableLast + 1> MidiNoteTable{};

private:
    bool VoicesOn() const { return MidiVoiceEnabled || CountInFlag; }
    void Send(int kind, int channel, int data1, int data2);

    MidiOutPort& port_;
    DialogService& dialogs_;
};

}  // namespace nuvelo
