/*
 * Turns the program's MIDI calls into short messages on a port. Each sender checks the channel and
 * data range, builds the status from kind and channel, and sends the message at once or, while
 * IdealTime is set, timed. Open and close report failures through the dialogs, and the key table
 * maps scale indexes to keys.
 */
#include "playback/midi_output.h"

#include <QLoggingCategory>
#include <QString>

#include "platform/dialogs.h"
#include "platform/midi_out.h"

namespace nuvelo {

namespace {

Q_LOGGING_CATEGORY(lcMidi, "nuvelo.midi", QtWarningMsg)

constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;
constexpr int kPitchBend = 0xE0;

constexpr int kBankSelectMsb = 0;
constexpr int kBankSelectLsb = 32;
// Sent before each program in the set-up; it selects nothing on a GM synth.
constexpr int kSetupController = 33;

// Only its being non-zero counts: it marks that MidiOpen succeeded.
constexpr std::uint32_t kOpenHandle = 1;
const char* const kMessageTitle = "Nuvelo6";

bool IsChannel(int channel) { return channel >= 0 && channel <= 15; }
bool IsDataByte(int value) { return value >= 0 && value <= 127; }

}  // namespace

MidiOutput::MidiOutput(MidiOutPort& port, DialogService& dialogs) : port_(port), dialogs_(dialogs) {}

void MidiOutput::MidiOpen() {
    if (port_.Open()) {
        MidiOutHandle = kOpenHandle;
        return;
    }
    MidiOutHandle = 0;
    dialogs_.Message("Open MIDI Out failed", kMessageTitle, MsgButtons::Ok);
}

void MidiOutput::MidiClose() {
    // Tried even after a failed open: the port then reports its own failure.
    if (!port_.Close()) {
        dialogs_.Message("Close MIDI Out failed", kMessageTitle, MsgButtons::Ok);
    }
}

void MidiOutput::Send(int kind, int channel, int data1, int data2) {
    // A channel is checked, never added into the status: channel 16 and up
    // would turn the message into another kind.
    if (!IsChannel(channel) || !IsDataByte(data1) || !IsDataByte(data2)) {
        qCDebug(lcMidi, "not sent: kind %02X channel %d data %d %d", kind, channel, data1, data2);
        return;
    }
    // For example, note-on 0x90 on channel 3 gives status 0x93.
    const auto status = static_cast<std::uint8_t>(kind | channel);
    if (IdealTime) {
        port_.SendAt(*IdealTime, status, static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2));
    } else {
        port_.Send(status, static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2));
    }
}

double MidiOutput::OutputLatency() const { return port_.OutputLatency(); }

void MidiOutput::MidiNoteOn(int key, int velocity, int channel) {
    // Notes are dropped silently while neither MidiVoiceEnabled nor CountInFlag is set;
    // controllers, programs and bends are not gated.
    if (VoicesOn()) {
        Send(kNoteOn, channel, key, velocity);
    }
}

void MidiOutput::MidiNoteOff(int key, int channel) {
    if (VoicesOn()) {
        Send(kNoteOff, channel, key, 0);
    }
}

void MidiOutput::MidiControlChange(int controller, int value, int channel) {
    Send(kControlChange, channel, controller, value);
}

// A program change carries only the program; the second data byte is 0 and passes the range check.
void MidiOutput::MidiProgramChange(int program, int channel) { Send(kProgramChange, channel, program, 0); }

void MidiOutput::MidiSelectProgram(int program, int channel) {
    // All three or none: a bank select without its program would leave the
    // channel half set.
    if (!IsChannel(channel) || !IsDataByte(program)) {
        qCDebug(lcMidi, "program %d not selected on channel %d", program, channel);
        return;
    }
    MidiControlChange(kBankSelectMsb, 0, channel);
    MidiControlChange(kBankSelectLsb, 0, channel);
    MidiProgramChange(program, channel);
}

void MidiOutput::MidiPitchBend(int lsb, int msb, int channel) { Send(kPitchBend, channel, lsb, msb); }

void MidiOutput::AllNotesOff() {
    // There are 128 keys on each of the five channels, and each note-off goes through MidiNoteOff,
    // so nothing is sent while voices are off.
    for (int key = 0; key <= 127; ++key) {
        for (int channel = kFirstInstrumentChannel; channel <= kLastInstrumentChannel; ++channel) {
            MidiNoteOff(key, channel);
        }
    }
}

void MidiOutput::SendChannelSetup(std::optional<int> program) {
    for (int channel = kFirstInstrumentChannel; channel <= kLastInstrumentChannel; ++channel) {
        MidiControlChange(kSetupController, 0, channel);
        if (program) {
            MidiProgramChange(*program, channel);
        }
    }
    // The koron channel is bent 16 MSB steps below the centre and the sori channel 16 above, while
    // the natural channel is set to the centre.
    MidiPitchBend(0, kBendCentreMsb, kNaturalChannel);
    MidiPitchBend(0, kKoronBendMsb, kKoronChannel);
    MidiPitchBend(0, kSoriBendMsb, kSoriChannel);
}

void MidiOutput::BuildKeyTable(int baseKey) {
    static constexpr int kMajorSteps[] = {2, 4, 5, 7, 9, 11, 12};
    // Each octave's last step (12) writes the next octave's first entry, at 7 × (octave + 1) + 1,
    // so the loop fills entries 1..50 from the base alone. With base 24, entries 1..8 are 24, 26,
    // 28, 29, 31, 33, 35 and 36, and entry 22 (octave digit 3, step 1) is 24 + 36 = 60.
    MidiNoteTable[1] = baseKey;
    for (int octave = 0; octave <= 6; ++octave) {
        const int first = MidiNoteTable[7 * octave + 1];
        for (int s = 0; s < 7; ++s) {
            MidiNoteTable[7 * octave + 2 + s] = first + kMajorSteps[s];
        }
    }
}

int MidiOutput::NoteKey(int index) const {
    if (index < 1 || index > kMidiNoteTableLast) {
        return 0;
    }
    return MidiNoteTable[index];
}

}  // namespace nuvelo
